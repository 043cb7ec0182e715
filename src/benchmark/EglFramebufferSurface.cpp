/*
 * Keeps a framebuffer object on an EGL context and makes, binds and deletes it with that context
 * current. Create leaves the context released, so MakeCurrent has to come before drawing.
 */
#include "benchmark/EglFramebufferSurface.h"

#include "check/CurrentGlString.h"
#include "platform/DriverCallGuard.h"

#include <GL/gl.h>

namespace zentra::benchmark {

// Runs before the members are destroyed, so an owned context still exists while the framebuffer is
// deleted.
EglFramebufferSurface::~EglFramebufferSurface() {
    if (m_framebuffer && !platform::DriverFaulted() && m_context.MakeCurrent()) {
        platform::GuardDriverCall([&] { m_framebuffer.reset(); });
        m_context.ReleaseCurrent();
    }
}

bool EglFramebufferSurface::Create(int width, int height) {
    if (!m_context.MakeCurrent()) {
        return false;
    }
    const bool completed = platform::GuardDriverCall([&] {
                               m_framebuffer = platform::GlFramebuffer::Create(width, height);
                               m_renderer = check::CurrentGlString(GL_RENDERER).value_or("");
                           }) == platform::DriverCall::kCompleted;
    if (!platform::DriverFaulted()) {
        m_context.ReleaseCurrent();
    }
    // The guarded call can complete and still yield no framebuffer.
    return completed && m_framebuffer != nullptr;
}

bool EglFramebufferSurface::MakeCurrent() {
    if (!m_context.MakeCurrent()) {
        return false;
    }
    m_framebuffer->Bind();
    return true;
}

}  // namespace zentra::benchmark
