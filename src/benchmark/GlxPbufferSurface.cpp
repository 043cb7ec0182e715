/*
 * Builds the two factories through which the picture check gets its GLX pbuffers, one for the
 * driver under test and one for the software reference. Nothing is opened until a factory is
 * called; each then returns a surface with its renderer name, or null with a reason.
 */
#include "benchmark/GlxPbufferSurface.h"

#include "platform/DriverCallGuard.h"

#include <GL/gl.h>

#include <cstring>

namespace zentra::benchmark {

using platform::GlxOffscreen;

platform::GlxDriver GlxReferenceDriver(ReferenceRasterizer reference) {
    return reference == ReferenceRasterizer::kSoftpipe ? platform::GlxDriver::kSoftpipe
                                                       : platform::GlxDriver::kLlvmpipe;
}

PictureSurfaces GlxPictureSurfaces(Display* display, const char* displayName, ReferenceRasterizer reference,
                                   int width, int height) {
    PictureSurfaces surfaces;
    surfaces.referenceRasterizer = reference;
    // Captured by value, since the factory runs after this function has returned. For
    // `displayName` that copies only the pointer, so the string must outlive the factories.
    surfaces.tested = [=](std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        // The driver's calls run guarded inside.
        std::unique_ptr<GlxOffscreen> pbuffer =
            display != nullptr ? GlxOffscreen::OnConnection(display, width, height)
                               : GlxOffscreen::Open(displayName, GlxOffscreen::Driver::kSoftware, width, height);
        // Tested before the null check, so that a fault is reported as such and not as a missing
        // surface.
        if (platform::DriverFaulted()) {
            *reason = "the driver under test failed while the off-screen picture was set up";
            return nullptr;
        }
        if (pbuffer == nullptr) {
            *reason = "the driver under test gives no off-screen surface";
            return nullptr;
        }
        // Stays null when the context cannot be made current; the surface is then still returned,
        // with an empty renderer name.
        const char* text = nullptr;
        const bool read = platform::GuardDriverCall([&] {
                              if (pbuffer->MakeCurrent()) {
                                  text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                              }
                          }) == platform::DriverCall::kCompleted;
        if (!read) {
            *reason = "the driver under test did not draw the off-screen picture";
            return nullptr;
        }
        // Copies at most 256 bytes, however long the driver's string is.
        std::string renderer = text != nullptr ? std::string(text, strnlen(text, 256)) : std::string();
        return std::make_unique<GlxPbufferSurface>(std::move(pbuffer), std::move(renderer));
    };
    surfaces.reference = [=](int referenceWidth, int referenceHeight,
                             std::string* reason) -> std::unique_ptr<OffscreenSurface> {
        // On the rasterizer's kept connection (platform/DriverConnections.h).
        std::unique_ptr<GlxOffscreen> pbuffer =
            GlxOffscreen::Open(displayName, GlxReferenceDriver(reference), referenceWidth, referenceHeight);
        if (pbuffer == nullptr) {
            *reason = "Mesa's software rasterizer gives no off-screen surface";
            return nullptr;
        }
        // Read before the std::move below empties `pbuffer`.
        std::string renderer = pbuffer->Renderer();
        return std::make_unique<GlxPbufferSurface>(std::move(pbuffer), std::move(renderer));
    };
    return surfaces;
}

}  // namespace zentra::benchmark
