#include "benchmark/ModelLoad.h"

#include "platform/DebugOutput.h"
#include "platform/HelperProcess.h"
#include "platform/MemoryInfo.h"
#include "platform/SiblingProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentra::benchmark {

namespace {

using Clock = std::chrono::steady_clock;

// The descriptor the helper writes its records on.
constexpr int kModelRecordFd = 3;
// A pipe of 1 MiB: a large model crosses in fewer rounds between the two processes.
constexpr std::size_t kModelPipeBytes = std::size_t{1} << 20;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

ModelLoadResult Failure(ModelLoadFailure failure, int systemError = 0, std::string detail = {}) {
    ModelLoadResult result;
    result.failure = failure;
    result.systemError = systemError;
    result.detail = std::move(detail);
    return result;
}

std::string SecondsText(std::chrono::milliseconds time) {
    char text[32];
    if (time.count() % 1000 == 0) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(time.count() / 1000));
    } else {
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000.0);
    }
    return text;
}

// What the file is, before a helper is started for it; kNone when it is a regular file this
// process can open with something in it.
ModelLoadResult CheckFile(const std::string& file) {
    struct stat info {};
    if (file.empty()) {
        return Failure(ModelLoadFailure::kCannotOpen, ENOENT);
    }
    if (stat(file.c_str(), &info) != 0) {
        return Failure(ModelLoadFailure::kCannotOpen, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure(ModelLoadFailure::kFolder);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(ModelLoadFailure::kNotRegular);
    }
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return Failure(ModelLoadFailure::kCannotOpen, errno);
    }
    close(fd);
    if (info.st_size == 0) {
        return Failure(ModelLoadFailure::kEmpty);
    }
    return {};
}

}  // namespace

ModelLoadLimits DefaultModelLoadLimits() {
    ModelLoadLimits limits;
    const std::optional<std::uint64_t> physical = platform::ReadMemoryInfo("").totalPhysical;
    limits.memoryBytes = physical && *physical > 0 ? *physical / 2 : 2048 * kMiB;
    return limits;
}

std::string FindModelLoadHelper() {
    std::vector<std::string> buildTree;
#ifdef ZC_MODELLOAD_BUILD_PATH
    buildTree.push_back(ZC_MODELLOAD_BUILD_PATH);
#endif
    return platform::FindSiblingProgram("zentra-modelload", buildTree);
}

ModelLoadResult LoadModelFileWith(const std::string& helperPath, const std::string& file, const ModelLoadLimits& limits) {
    if (ModelLoadResult checked = CheckFile(file); checked.failure != ModelLoadFailure::kNone) {
        return checked;
    }
    // The positions and the normals of every triangle must fit in the memory limit.
    const std::uint64_t maxTriangles =
        limits.memoryBytes > 0 ? std::max<std::uint64_t>(1, limits.memoryBytes / (2 * kModelTriangleBytes))
                               : std::uint64_t{1} << 32;
    platform::HelperCommand command;
    command.path = helperPath;
    command.arguments = {file, std::to_string(kModelRecordFd), std::to_string(limits.memoryBytes),
                         std::to_string(maxTriangles)};
    command.recordFd = kModelRecordFd;
    command.passOutput = platform::DebugOutputEnabledBy(std::getenv("ZENTRA_CHECKER_DEBUG"));
    command.timeLimit = limits.time;
    command.noCoreFile = true;
    command.pipeBytes = kModelPipeBytes;
    platform::RunningHelper run = platform::StartHelper(command);
    if (run.startFailure != platform::HelperStartFailure::kNone) {
        return Failure(run.startFailure == platform::HelperStartFailure::kMissing ? ModelLoadFailure::kHelperMissing
                                                                                  : ModelLoadFailure::kHelperFailed);
    }

    ModelRecordParser parser(maxTriangles);
    bool sound = true;
    bool timedOut = false;
    while (sound && !parser.Complete()) {
        const platform::FramedRecordReader::Span space = parser.Space();
        std::size_t got = 0;
        const platform::HelperRead read = platform::ReadFromHelper(run, space.data, space.size, &got);
        if (read == platform::HelperRead::kTimedOut) {
            timedOut = true;
            break;
        }
        if (read != platform::HelperRead::kData) {
            break;  // the helper closed its end (or the pipe broke) before its answer was whole
        }
        sound = parser.Commit(got);
    }
    // A helper that has answered, or talks nonsense, has nothing more to say: it is ended at once;
    // one that stopped short gets what is left of its time to say how it ended.
    const platform::HelperEnd end = platform::EndHelper(run, parser.Complete() || !sound ? Clock::now() : run.deadline);
    if (parser.Complete()) {
        ModelLoadResult result = parser.TakeResult(file);
        if (result.failure == ModelLoadFailure::kOutOfMemory) {
            result.detail = std::to_string(limits.memoryBytes / kMiB) + " MB";
        }
        return result;
    }
    if (timedOut || end.killed) {
        return Failure(ModelLoadFailure::kTimedOut, 0, SecondsText(limits.time));
    }
    if (end.known && WIFSIGNALED(end.status)) {
        return Failure(ModelLoadFailure::kCrashed, WTERMSIG(end.status));
    }
    return Failure(ModelLoadFailure::kHelperFailed,
                   end.known && WIFEXITED(end.status) ? WEXITSTATUS(end.status) : 0);
}

ModelLoadResult LoadModelFile(const std::string& file) {
    const std::string helper = FindModelLoadHelper();
    if (helper.empty()) {
        platform::DebugOutput("zentra-modelload not found: no model can be loaded.\n");
    }
    return LoadModelFileWith(helper, file, DefaultModelLoadLimits());
}

}  // namespace zentra::benchmark
