#include "check/GlProbe.h"

#include "check/GlProbeChild.h"
#include "check/GlProbeRecords.h"
#include "platform/DebugOutput.h"
#include "platform/HelperProcess.h"
#include "platform/SiblingProgram.h"
#include "platform/SystemFiles.h"
#include "platform/X11DisplayOpen.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace zentra::check {

namespace {

using Clock = std::chrono::steady_clock;

bool DisplayAvailable() {
    return platform::HeldX11Display().IsOpen();
}

}  // namespace

std::string FindGlProbeHelper() {
    std::vector<std::string> buildTree;
#ifdef ZC_GLPROBE_BUILD_PATH
    buildTree.push_back(ZC_GLPROBE_BUILD_PATH);
#endif
    return platform::FindSiblingProgram("zentra-glprobe", buildTree);
}

RunningGlProbe StartGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                                  std::chrono::milliseconds timeLimit) {
    // The records travel on a pipe of their own; the helper's standard output and error are the
    // driver's to print on (debug builds, loader messages) and never mix with them.
    platform::HelperCommand command;
    command.path = helperPath;
    command.arguments = {std::to_string(pixelFormatIndex), std::to_string(kGlProbeRecordFd)};
    command.recordFd = kGlProbeRecordFd;
    command.passOutput = platform::DebugOutputEnabledBy(std::getenv("ZENTRA_CHECKER_DEBUG"));
    command.timeLimit = timeLimit;
    RunningGlProbe run;
    run.helper = platform::StartHelper(command);
    switch (run.helper.startFailure) {
    case platform::HelperStartFailure::kNone:
        break;
    case platform::HelperStartFailure::kMissing:
        run.startFailure = GlProbeFailure::kHelperMissing;
        break;
    case platform::HelperStartFailure::kFailed:
        run.startFailure = GlProbeFailure::kHelperFailed;
        break;
    }
    return run;
}

GlProbeFacts FinishGlProbeHelper(RunningGlProbe& run) {
    GlProbeFacts failed;
    if (run.helper.pid <= 0) {
        failed.windowReady = DisplayAvailable();
        failed.source = failed.windowReady ? GlSource::kGlx : GlSource::kEgl;
        failed.failure = run.startFailure;
        return failed;
    }
    std::string stream;
    bool overflow = false;
    bool timedOut = false;
    for (;;) {
        char buffer[8192];
        std::size_t got = 0;
        const platform::HelperRead read = platform::ReadFromHelper(run.helper, buffer, sizeof buffer, &got);
        if (read == platform::HelperRead::kTimedOut) {
            timedOut = true;
            break;
        }
        if (read != platform::HelperRead::kData) {
            break;  // end of the stream (or a broken pipe)
        }
        stream.append(buffer, got);
        if (stream.size() > kMaxGlProbeStreamBytes) {
            overflow = true;
            break;
        }
        // The "end" record is the last word: a helper whose driver then hangs on its way out is
        // not waited for.
        if (ParseGlProbeRecords(stream).complete) {
            break;
        }
    }
    ParsedGlProbe parsed = ParseGlProbeRecords(overflow ? std::string_view() : std::string_view(stream));
    // A helper that has said everything has nothing left to do for us (it may still be taking
    // its driver down): it is ended at once, as is one that wrote too much; one that stopped
    // short gets what is left of the time limit.
    Clock::time_point reapBy = run.helper.deadline;
    if (overflow || parsed.complete) {
        reapBy = Clock::now();
    }
    const platform::HelperEnd end = platform::EndHelper(run.helper, reapBy);
    if (parsed.complete) {
        GlProbeFacts& facts = parsed.facts;
        for (std::optional<std::string>* text : {&facts.vendor, &facts.renderer, &facts.version}) {
            if (*text) {
                **text = platform::ToValidUtf8(**text);
            }
        }
        if (facts.currentFormat > facts.formatCount) {
            facts.currentFormat = 0;
            facts.formatCount = 0;
            facts.descriptor = PixelFormatDescriptor{};
        }
        return facts;
    }
    failed.windowReady = parsed.windowReported ? parsed.facts.windowReady : DisplayAvailable();
    failed.source = parsed.sourceReported ? parsed.facts.source
                                          : (failed.windowReady ? GlSource::kGlx : GlSource::kEgl);
    if (overflow) {
        failed.failure = GlProbeFailure::kHelperFailed;  // said far too much: its output is not trusted
    } else if (end.known && WIFSIGNALED(end.status)) {
        failed.failure = GlProbeFailure::kSignal;
        failed.failureDetail = WTERMSIG(end.status);
    } else if (timedOut || end.killed) {
        failed.failure = GlProbeFailure::kTimedOut;
    } else {
        failed.failure = GlProbeFailure::kHelperFailed;
        failed.failureDetail = end.known && WIFEXITED(end.status) ? WEXITSTATUS(end.status) : 0;
    }
    return failed;
}

GlProbeFacts RunGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                              std::chrono::milliseconds timeLimit) {
    RunningGlProbe run = StartGlProbeHelper(helperPath, pixelFormatIndex, timeLimit);
    return FinishGlProbeHelper(run);
}

GlProbeFacts RunGlProbe(int pixelFormatIndex) {
    const std::string helper = FindGlProbeHelper();
    if (helper.empty()) {
        platform::DebugOutput("zentra-glprobe not found: the OpenGL facts are left out.\n");
    }
    return RunGlProbeHelper(helper, pixelFormatIndex, kGlProbeTimeLimit);
}

}  // namespace zentra::check
