#include "benchmark/BenchLoop.h"

#include "benchmark/BenchReport.h"
#include "benchmark/PictureCompare.h"
#include "platform/DriverCallGuard.h"
#include "platform/MonotonicClock.h"
#include "view/ViewRules.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace zentra::benchmark {
namespace {

int NoFigures(const char* when) {
    // Figures of a run the driver broke off would describe frames that were never drawn.
    std::fprintf(stderr, "%s %s; no figures\n", platform::DriverFaultDescription(), when);
    return 1;
}

}  // namespace

int RunBenchmark(BenchSurface& surface, const BenchOptions& options) {
    BenchResult result;
    result.seconds = options.seconds;
    result.width = options.width;
    result.height = options.height;
    const std::string renderer = surface.Renderer();
    result.renderer = DriverText(renderer.empty() ? nullptr : renderer.c_str());
    result.softwareRasterizer = view::ClassifyRenderer(renderer.empty() ? nullptr : renderer.c_str()) == view::ICD_GENERIC;
    result.eglDevice = surface.OffscreenDevice();
    TakePciDisplayDevices(&result);

    // Every frame after the first is timed; the first (which a window's first paint may already
    // have drawn) is the drawing test's figure, measured by the surface.
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    bool first = surface.FirstFrameMs() == -1;
    const std::uint32_t start = platform::MonotonicMilliseconds();
    const std::uint32_t length = static_cast<std::uint32_t>(options.seconds) * 1000u;
    for (;;) {
        const std::uint32_t elapsed = platform::MonotonicMilliseconds() - start;
        if (elapsed >= length) {
            break;
        }
        const Clock::time_point t0 = Clock::now();
        const bool drawn = surface.DrawFrameAt(elapsed);
        const Clock::time_point t1 = Clock::now();
        if (!drawn) {
            break;  // that frame was not drawn, and no later one will be
        }
        if (!first) {
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        first = false;
        surface.BetweenFrames();
    }
    if (platform::DriverFaulted()) {
        return NoFigures("during the run");
    }
    result.firstFrameMs = surface.FirstFrameMs();
    result.steady = view::SummarizeFrameTimes(std::move(times));
    wxImage lastFrame;
    if (!surface.FinishFrames(options.saveFramesDir.empty() ? nullptr : &lastFrame)) {
        return NoFigures("during the run");
    }

    const PictureCheckResult check = RunPictureCheck(surface.PictureCheckSurfaces());
    // A fault of the reference rasterizer leaves the figures of the driver under test standing.
    if (platform::DriverFaulted() && check.referenceFault.empty()) {
        return NoFigures("during the picture check");
    }
    TakePictureCheck(check, &result);
    // Where the pictures differ, coloured by object over the faded reference (none when nothing
    // was compared).
    const wxImage difference = options.saveFramesDir.empty()
                                   ? wxImage()
                                   : DifferencePicture(check.tested, check.reference, check.labels);
    const bool saved = options.saveFramesDir.empty() ||
                       SavePictures(options.saveFramesDir, {{&check.tested, "picture-tested.png"},
                                                            {&check.reference, "picture-reference.png"},
                                                            {&difference, "picture-difference.png"},
                                                            {&lastFrame, "last-frame.png"}});

    const std::string report = options.json ? FormatBenchJson(result) : FormatBenchText(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 && saved ? 0 : 1;
}

}  // namespace zentra::benchmark
