#pragma once

#include "benchmark/BenchOptions.h"

#include <string>
#include <vector>

class wxCmdLineParser;
class wxString;

// The program's command line: the framework's standard options (--help, --verbose, one optional
// document file) plus --version, --report [--json] and --bench [--seconds N] [--size WxH] [--json]
// [--save-frames DIR] [--model FILE].
namespace zentra::app {

struct CommandLineRequest {
    enum class Action { Run, Help, Version, Report, Bench, Error };
    Action action = Action::Run;
    zentra::benchmark::BenchOptions bench;  // Bench: --seconds, --size, --json, --save-frames, --ladder, --model
    bool reportJson = false;           // Report: --json
    std::string file;  // document named on the command line, if any
    bool verbose = false;
    std::string text;  // Help: the usage text; Error: what was wrong, then the usage line
};

// The name the program was started under, for its messages and usage text: `argv0` without its
// folder, "zentra-checker" when there is no argv[0].
std::string ProgramName(const char* argv0);

// The text as UTF-8. The toolkit decodes a byte string that is not UTF-8 leniently and can give
// characters that no UTF-8 holds (above U+10FFFF, surrogates), on which its own encoder fails an
// assertion; each of those becomes U+FFFD here.
std::string Utf8Text(const wxString& text);

// An argument as the parser (ours and the toolkit's) sees it: decoded from UTF-8, what is not
// UTF-8 as U+FFFD, and up to its first NUL, as an argument vector holds it (an overlong form
// of U+0000 decodes into one). File and folder names keep their original bytes all the same.
wxString DecodedArgument(const std::string& argument);

// Declares the options on a parser (used by the early check in main and by the application).
void DescribeCommandLine(wxCmdLineParser& parser);

// Parses the arguments (without the program name).
CommandLineRequest ParseCommandLine(const std::string& programName,
                                    const std::vector<std::string>& arguments);

}  // namespace zentra::app
