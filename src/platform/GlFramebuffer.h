#pragma once

#include <memory>

namespace zentra::platform {

// A framebuffer object in the current OpenGL context: a colour renderbuffer of 8 bits a channel
// and a 24-bit depth renderbuffer of a given size. A context without a window (EGL without a
// display) draws into one at any size the driver allows. The entry points are looked up through
// EGL (OpenGL 3.0's names, else those of GL_EXT_framebuffer_object).
class GlFramebuffer {
public:
    // Made in the context current now; nullptr when it has no framebuffer objects, the size is
    // beyond its limits or the framebuffer is not complete. Must be deleted while the same context
    // is current (or after a driver fault, when nothing is called).
    static std::unique_ptr<GlFramebuffer> Create(int width, int height);
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Draws and reads through this framebuffer from now on (the viewport is the caller's).
    void Bind();
    // Reads the colour buffer (bound) into `bottomUp`: Width() x Height() pixels of 3 bytes (RGB),
    // bottom row first. Allocates nothing, so that it can run inside a guarded driver call.
    void ReadPixels(unsigned char* bottomUp) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    struct Functions;
    GlFramebuffer() = default;

    std::unique_ptr<Functions> m_functions;
    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace zentra::platform
