#pragma once

#include <string>

// A surface off screen that a frame is drawn on and read back from: a GLX pbuffer on an X display
// or a framebuffer object of an EGL context without one. The benchmark's frames without a display
// and both pictures of the picture check are drawn on one.
namespace zentra::benchmark {

class OffscreenSurface {
public:
    virtual ~OffscreenSurface() = default;

    // Makes the surface's context current with the surface as its drawing target; false when the
    // driver refuses.
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;
    // Reads the picture drawn (context current) into `bottomUp`: Width() x Height() pixels of 3
    // bytes (RGB), bottom row first. Allocates nothing, so that it can run in a guarded driver call.
    virtual void ReadPixels(unsigned char* bottomUp) const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // GL_RENDERER of the surface's context as the driver gave it (empty when it gave none).
    virtual std::string Renderer() const = 0;
};

}  // namespace zentra::benchmark
