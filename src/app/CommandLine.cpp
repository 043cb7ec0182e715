#include "app/CommandLine.h"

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

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

}  // namespace

void DescribeCommandLine(wxCmdLineParser& parser) {
    parser.SetSwitchChars("-");
    parser.AddSwitch("h", "help", "show this help message", wxCMD_LINE_OPTION_HELP);
    parser.AddLongSwitch("version", "print the version and exit");
    parser.AddLongSwitch("report", "print the check report of this machine and exit");
    parser.AddLongSwitch("verbose", "generate verbose log messages");
    parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

CommandLineRequest ParseCommandLine(const std::string& programName,
                                    const std::vector<std::string>& arguments) {
    // Arguments are UTF-8 whatever the locale says.
    std::vector<std::wstring> wide;
    wide.push_back(wxString::FromUTF8(programName).ToStdWstring());
    for (const std::string& a : arguments) {
        wide.push_back(wxString::FromUTF8(a).ToStdWstring());
    }
    std::vector<wxChar*> pointers;
    for (std::wstring& w : wide) {
        pointers.push_back(w.data());
    }
    pointers.push_back(nullptr);
    wxCmdLineParser parser(static_cast<int>(wide.size()), pointers.data());
    DescribeCommandLine(parser);

    CapturedOutput output;
    wxMessageOutput* previous = wxMessageOutput::Set(&output);
    const int result = parser.Parse(false);
    wxMessageOutput::Set(previous);

    CommandLineRequest request;
    wxString usage = parser.GetUsageString();
    if (result == -1) {
        request.action = CommandLineRequest::Action::Help;
        request.text = Utf8(usage);
        return request;
    }
    if (result != 0) {
        request.action = CommandLineRequest::Action::Error;
        wxString reason = output.captured;
        reason.Trim();
        reason.Replace("\n", "; ");
        request.text = programName + ": " + Utf8(reason) + "\n" + Utf8(usage.BeforeFirst('\n')) + "\n";
        return request;
    }
    if (parser.Found("version")) {
        request.action = CommandLineRequest::Action::Version;
        return request;
    }
    if (parser.Found("report")) {
        request.action = CommandLineRequest::Action::Report;
        return request;
    }
    request.verbose = parser.Found("verbose");
    if (parser.GetParamCount() > 0) {
        request.file = Utf8(parser.GetParam(0));
    }
    return request;
}

}  // namespace zentra::app
