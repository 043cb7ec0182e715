#include "check/CheckReport.h"

#include "check/CheckReportFormat.h"
#include "check/GatherCheckFacts.h"
#include "check/GlProbe.h"
#include "check/GlProbeChild.h"
#include "check/MonitorChoice.h"
#include "platform/DebugOutput.h"
#include "platform/XScreenMode.h"

namespace zentra::check {

bool GatherThisMachineFacts(int pixelFormatIndex, CheckFacts& facts) {
    // The probe helper loads the GL driver, the slowest part: it starts first and runs while this
    // process reads the screen and the system files.
    const std::string helper = FindGlProbeHelper();
    if (helper.empty()) {
        platform::DebugOutput("zentra-glprobe not found: the OpenGL facts are left out.\n");
    }
    RunningGlProbe probe = StartGlProbeHelper(helper, pixelFormatIndex, kGlProbeTimeLimit);
    CheckSources sources = ThisMachineSources();
    const std::optional<platform::XScreenFacts> screen = platform::ReadXScreenFacts();
    if (screen) {
        sources.screen = ScreenFigures(*screen);
        sources.screenMode = VideoModeText(*sources.screen);
    }
    facts = GatherSystemFacts(sources, pixelFormatIndex);
    const GlProbeFacts gl = FinishGlProbeHelper(probe);
    // With a display the probe window must have been made on it; without one the probe went
    // through EGL and the report describes the machine without a screen.
    if (screen ? !gl.windowReady : gl.source != GlSource::kEgl) {
        return false;
    }
    AddGlFacts(facts, sources, gl);
    return true;
}

std::optional<std::string> ReadVideoMode() {
    const std::optional<platform::XScreenFacts> screen = platform::ReadXScreenFacts();
    if (!screen) {
        return std::nullopt;
    }
    return VideoModeText(ScreenFigures(*screen));
}

int BuildCheckReport(int pixelFormatIndex, std::string& report) {
    report.clear();
    CheckFacts facts;
    if (!GatherThisMachineFacts(pixelFormatIndex, facts)) {
        return 0;
    }
    report = FormatCheckReport(facts);
    return 1;
}

}  // namespace zentra::check
