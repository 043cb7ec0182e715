// ParseCommandLine (wxWidgets' wxCmdLineParser underneath) over arbitrary arguments: the input is
// split at NUL bytes into the argument vector after the program name. Whatever the arguments, the
// result is one of the actions with its promises kept: benchmark values in their ranges, a usage
// text for help and errors, and a document name that is one of the arguments.
#include "FuzzSupport.h"
#include "FuzzWx.h"

#include "app/CommandLine.h"

#include <algorithm>

using namespace zentra;

namespace {

constexpr std::size_t kMaxArguments = 16;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartWxBase("command_line_fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size > 0) {
        arguments = fuzz::SplitOn(fuzz::AsText(data, size), '\0');
        if (arguments.size() > kMaxArguments) {
            arguments.resize(kMaxArguments);
        }
    }
    using Action = app::CommandLineRequest::Action;
    const app::CommandLineRequest request = app::ParseCommandLine("zentra-checker", arguments);
    switch (request.action) {
    case Action::Help:
    case Action::Error:
        ZC_FUZZ_CHECK(!request.text.empty());
        ZC_FUZZ_CHECK(request.file.empty());
        break;
    case Action::Bench:
        ZC_FUZZ_CHECK(request.bench.seconds >= 1 && request.bench.seconds <= zentra::benchmark::kBenchMaxSeconds);
        ZC_FUZZ_CHECK(request.bench.width >= zentra::benchmark::kBenchMinSize && request.bench.width <= zentra::benchmark::kBenchMaxSize);
        ZC_FUZZ_CHECK(request.bench.height >= zentra::benchmark::kBenchMinSize && request.bench.height <= zentra::benchmark::kBenchMaxSize);
        ZC_FUZZ_CHECK(request.file.empty());
        // The folder name keeps the bytes it was given: an argument, or the end of an option
        // argument that holds its value ("--save-frames=DIR").
        if (!request.bench.saveFramesDir.empty()) {
            const std::string& dir = request.bench.saveFramesDir;
            ZC_FUZZ_CHECK(std::any_of(arguments.begin(), arguments.end(), [&](const std::string& a) {
                return a == dir || (a.rfind("--", 0) == 0 && a.size() > dir.size() &&
                                    a.compare(a.size() - dir.size(), std::string::npos, dir) == 0);
            }));
        }
        break;
    case Action::Run:
        // The document name keeps the bytes it was given (a file name need not be valid UTF-8).
        if (!request.file.empty()) {
            ZC_FUZZ_CHECK(std::find(arguments.begin(), arguments.end(), request.file) != arguments.end());
        }
        break;
    case Action::Version:
    case Action::Report:
        ZC_FUZZ_CHECK(request.file.empty());
        break;
    }
    return 0;
}
