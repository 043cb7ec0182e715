#include "benchmark/HeadlessBenchmark.h"

#include "benchmark/BenchLoop.h"
#include "benchmark/EglFramebufferSurface.h"
#include "benchmark/ModelScene.h"
#include "check/EglDeviceChoice.h"
#include "platform/DriverCallGuard.h"
#include "platform/EglOffscreenContext.h"
#include "platform/EnvironmentWhile.h"

#include <cstdio>
#include <cstdlib>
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

void* DeviceOf(const EglChoices& egl, const check::EglCandidate& candidate) {
    return candidate.surfaceless ? nullptr : egl.devices.handles[candidate.device];
}

bool OpenCandidate(EglOffscreenContext& context, const EglChoices& egl, const check::EglCandidate& candidate) {
    return context.Open(DeviceOf(egl, candidate)) == EglOffscreenContext::Result::kOk;
}

// The reference rasterizer's EGL display, initialized before the driver under test has a context:
// Mesa takes the display's driver from GALLIUM_DRIVER when the display is initialized, and the
// environment may be changed only while the process has one thread, which ends with the first
// context. It is a display apart from the one the driver under test is expected on (the first
// candidate).
struct EglReference {
    std::shared_ptr<EglOffscreenContext> context;  // initialized, no context yet; null: none
    check::EglCandidate candidate;
    std::string reason;  // why there is none
};

EglReference PrepareEglReference(const EglChoices& egl, const std::vector<check::EglCandidate>& candidates,
                                 ReferenceRasterizer which) {
    EglReference reference;
    reference.reason = "Mesa's software rasterizer gives no second EGL display";
    if (candidates.empty()) {
        return reference;
    }
    for (const check::EglCandidate& candidate :
         check::SoftwareEglCandidates(egl.devices.descriptions, egl.platforms.platformDevice,
                                      egl.platforms.surfaceless, candidates.front())) {
        const platform::EnvironmentWhile environment(
            {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", ReferenceRasterizerName(which)}});
        if (!environment.Applied()) {
            reference.reason = "the software rasterizer could not be chosen: other threads run";
            break;
        }
        auto attempt = std::make_shared<EglOffscreenContext>();
        if (attempt->Initialize(DeviceOf(egl, candidate)) == EglOffscreenContext::Result::kOk) {
            reference.context = std::move(attempt);
            reference.candidate = candidate;
            break;
        }
        if (platform::DriverFaulted()) {
            break;
        }
    }
    return reference;
}

// The picture check's surfaces without a display: a framebuffer object on the context under test,
// and one on the prepared reference display.
PictureSurfaces EglPictureSurfaces(EglOffscreenContext& tested, const EglChoices& egl, EglReference reference,
                                   ReferenceRasterizer which) {
    PictureSurfaces surfaces;
    surfaces.tested = [&tested](std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        auto surface = std::make_unique<EglFramebufferSurface>(tested);
        if (!surface->Create(kPictureCheckWidth, kPictureCheckHeight)) {
            *reason = "the driver under test did not draw the off-screen picture";
            return nullptr;
        }
        return surface;
    };
    surfaces.referenceRasterizer = which;
    surfaces.reference = [&egl, reference](int width, int height,
                                           std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        if (!reference.context) {
            *reason = reference.reason;
            return nullptr;
        }
        if (reference.context->Open(DeviceOf(egl, reference.candidate)) != EglOffscreenContext::Result::kOk) {
            *reason = "Mesa's software rasterizer gives no context on its EGL display";
            return nullptr;
        }
        // A framebuffer object of each checked frame's size in the one reference context.
        auto surface = std::make_unique<EglFramebufferSurface>(*reference.context);
        if (!surface->Create(width, height)) {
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

    const ReferenceRasterizer which = ReferenceRasterizerFor(std::getenv("GALLIUM_DRIVER"));
    EglReference reference = PrepareEglReference(egl, candidates, which);

    // The first candidate that gives a context, as the report's probe takes it (each tried on a
    // context object of its own, which takes down what a failed attempt set up).
    std::unique_ptr<EglOffscreenContext> opened;
    const check::EglCandidate* chosen = nullptr;
    for (const check::EglCandidate& candidate : candidates) {
        if (reference.context && candidate == reference.candidate) {
            // The expected candidate gave no context and the next one is the reference's display:
            // the driver under test is not to be tried on a display set up for the reference.
            reference.context.reset();
            reference.reason = "Mesa's software rasterizer gives no second EGL display";
        }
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
    OffscreenFrames frames(std::move(framebuffer), device, EglPictureSurfaces(*opened, egl, std::move(reference), which));
    if (!frames.SetUp()) {
        std::fprintf(stderr, "%s while the off-screen frame was set up; no figures\n",
                     platform::DriverFaultDescription());
        return 1;
    }
    std::unique_ptr<ShownModel> model;
    if (options.model) {
        model = ShowModel(frames, options.model);
        if (!model) {
            return 1;
        }
    }
    return RunBenchmark(frames, options, model.get());
}

}  // namespace zentra::benchmark
