/*
 * Answers the command lines that need no GUI toolkit and turns each outcome into an exit status.
 * RunFront parses the arguments and passes the request to AnswerWithoutToolkit, which
 * RunZentraChecker calls as well, so both give the same answers. A status of zero or more ends the
 * program; a negative one lets RunFront go on to replace itself with the interactive program.
 */
#include "app/ReportEntry.h"

#include "app/CommandLine.h"
#include "check/CheckReport.h"
#include "check/CheckReportFormat.h"
#include "check/CheckReportJson.h"
#include "framework/CZentraChekerUtility.h"
#include "platform/SiblingProgram.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace zentra::app {

int PrintCheckReport(const std::string& program, bool json) {
    CZentraChekerUtility::SetDebugMode(CZentraChekerUtility::ReadDebugModeSetting());
    zentra::check::CheckFacts facts;
    if (!zentra::check::GatherThisMachineFacts(CZentraChekerUtility::GetPixelFormatIndex(), facts)) {
        std::fprintf(stderr, "%s: no X display available (DISPLAY is not set or cannot be opened)\n",
                     program.c_str());
        return 2;
    }
    std::string text;
    if (json) {
        text = zentra::check::FormatCheckReportJson(facts, ZC_VERSION);
    } else {
        const std::string report = zentra::check::FormatCheckReport(facts);
        text.reserve(report.size());
        // Drops a carriage return only when a line feed follows: "a\r\nb" becomes "a\nb", while a
        // lone one, or one that ends the text, stays.
        for (std::size_t i = 0; i < report.size(); ++i) {
            if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
                continue;
            }
            text += report[i];
        }
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string FindInteractiveProgram() {
    return zentra::platform::FindSiblingProgram("zentra-checker-gui");
}

int AnswerWithoutToolkit(const CommandLineRequest& request, const std::string& program) {
    switch (request.action) {
    case CommandLineRequest::Action::Report:
        return PrintCheckReport(program, request.reportJson);
    case CommandLineRequest::Action::Help:
        std::fputs(request.text.c_str(), stdout);
        return 0;
    case CommandLineRequest::Action::Version:
        std::printf("zentra-checker %s\n", ZC_VERSION);
        return 0;
    case CommandLineRequest::Action::Error:
        std::fputs(request.text.c_str(), stderr);
        return 2;
    case CommandLineRequest::Action::Bench:
    case CommandLineRequest::Action::Run:
        break;
    }
    // Negative, so it cannot be mistaken for an exit status; both callers test for >= 0.
    return -1;
}

int RunFront(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    // With argc 3 this copies argv[1] and argv[2]; with argc 0 the range is empty and argv[0] is
    // never skipped.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineRequest request = ParseCommandLine(program, arguments);
    if (const int status = AnswerWithoutToolkit(request, program); status >= 0) {
        return status;
    }
    const std::string gui = FindInteractiveProgram();
    if (!gui.empty()) {
        // Returns only on failure, so the message below covers both an empty path and a failed
        // start. Since argv[0] is passed on too, the interactive program's messages carry the name
        // the user typed.
        execv(gui.c_str(), argv);  // the same process, arguments and environment
    }
    std::fprintf(stderr, "%s: the interactive program zentra-checker-gui is not installed\n", program.c_str());
    return 1;
}

}  // namespace zentra::app
