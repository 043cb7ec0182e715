#pragma once

#include "platform/DriverConnections.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace zentra::platform {

// An off-screen OpenGL surface: a GLX pbuffer (8-bit RGB, a depth buffer) and a context on an X
// connection apart from the rest of the program's, so that its driver can be chosen: a connection
// of its own for the display's driver, the kept connection of a software rasterizer
// (DriverConnections.h) for the others.
class GlxOffscreen {
public:
    using Driver = GlxDriver;
    // nullptr when the display cannot be opened, has no configuration for a pbuffer, or the
    // driver refuses the pbuffer or the context. The driver's calls run guarded (DriverCallGuard.h):
    // one that faults or hangs leaves nullptr and platform::DriverFaulted() true.
    static std::unique_ptr<GlxOffscreen> Open(const char* displayName, Driver driver, int width, int height);
    // The same on a connection opened elsewhere (its driver already chosen); it is not closed here.
    static std::unique_ptr<GlxOffscreen> OnConnection(Display* display, int width, int height);
    ~GlxOffscreen();
    GlxOffscreen(const GlxOffscreen&) = delete;
    GlxOffscreen& operator=(const GlxOffscreen&) = delete;

    // Makes the context current on the pbuffer / leaves no context current on this connection.
    bool MakeCurrent();
    void ReleaseCurrent();
    // GL_RENDERER of the context (made current first), empty when there is none.
    std::string Renderer();
    // Reads the colour buffer drawn into (context current) into `bottomUp`: Width() x Height()
    // pixels of 3 bytes (RGB), bottom row first, as OpenGL gives them. Allocates nothing, so that
    // it can run inside a guarded driver call.
    void ReadPixels(unsigned char* bottomUp) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    GlxOffscreen() = default;

    bool CreateSurface(int width, int height);

    Display* m_display = nullptr;
    bool m_ownDisplay = false;
    GLXPbuffer m_pbuffer = 0;
    GLXContext m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace zentra::platform
