#pragma once

#include "platform/EglOffscreenContext.h"
#include "platform/GlFramebuffer.h"

#include <memory>
#include <string>

namespace zentra::view {

// A framebuffer object of an EGL context as a surface to draw a picture on, without a display.
// The framebuffer is made and deleted with its context current; the context must outlive it.
class EglFramebufferSurface {
public:
    explicit EglFramebufferSurface(platform::EglOffscreenContext& context) : m_context(context) {}
    ~EglFramebufferSurface();
    EglFramebufferSurface(const EglFramebufferSurface&) = delete;
    EglFramebufferSurface& operator=(const EglFramebufferSurface&) = delete;

    // Makes the framebuffer (context current, the calls guarded) and reads the context's
    // GL_RENDERER; false when either fails.
    bool Create(int width, int height, std::string* renderer);

    bool MakeCurrent();
    void ReleaseCurrent() { m_context.ReleaseCurrent(); }
    void ReadPixels(unsigned char* bottomUp) const { m_framebuffer->ReadPixels(bottomUp); }
    int Width() const { return m_framebuffer->Width(); }
    int Height() const { return m_framebuffer->Height(); }

private:
    platform::EglOffscreenContext& m_context;
    std::unique_ptr<platform::GlFramebuffer> m_framebuffer;
};

}  // namespace zentra::view
