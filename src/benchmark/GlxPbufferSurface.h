#pragma once

#include "benchmark/OffscreenSurface.h"
#include "benchmark/PictureCheck.h"
#include "platform/GlxOffscreen.h"

#include <memory>
#include <string>

namespace zentra::benchmark {

// A GLX pbuffer with a context of its own, on a connection whose driver was chosen for it (see
// platform::GlxOffscreen), as an off-screen surface.
class GlxPbufferSurface : public OffscreenSurface {
public:
    // `renderer`: the context's GL_RENDERER, read by whoever made the pbuffer (guarded where the
    // driver is the one under test).
    GlxPbufferSurface(std::unique_ptr<platform::GlxOffscreen> pbuffer, std::string renderer)
        : m_pbuffer(std::move(pbuffer)), m_renderer(std::move(renderer)) {}

    bool MakeCurrent() override { return m_pbuffer->MakeCurrent(); }
    void ReleaseCurrent() override { m_pbuffer->ReleaseCurrent(); }
    void ReadPixels(unsigned char* bottomUp) const override { m_pbuffer->ReadPixels(bottomUp); }
    int Width() const override { return m_pbuffer->Width(); }
    int Height() const override { return m_pbuffer->Height(); }
    std::string Renderer() const override { return m_renderer; }

private:
    std::unique_ptr<platform::GlxOffscreen> m_pbuffer;
    std::string m_renderer;
};

// The picture check's surfaces on an X display: the driver under test on `display` (the view's
// connection), or, when it is nullptr, the software rasterizer's connection on `displayName` (the
// view's pixel format is one of those listed after a hardware driver's); the reference on that
// rasterizer's kept connection, which the program prepares before other threads start
// (platform/DriverConnections.h). Opening and reading the tested driver run guarded.
PictureSurfaces GlxPictureSurfaces(Display* display, const char* displayName, ReferenceRasterizer reference,
                                   int width = kPictureCheckWidth, int height = kPictureCheckHeight);
// The kept connection a reference rasterizer draws on.
platform::GlxDriver GlxReferenceDriver(ReferenceRasterizer reference);

}  // namespace zentra::benchmark
