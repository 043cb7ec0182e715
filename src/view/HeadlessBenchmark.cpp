#include "view/HeadlessBenchmark.h"

#include "check/EglDeviceChoice.h"
#include "check/CurrentGlString.h"
#include "platform/DriverCallGuard.h"
#include "platform/EglOffscreenContext.h"
#include "platform/EnvironmentWhile.h"
#include "platform/GlFramebuffer.h"
#include "platform/MonotonicClock.h"
#include "render/FrameDrawing.h"
#include "view/DrawingTestRules.h"
#include "view/EglFramebufferSurface.h"
#include "view/PictureCheck.h"
#include "view/PictureDrawing.h"
#include "view/ViewRules.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentra::view {
namespace {

using platform::EglOffscreenContext;
using platform::GlFramebuffer;

// The EGL devices and platforms of this machine, as the check report's probe sees them.
struct EglChoices {
    platform::EglPlatforms platforms;
    platform::EglDeviceList devices;
};

bool OpenCandidate(EglOffscreenContext& context, const EglChoices& egl, const check::EglCandidate& candidate) {
    return context.Open(candidate.surfaceless ? nullptr : egl.devices.handles[candidate.device]) ==
           EglOffscreenContext::Result::kOk;
}

// The picture check without a display: the frame on the context under test and on Mesa's software
// rasterizer (softpipe when the tested one is llvmpipe), the latter on an EGL display of its own
// chosen while GALLIUM_DRIVER names it.
PictureCheckResult RunEglPictureCheck(EglOffscreenContext& tested, const EglChoices& egl,
                                      const check::EglCandidate& testedCandidate) {
    const auto start = std::chrono::steady_clock::now();
    PictureCheckResult result;
    const auto finish = [&] {
        result.milliseconds = MillisecondsSince(start);
        return result;
    };
    {
        EglFramebufferSurface surface(tested);
        DrawnFrame drawn;
        if (!surface.Create(kPictureCheckWidth, kPictureCheckHeight, &result.testedRenderer) ||
            !DrawPictureFrame(surface, kPictureCheckAngle, false, &drawn)) {
            result.reason = "the driver under test did not draw the off-screen picture";
            return finish();
        }
        result.tested = drawn.frame;
    }

    const bool softpipe = ReferenceRasterizerFor(result.testedRenderer) == ReferenceRasterizer::kSoftpipe;
    std::unique_ptr<EglOffscreenContext> reference;
    for (const check::EglCandidate& candidate :
         check::SoftwareEglCandidates(egl.devices.descriptions, egl.platforms.platformDevice, egl.platforms.surfaceless,
                                      testedCandidate)) {
        const platform::EnvironmentWhile environment(
            {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", softpipe ? "softpipe" : "llvmpipe"}});
        auto attempt = std::make_unique<EglOffscreenContext>();
        if (OpenCandidate(*attempt, egl, candidate)) {
            reference = std::move(attempt);
            break;
        }
    }
    if (!reference) {
        result.reason = "Mesa's software rasterizer gives no second EGL display";
        return finish();
    }
    EglFramebufferSurface surface(*reference);
    if (!surface.Create(kPictureCheckWidth, kPictureCheckHeight, &result.referenceRenderer)) {
        result.reason = "Mesa's software rasterizer gives no off-screen surface";
        return finish();
    }
    CompareWithReference(surface, &result);
    return finish();
}

}  // namespace

int RunHeadlessBenchmark(const BenchOptions& options) {
    EglChoices egl;
    egl.platforms = platform::ReadEglPlatforms();
    egl.devices = platform::ListEglDevices(egl.platforms);
    const std::vector<check::EglCandidate> candidates =
        check::OrderEglCandidates(egl.devices.descriptions, egl.platforms.platformDevice, egl.platforms.surfaceless);

    // The first candidate that gives a context, as the report's probe takes it (each tried on a
    // context object of its own, which takes down what a failed attempt set up).
    std::unique_ptr<EglOffscreenContext> opened;
    const check::EglCandidate* chosen = nullptr;
    for (const check::EglCandidate& candidate : candidates) {
        auto attempt = std::make_unique<EglOffscreenContext>();
        if (OpenCandidate(*attempt, egl, candidate)) {
            opened = std::move(attempt);
            chosen = &candidate;
            break;
        }
        if (platform::DriverFaulted()) {
            break;  // a driver that faulted is not trusted with the next candidate either
        }
    }
    if (chosen == nullptr) {
        if (platform::DriverFaulted()) {
            std::fprintf(stderr, "%s while EGL set up its context; no figures\n", platform::DriverFaultDescription());
        } else {
            std::fprintf(stderr, "no X display, and EGL gives no OpenGL context without one; no figures\n");
        }
        return 1;
    }

    EglOffscreenContext& context = *opened;
    BenchResult result;
    result.seconds = options.seconds;
    result.width = options.width;
    result.height = options.height;
    result.eglDevice = check::EglCandidateName(*chosen, egl.devices.descriptions);
    TakePciDisplayDevices(&result);

    // Set up: the framebuffer of the requested size, the scene's lists and the view's state.
    std::unique_ptr<GlFramebuffer> framebuffer;
    std::optional<std::string> renderer;
    const render::FrameState frameState = render::DefaultFrameState();
    GLuint base = 0;
    const bool setUp = platform::GuardDriverCall([&] {
                           framebuffer = GlFramebuffer::Create(options.width, options.height);
                           renderer = check::CurrentGlString(GL_RENDERER);
                           if (framebuffer) {
                               // The frames leave state behind (materials, lights), which the
                               // picture check's frame must not inherit: its reference is drawn in
                               // a new context. The state is restored after the run.
                               glPushAttrib(GL_ALL_ATTRIB_BITS);
                               base = glGenLists(4);
                               render::SetUpContext(frameState, options.width, options.height);
                               render::LoadCamera(frameState, options.width, options.height);
                           }
                       }) == platform::DriverCall::kCompleted;
    if (!setUp || platform::DriverFaulted()) {
        std::fprintf(stderr, "%s while the off-screen frame was set up; no figures\n",
                     platform::DriverFaultDescription());
        return 1;
    }
    if (!framebuffer) {
        std::fprintf(stderr, "the EGL context (%s) gives no framebuffer object of %dx%d to draw into; no figures\n",
                     result.eglDevice.c_str(), options.width, options.height);
        return 1;
    }
    const char* rendererText = renderer ? renderer->c_str() : nullptr;
    result.renderer = DriverText(rendererText);
    result.softwareRasterizer = ClassifyRenderer(rendererText) == ICD_GENERIC;

    // The frames, with the cubes turning as the drawing test turns them. Each frame is one guarded
    // call (a driver that faults or hangs ends the run) that ends with glFinish: nothing is swapped,
    // and without it the driver would queue frames instead of drawing them. The first frame is
    // timed as the drawing test times it, from its start until it is complete, in milliseconds.
    const auto frame = [&](std::uint32_t elapsedMs) {
        return platform::GuardDriverCall([&] {
                   render::DrawTestSceneFrame(frameState, base, AnimationAngle(0, elapsedMs, kDefaultTimerIntervalMs));
                   glFinish();
               }) == platform::DriverCall::kCompleted &&
               !platform::DriverFaulted();
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    const std::uint32_t firstStart = platform::MonotonicMilliseconds();
    bool drawing = frame(0);
    result.firstFrameMs = FrameTimeBetween(firstStart, platform::MonotonicMilliseconds());
    const std::uint32_t start = platform::MonotonicMilliseconds();
    const std::uint32_t length = static_cast<std::uint32_t>(options.seconds) * 1000u;
    while (drawing) {
        const std::uint32_t elapsed = platform::MonotonicMilliseconds() - start;
        if (elapsed >= length) {
            break;
        }
        const Clock::time_point t0 = Clock::now();
        drawing = frame(elapsed);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (!drawing) {
        // Figures of a run the driver broke off would describe frames that were never drawn.
        std::fprintf(stderr, "%s during the run; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    // The last frame drawn, for --save-frames: what was timed, besides the picture check's frame.
    std::vector<unsigned char> lastFrame;
    if (!options.saveFramesDir.empty()) {
        lastFrame.resize(static_cast<std::size_t>(options.width) * static_cast<std::size_t>(options.height) * 3);
        platform::GuardDriverCall([&] { framebuffer->ReadPixels(lastFrame.data()); });
    }
    platform::GuardDriverCall([&] {
        glDeleteLists(base, 4);
        glPopAttrib();
        framebuffer.reset();
    });
    if (platform::DriverFaulted()) {
        std::fprintf(stderr, "%s during the run; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    context.ReleaseCurrent();
    result.steady = SummarizeFrameTimes(std::move(times));

    const PictureCheckResult check = RunEglPictureCheck(context, egl, *chosen);
    if (platform::DriverFaulted()) {
        std::fprintf(stderr, "%s during the picture check; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    TakePictureCheck(check, &result);
    bool saved = true;
    if (!options.saveFramesDir.empty()) {
        const wxImage last = ImageFromBottomUp(lastFrame, options.width, options.height);
        saved = SavePictures(options.saveFramesDir, {{&check.tested, "picture-tested.png"},
                                                     {&check.reference, "picture-reference.png"},
                                                     {&last, "last-frame.png"}});
    }

    const std::string report = options.json ? FormatBenchJson(result) : FormatBenchText(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 && saved ? 0 : 1;
}

}  // namespace zentra::view
