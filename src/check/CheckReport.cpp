#include "check/CheckReport.h"

#include "app/CZentraChekerUtility.h"
#include "check/CheckReportFormat.h"
#include "check/GatherCheckFacts.h"
#include "check/GlProbe.h"
#include "platform/XScreenMode.h"

namespace zentra::check {

int BuildCheckReport(std::string& report) {
    report.clear();
    const int pixelFormatIndex = CZentraChekerUtility::GetPixelFormatIndex();
    const GlProbeFacts gl = RunGlProbe(pixelFormatIndex);
    if (!gl.windowReady) {
        return 0;
    }
    CheckSources sources;
    sources.screenMode = platform::ReadXScreenMode();
    report = FormatCheckReport(GatherCheckFacts(sources, pixelFormatIndex, gl));
    return 1;
}

}  // namespace zentra::check
