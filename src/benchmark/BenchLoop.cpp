#include "benchmark/BenchLoop.h"

#include "benchmark/BenchReport.h"
#include "benchmark/ModelLadder.h"
#include "benchmark/PictureCompare.h"
#include "benchmark/ModelScene.h"
#include "platform/DriverCallGuard.h"
#include "platform/MonotonicClock.h"
#include "view/ViewRules.h"

#include <algorithm>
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

bool TimeFrames(BenchSurface& surface, std::uint32_t lengthMs, std::size_t minFrames, std::vector<double>* times) {
    // Every frame after the first is timed; the first (which a window's first paint may already
    // have drawn) is the drawing test's figure, measured by the surface.
    using Clock = std::chrono::steady_clock;
    bool first = surface.FirstFrameMs() == -1;
    const std::uint32_t start = platform::MonotonicMilliseconds();
    const std::size_t before = times->size();
    for (;;) {
        const std::uint32_t elapsed = platform::MonotonicMilliseconds() - start;
        if (elapsed >= lengthMs && times->size() - before >= minFrames) {
            break;
        }
        const Clock::time_point t0 = Clock::now();
        const bool drawn = surface.DrawFrameAt(elapsed);
        const Clock::time_point t1 = Clock::now();
        if (!drawn) {
            return false;  // that frame was not drawn, and no later one will be
        }
        if (!first) {
            times->push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        first = false;
        surface.BetweenFrames();
    }
    return !platform::DriverFaulted();
}

int RunBenchmark(BenchSurface& surface, const BenchOptions& options, ShownModel* model) {
    BenchResult result;
    result.seconds = options.seconds;
    result.width = options.width;
    result.height = options.height;
    const std::string renderer = surface.Renderer();
    result.renderer = DriverText(renderer.empty() ? nullptr : renderer.c_str());
    result.softwareRasterizer = view::ClassifyRenderer(renderer.empty() ? nullptr : renderer.c_str()) == view::ICD_GENERIC;
    result.eglDevice = surface.OffscreenDevice();
    TakePciDisplayDevices(&result);
    if (options.ladder) {
        return RunModelLadder(surface, options, result);
    }

    if (model != nullptr) {
        result.model = BenchResult::Model{model->geometry.model->file, model->geometry.Triangles(),
                                          model->geometry.Lines(), model->compileMs};
    }

    std::vector<double> times;
    TimeFrames(surface, static_cast<std::uint32_t>(options.seconds) * 1000u, 0, &times);
    if (platform::DriverFaulted()) {
        return NoFigures("during the run");
    }
    result.firstFrameMs = surface.FirstFrameMs();
    result.steady = view::SummarizeFrameTimes(std::move(times));
    // One more frame of the run, at the check's angle, read from the surface the run drew on: the
    // picture check compares what the timed frames really were, not only a frame drawn elsewhere.
    CheckedFrame timed;
    surface.DrawCheckedFrame(kPictureCheckAngle, &timed);
    if (platform::DriverFaulted()) {
        return NoFigures("during the run");
    }
    if (model != nullptr) {
        // The reference draws the same model; its lists leave the frames' context with the frames.
        timed.model = &model->geometry;
        if (!surface.ShowScene(nullptr) || !surface.RunInContext([&] { model->scene.DeleteLists(); })) {
            return NoFigures("during the run");
        }
    }
    wxImage lastFrame;
    if (!surface.FinishFrames(options.saveFramesDir.empty() ? nullptr : &lastFrame)) {
        return NoFigures("during the run");
    }

    const PictureCheckResult check = RunPictureCheck(surface.PictureCheckSurfaces(), timed, renderer);
    // A fault of the reference rasterizer leaves the figures of the driver under test standing.
    if (platform::DriverFaulted() && check.referenceFault.empty()) {
        return NoFigures("during the picture check");
    }
    TakePictureCheck(check, &result);
    // The frame the report speaks of, with where its pictures differ (coloured by object over the
    // faded reference), each checked frame's pair and difference, and the run's last frame.
    const auto difference = [&](const wxImage& tested, const wxImage& reference,
                                const std::vector<unsigned char>& labels, bool model) {
        return options.saveFramesDir.empty()
                   ? wxImage()
                   : DifferencePicture(tested, reference, labels, kPictureChannelTolerance,
                                       model ? ModelPictureObjects() : TestScenePictureObjects());
    };
    const bool reportedIsModel = std::any_of(check.frames.begin(), check.frames.end(), [&](const FrameCheck& frame) {
        return frame.model && frame.name == check.frameName;
    });
    std::vector<wxImage> differences;
    differences.reserve(check.frames.size() + 1);
    differences.push_back(difference(check.tested, check.reference, check.labels, reportedIsModel));
    std::vector<NamedPicture> pictures = {{&check.tested, "picture-tested.png"},
                                          {&check.reference, "picture-reference.png"},
                                          {&differences.back(), "picture-difference.png"},
                                          {&lastFrame, "last-frame.png"}};
    std::vector<std::string> names;
    names.reserve(check.frames.size() * 3);
    for (const FrameCheck& frame : check.frames) {
        std::string stem = frame.name;
        std::replace(stem.begin(), stem.end(), ' ', '-');
        names.push_back(stem + "-tested.png");
        names.push_back(stem + "-reference.png");
        names.push_back(stem + "-difference.png");
        differences.push_back(difference(frame.tested, frame.reference, frame.labels, frame.model));
    }
    for (std::size_t i = 0; i < check.frames.size(); ++i) {
        pictures.push_back({&check.frames[i].tested, names[3 * i].c_str()});
        pictures.push_back({&check.frames[i].reference, names[3 * i + 1].c_str()});
        pictures.push_back({&differences[i + 1], names[3 * i + 2].c_str()});
    }
    const bool saved = options.saveFramesDir.empty() || SavePictures(options.saveFramesDir, pictures);

    const std::string report = options.json ? FormatBenchJson(result) : FormatBenchText(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 && saved ? 0 : 1;
}

}  // namespace zentra::benchmark
