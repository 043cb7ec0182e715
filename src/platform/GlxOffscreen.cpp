/*
 * Sets up a pbuffer and a context on an X connection and reads the drawn pixels back. Open and
 * OnConnection differ only in where the connection comes from and who closes it; both then go
 * through CreateSurface. Setup and the renderer query run under the driver guard, while
 * MakeCurrent and ReadPixels are unguarded themselves and leave that to their caller. Drawing and
 * reading need MakeCurrent first, on the thread that does the work.
 */
#include "platform/GlxOffscreen.h"

#include "platform/DriverCallGuard.h"
#include "platform/DriverConnections.h"
#include "platform/X11ErrorTrap.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace zentra::platform {

std::unique_ptr<GlxOffscreen> GlxOffscreen::Open(const char* displayName, Driver driver, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<GlxOffscreen> surface(new GlxOffscreen());
    // A software rasterizer's connection is one of the kept ones (see DriverConnections.h).
    surface->m_ownDisplay = driver == Driver::kDisplays;
    surface->m_display =
        surface->m_ownDisplay ? OpenGlxConnection(displayName) : DriverConnection(displayName, driver);
    // When CreateSurface fails, the destructor releases whatever it had made and closes the
    // connection if it is this object's own.
    if (surface->m_display == nullptr || !surface->CreateSurface(width, height)) {
        return nullptr;
    }
    return surface;
}

std::unique_ptr<GlxOffscreen> GlxOffscreen::OnConnection(Display* display, int width, int height) {
    if (display == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<GlxOffscreen> surface(new GlxOffscreen());
    surface->m_display = display;
    if (!surface->CreateSurface(width, height)) {
        return nullptr;
    }
    return surface;
}

bool GlxOffscreen::CreateSurface(int width, int height) {
    m_width = width;
    m_height = height;
    // The sizes are minimums, so the chosen config may have deeper channels or a deeper depth
    // buffer than asked for.
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_PRESERVED_CONTENTS,
                                     True, None};
    // The error trap lives outside the guarded call, so that a call the guard ends cannot leave
    // its handler behind.
    X11ErrorTrap trap(m_display);
    bool configured = false;
    // The handles go straight into members as they are made, so the destructor can find them when
    // a later step fails.
    const DriverCall call = GuardDriverCall([&] {
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(m_display, DefaultScreen(m_display), attributes, &count);
        if (configs == nullptr || count == 0) {
            if (configs != nullptr) {
                XFree(configs);
            }
            return;
        }
        const GLXFBConfig config = configs[0];
        // Frees only the array; the config handle copied from it stays valid.
        XFree(configs);
        configured = true;
        m_pbuffer = glXCreatePbuffer(m_display, config, pbufferAttributes);
        m_context = glXCreateNewContext(m_display, config, GLX_RGBA_TYPE, nullptr, True);
    });
    // A nonzero pbuffer id does not prove that the server accepted the request, because X reports
    // errors separately; hence the trap is asked too. It is asked only if the guarded call
    // completed.
    return call == DriverCall::kCompleted && !trap.ErrorSeen() && configured && m_pbuffer != 0 && m_context != nullptr;
}

GlxOffscreen::~GlxOffscreen() {
    if (m_display == nullptr || DriverFaulted()) {
        return;  // a driver that faulted is not called again, not even to take its objects down
    }
    {
        // The inner scope ends the trap before the connection it refers to is closed.
        X11ErrorTrap trap(m_display);
        // A context that is still current would only be marked for deletion, so it is released
        // first.
        ReleaseCurrent();
        if (m_context != nullptr) {
            glXDestroyContext(m_display, m_context);
        }
        if (m_pbuffer != 0) {
            glXDestroyPbuffer(m_display, m_pbuffer);
        }
        trap.ErrorSeen();
    }
    if (m_ownDisplay) {
        XCloseDisplay(m_display);
    }
}

bool GlxOffscreen::MakeCurrent() {
    return m_context != nullptr && glXMakeContextCurrent(m_display, m_pbuffer, m_pbuffer, m_context) == True;
}

void GlxOffscreen::ReleaseCurrent() {
    // The current context belongs to the calling thread: another context current here is left
    // alone, and this one stays current on any other thread.
    if (m_context != nullptr && glXGetCurrentContext() == m_context) {
        glXMakeContextCurrent(m_display, None, None, nullptr);
    }
}

std::string GlxOffscreen::Renderer() {
    // Stays null when MakeCurrent fails or the guard ends the call early, and both cases give an
    // empty string. On success the context remains current afterwards.
    const char* text = nullptr;
    if (GuardDriverCall([&] {
            if (MakeCurrent()) {
                text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            }
        }) != DriverCall::kCompleted ||
        text == nullptr) {
        return std::string();
    }
    // Copied outside the guarded call, so no allocation can be cut short by the guard, and limited
    // to 4096 bytes.
    return std::string(text, strnlen(text, 4096));
}

void GlxOffscreen::ReadPixels(unsigned char* bottomUp) const {
    // softpipe does not finish pending drawing into a pbuffer before it reads the pixels back.
    glFinish();
    // Without this, a row of 7 pixels would take 24 bytes instead of 21 and overrun a buffer of
    // Width() x Height() x 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp);
}

}  // namespace zentra::platform
