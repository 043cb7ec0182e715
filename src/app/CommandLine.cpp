#include "app/CommandLine.h"

#include "platform/SystemFiles.h"

#include <wx/cmdline.h>
#include <wx/msgout.h>

namespace zentra::app {
namespace {

// Collects what the parser would print, so that the caller decides where it goes.
class CapturedOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override { captured += text; }
    wxString captured;
};

// "WxH" with two decimal numbers in the benchmark's size range, nothing else.
bool ParseBenchSize(const std::string& text, int* width, int* height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5) {
        return false;
    }
    const auto number = [](const std::string& digits, int* out) {
        if (digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const int value = std::stoi(digits);
        if (value < benchmark::kBenchMinSize || value > benchmark::kBenchMaxSize) {
            return false;
        }
        *out = value;
        return true;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), &w) || !number(text.substr(x + 1), &h)) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// A file or folder name keeps the bytes it was given: the toolkit's UTF-8 decoding is lenient (an
// overlong sequence becomes a character that encodes differently, a sequence beyond U+10FFFF one
// that does not encode at all), so the name is the argument it came from, or the value part of an
// option written in one argument ("--name=value", "--name:value", or the value right after the
// name as the parser also reads it), not the decoded text encoded again.
std::string OriginalBytes(const std::vector<std::string>& arguments, const wxString& value) {
    for (const std::string& a : arguments) {
        if (DecodedArgument(a) == value) {
            return a;
        }
    }
    for (const std::string& a : arguments) {
        if (a.rfind("--", 0) != 0) {
            continue;
        }
        const auto nameEnd = a.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 2);
        if (nameEnd == std::string::npos) {
            continue;
        }
        for (const std::size_t start : {nameEnd, nameEnd + 1}) {
            if (start <= a.size() && DecodedArgument(a.substr(start)) == value) {
                return a.substr(start);
            }
        }
    }
    return Utf8Text(value);
}

