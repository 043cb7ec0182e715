#pragma once

#include "benchmark/OffscreenSurface.h"
#include "platform/EglOffscreenContext.h"
#include "platform/GlFramebuffer.h"

#include <memory>
#include <string>

namespace zentra::benchmark {

// A framebuffer object of an EGL context as an off-screen surface, without a display. The
// framebuffer is made and deleted with its context current. The context is either borrowed (it
// must outlive the surface) or owned (closed after the framebuffer).
class EglFramebufferSurface : public OffscreenSurface {
public:
    explicit EglFramebufferSurface(platform::EglOffscreenContext& context) : m_context(context) {}
    explicit EglFramebufferSurface(std::unique_ptr<platform::EglOffscreenContext> context)
        : m_context(*context), m_ownedContext(std::move(context)) {}
    ~EglFramebufferSurface() override;
    EglFramebufferSurface(const EglFramebufferSurface&) = delete;
    EglFramebufferSurface& operator=(const EglFramebufferSurface&) = delete;

    // Makes the framebuffer (context current, the calls guarded) and reads the context's
    // GL_RENDERER; false when either fails.
    bool Create(int width, int height);

    bool MakeCurrent() override;
    void ReleaseCurrent() override { m_context.ReleaseCurrent(); }
    void ReadPixels(unsigned char* bottomUp) const override { m_framebuffer->ReadPixels(bottomUp); }
    int Width() const override { return m_framebuffer->Width(); }
    int Height() const override { return m_framebuffer->Height(); }
    std::string Renderer() const override { return m_renderer; }

private:
    platform::EglOffscreenContext& m_context;
    std::unique_ptr<platform::EglOffscreenContext> m_ownedContext;
    std::unique_ptr<platform::GlFramebuffer> m_framebuffer;
    std::string m_renderer;
};

}  // namespace zentra::benchmark
