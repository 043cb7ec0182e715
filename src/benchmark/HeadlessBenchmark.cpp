#include "benchmark/HeadlessBenchmark.h"

#include "benchmark/BenchLoop.h"
#include "benchmark/EglFramebufferSurface.h"
#include "check/EglDeviceChoice.h"
#include "platform/DriverCallGuard.h"
#include "platform/EglOffscreenContext.h"
#include "platform/EnvironmentWhile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zentra::benchmark {
namespace {

using platform::EglOffscreenContext;

// The EGL devices and platforms of this machine, as the check report's probe sees them.
struct EglChoices {
    platform::EglPlatforms platforms;
    platform::EglDeviceList devices;
};

bool OpenCandidate(EglOffscreenContext& context, const EglChoices& egl, const check::EglCandidate& candidate) {
    return context.Open(candidate.surfaceless ? nullptr : egl.devices.handles[candidate.device]) ==
           EglOffscreenContext::Result::kOk;
}

// The picture check's surfaces without a display: a framebuffer object on the context under test,
// and one on Mesa's software rasterizer (softpipe when the tested one is llvmpipe) on an EGL
// display of its own, chosen while GALLIUM_DRIVER names it.
PictureSurfaces EglPictureSurfaces(EglOffscreenContext& tested, const EglChoices& egl,
                                   const check::EglCandidate& testedCandidate) {
    PictureSurfaces surfaces;
    surfaces.tested = [&tested](std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        auto surface = std::make_unique<EglFramebufferSurface>(tested);
        if (!surface->Create(kPictureCheckWidth, kPictureCheckHeight)) {
            *reason = "the driver under test did not draw the off-screen picture";
            return nullptr;
        }
        return surface;
    };
    surfaces.reference = [&egl, testedCandidate](ReferenceRasterizer which,
                                                 std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        std::unique_ptr<EglOffscreenContext> context;
        for (const check::EglCandidate& candidate :
             check::SoftwareEglCandidates(egl.devices.descriptions, egl.platforms.platformDevice,
                                          egl.platforms.surfaceless, testedCandidate)) {
            const platform::EnvironmentWhile environment(
                {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                 {"GALLIUM_DRIVER", which == ReferenceRasterizer::kSoftpipe ? "softpipe" : "llvmpipe"}});
            auto attempt = std::make_unique<EglOffscreenContext>();
            if (OpenCandidate(*attempt, egl, candidate)) {
                context = std::move(attempt);
                break;
            }
        }
        if (!context) {
            *reason = "Mesa's software rasterizer gives no second EGL display";
            return nullptr;
        }
        auto surface = std::make_unique<EglFramebufferSurface>(std::move(context));
        if (!surface->Create(kPictureCheckWidth, kPictureCheckHeight)) {
            *reason = "Mesa's software rasterizer gives no off-screen surface";
            return nullptr;
        }
        return surface;
    };
    return surfaces;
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

    // The frames' surface: a framebuffer object of the requested size on that context.
    const std::string device = check::EglCandidateName(*chosen, egl.devices.descriptions);
    auto framebuffer = std::make_unique<EglFramebufferSurface>(*opened);
    const bool created = framebuffer->Create(options.width, options.height);
    if (platform::DriverFaulted()) {
        std::fprintf(stderr, "%s while the off-screen frame was set up; no figures\n",
                     platform::DriverFaultDescription());
        return 1;
    }
    if (!created) {
        std::fprintf(stderr, "the EGL context (%s) gives no framebuffer object of %dx%d to draw into; no figures\n",
                     device.c_str(), options.width, options.height);
        return 1;
    }
    OffscreenFrames frames(std::move(framebuffer), device, EglPictureSurfaces(*opened, egl, *chosen));
    if (!frames.SetUp()) {
        std::fprintf(stderr, "%s while the off-screen frame was set up; no figures\n",
                     platform::DriverFaultDescription());
        return 1;
    }
    return RunBenchmark(frames, options);
}

}  // namespace zentra::benchmark