// An argument that wxCmdLineParser would read as a long option without a name: "--" followed by a
// character that cannot start one ("--=5", "--+"). The parser (wxWidgets 3.2) then reads the last
// character of the empty name, which fails an assertion and reads outside the string. None of
// our options is nameless, so such an argument is always an error; it is reported here instead.
// Arguments after "--" are parameters, and the argument after --seconds or --size is their value;
// neither is looked at.
const std::string* NamelessLongOption(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--") {
            return nullptr;
        }
        if (a == "--seconds" || a == "--size" || a == "--save-frames" || a == "--model") {
            ++i;
            continue;
        }
        if (a.size() >= 3 && a[0] == '-' && a[1] == '-') {
            const char c = a[2];
            const bool nameChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                  c == '-' || c == '_' || c == '?';
            if (!nameChar) {
                return &a;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::string ProgramName(const char* argv0) {
    std::string name = argv0 != nullptr ? argv0 : "zentra-checker";
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

wxString DecodedArgument(const std::string& argument) {
    // The toolkit's decoder is lenient with some sequences that are not UTF-8 (overlong forms, code
    // points beyond U+10FFFF) but gives an empty string for bytes that start none, which would turn
    // "--save-frames=<name>" into an empty argument and a name into nothing: such bytes become
    // U+FFFD instead, and the name keeps its bytes through OriginalBytes.
    wxString decoded = wxString::FromUTF8(argument);
    if (decoded.empty() && !argument.empty()) {
        decoded = wxString::FromUTF8(platform::ToValidUtf8(argument));
    }
    // And no character that no UTF-8 holds, on which the toolkit's encoder (handing the arguments
    // to GTK, say) fails an assertion.
    return wxString::FromUTF8(Utf8Text(decoded.BeforeFirst(L'\0')));
}

std::string Utf8Text(const wxString& text) {
    wxString valid;
    valid.reserve(text.length());
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        valid += code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? wxUniChar(0xFFFD) : c;
    }
    return valid.utf8_string();
}

void DescribeCommandLine(wxCmdLineParser& parser) {
    parser.SetSwitchChars("-");
    parser.AddSwitch("h", "help", "show this help message", wxCMD_LINE_OPTION_HELP);
    parser.AddLongSwitch("version", "print the version and exit");
    parser.AddLongSwitch("report", "print the check report of this machine and exit");
    parser.AddLongSwitch("bench", "draw the drawing-test scene as fast as possible, print the frame times and exit");
    parser.AddLongOption("seconds", "how long --bench draws (default 10)", wxCMD_LINE_VAL_NUMBER);
    parser.AddLongOption("size", "client size of the --bench view, WxH (default 800x600)");
    parser.AddLongSwitch("ladder", "--bench draws generated CAD models of doubling size instead of the test scene");
    parser.AddLongSwitch("json", "--report or --bench prints one JSON object");
    parser.AddLongOption("save-frames", "--bench writes the picture check's pictures and where they differ as PNG files into this folder");
    parser.AddLongOption("model", "--bench reads this model file (STL, OBJ, PLY, glTF, 3MF, OFF, ...) before it draws");
    parser.AddLongSwitch("verbose", "generate verbose log messages");
    parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

CommandLineRequest ParseCommandLine(const std::string& programName,
                                    const std::vector<std::string>& arguments) {
    // Arguments are UTF-8 whatever the locale says.
    std::vector<std::wstring> wide;
    wide.push_back(DecodedArgument(programName).ToStdWstring());
    for (const std::string& a : arguments) {
        wide.push_back(DecodedArgument(a).ToStdWstring());
    }
    std::vector<wxChar*> pointers;
    for (std::wstring& w : wide) {
        pointers.push_back(w.data());
    }
    pointers.push_back(nullptr);
    wxCmdLineParser parser(static_cast<int>(wide.size()), pointers.data());
    DescribeCommandLine(parser);

    if (const std::string* nameless = NamelessLongOption(arguments)) {
        CommandLineRequest request;
        request.action = CommandLineRequest::Action::Error;
        request.text = programName + ": Unknown option '" + *nameless + "'\n" +
                       Utf8Text(parser.GetUsageString().BeforeFirst('\n')) + "\n";
        return request;
    }

    CapturedOutput output;
    wxMessageOutput* previous = wxMessageOutput::Set(&output);
    const int result = parser.Parse(false);
    wxMessageOutput::Set(previous);

    CommandLineRequest request;
    wxString usage = parser.GetUsageString();
    if (result == -1) {
        request.action = CommandLineRequest::Action::Help;
        request.text = Utf8Text(usage);
        return request;
    }
    if (result != 0) {
        request.action = CommandLineRequest::Action::Error;
        wxString reason = output.captured;
        reason.Trim();
        reason.Replace("\n", "; ");
        request.text = programName + ": " + Utf8Text(reason) + "\n" + Utf8Text(usage.BeforeFirst('\n')) + "\n";
        return request;
    }
    if (parser.Found("version")) {
        request.action = CommandLineRequest::Action::Version;
        return request;
    }
    const auto usageError = [&](const std::string& reason) {
        request.action = CommandLineRequest::Action::Error;
        request.text = programName + ": " + reason + "\n" + Utf8Text(usage.BeforeFirst('\n')) + "\n";
        return request;
    };
    long seconds = 0;
    wxString size;
    const bool hasSeconds = parser.Found("seconds", &seconds);
    const bool hasSize = parser.Found("size", &size);
    wxString saveFrames;
    const bool hasSaveFrames = parser.Found("save-frames", &saveFrames);
    wxString model;
    const bool hasModel = parser.Found("model", &model);
    if (parser.Found("report")) {
        if (parser.Found("bench")) {
            return usageError("--report and --bench cannot be combined");
        }
        if (hasSeconds || hasSize) {
            return usageError("--seconds and --size go with --bench, not --report");
        }
        if (hasSaveFrames) {
            return usageError("--save-frames goes with --bench, not --report");
        }
        if (parser.Found("ladder")) {
            return usageError("--ladder goes with --bench, not --report");
        }
        if (hasModel) {
            return usageError("--model goes with --bench, not --report");
        }
        if (parser.GetParamCount() > 0) {
            return usageError("--report takes no file");
        }
        request.action = CommandLineRequest::Action::Report;
        request.reportJson = parser.Found("json");
        return request;
    }
    if (parser.Found("bench")) {
        request.action = CommandLineRequest::Action::Bench;
        request.bench.ladder = parser.Found("ladder");
        if (hasSeconds && request.bench.ladder) {
            return usageError("--seconds does not go with --ladder: each step draws for about a second");
        }
        if (hasSeconds) {
            if (seconds < 1 || seconds > benchmark::kBenchMaxSeconds) {
                return usageError("--seconds takes a whole number from 1 to " + std::to_string(benchmark::kBenchMaxSeconds));
            }
            request.bench.seconds = static_cast<int>(seconds);
        }
        if (hasSize && !ParseBenchSize(Utf8Text(size), &request.bench.width, &request.bench.height)) {
            return usageError("--size takes WxH, each from " + std::to_string(benchmark::kBenchMinSize) + " to " +
                              std::to_string(benchmark::kBenchMaxSize) + " (e.g. 800x600)");
        }
        if (parser.GetParamCount() > 0) {
            return usageError("--bench takes no file");
        }
        request.bench.json = parser.Found("json");
        if (hasSaveFrames) {
            if (saveFrames.empty()) {
                return usageError("--save-frames takes a folder");
            }
            request.bench.saveFramesDir = OriginalBytes(arguments, saveFrames);
        }
        if (hasModel) {
            if (request.bench.ladder) {
                return usageError("--model does not go with --ladder: the ladder draws its own models");
            }
            if (model.empty()) {
                return usageError("--model takes a file");
            }
            request.bench.modelFile = OriginalBytes(arguments, model);
        }
        return request;
    }
    if (hasSaveFrames) {
        return usageError("--save-frames goes with --bench");
    }
    if (parser.Found("ladder")) {
        return usageError("--ladder goes with --bench");
    }
    if (hasModel) {
        return usageError("--model goes with --bench");
    }
    if (hasSeconds || hasSize || parser.Found("json")) {
        return usageError(parser.Found("json") && !hasSeconds && !hasSize ? "--json goes with --report or --bench"
                                                                          : "--seconds, --size and --json go with --bench");
    }
    request.verbose = parser.Found("verbose");
    if (parser.GetParamCount() > 0) {
        request.file = OriginalBytes(arguments, parser.GetParam(0));
    }
    return request;
}

}  // namespace zentra::app
