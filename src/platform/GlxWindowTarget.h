#pragma once

#include "platform/GlxPixelFormats.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace zentra::platform {

// A window that carries one pixel format, and the GL context made from that format.
//
// "Setting" a format means: create the window with the format's X visual (or take a window that
// already has that visual) and create the context from the format's fbconfig. As with a window's
// pixel format elsewhere, it happens once: a later SetPixelFormat with the same number succeeds
// without doing anything, with another number it fails.
//
// A format of the software connection gets its context on that connection; the window belongs to
// the main connection. Both connections talk to the same X server, so the context draws into the
// window by its id (same visual).
class GlxWindowTarget {
public:
    // `formats` must outlive the target.
    explicit GlxWindowTarget(const GlxPixelFormats& formats) : m_formats(formats) {}
    ~GlxWindowTarget();
    GlxWindowTarget(const GlxWindowTarget&) = delete;
    GlxWindowTarget& operator=(const GlxWindowTarget&) = delete;

    // Creates an unmapped top-level window of width x height with format `number`'s visual and the
    // context from its fbconfig. False when the format does not exist, has no visual or cannot draw
    // to a window, or when the X server or the driver refuses the window or the context.
    bool SetPixelFormat(int number, unsigned width = 1, unsigned height = 1);
    // Same, for a window created elsewhere on the main connection; it must have the format's visual.
    // That window is not destroyed here.
    bool SetPixelFormatOnWindow(int number, Window window);
    // The format set on the window, 0 before.
    int GetPixelFormat() const { return m_format; }

    // Makes the context current on the window (on the context's connection).
    bool MakeCurrent();
    // Leaves no context current on the context's connection if ours was.
    void ReleaseCurrent();
    void SwapBuffers();

    Window XWindow() const { return m_window; }
    GLXContext Context() const { return m_context; }
    Display* ContextDisplay() const { return m_contextDisplay; }

private:
    bool CreateContext(int number);
    void Destroy();

    const GlxPixelFormats& m_formats;
    int m_format = 0;
    Window m_window = 0;
    bool m_ownWindow = false;
    Colormap m_colormap = 0;
    GLXContext m_context = nullptr;
    Display* m_contextDisplay = nullptr;
};

}  // namespace zentra::platform
