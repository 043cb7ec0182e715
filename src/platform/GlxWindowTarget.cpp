/*
 * Pairs an X window with a GLX context made from one numbered format. A window is either created
 * here with its own colormap or taken over from the caller, and both paths then go through
 * CreateContext. The format number is recorded only after that succeeds, and a failure after the
 * window is stored is rolled back by Destroy, so another number can still be tried. Context
 * creation, make-current and swap run inside GuardDriverCall, and a driver fault changes how
 * teardown proceeds.
 */
#include "platform/GlxWindowTarget.h"

#include "platform/DriverCallGuard.h"
#include "platform/X11ErrorTrap.h"

#include <X11/Xutil.h>

namespace zentra::platform {

GlxWindowTarget::~GlxWindowTarget() {
    Destroy();
}

// Serves both as destructor body and as rollback of a half-finished setup, so each resource is
// checked on its own. The context goes first, while the window it may be current on still exists.
void GlxWindowTarget::Destroy() {
    if (m_context != nullptr && DriverFaulted()) {
        // The driver has faulted: calling it again to tear the context down could fault again, so
        // the context is left to the end of the process.
        m_context = nullptr;
    }
    if (m_context != nullptr) {
        ReleaseCurrent();
        X11ErrorTrap trap(m_contextDisplay);
        glXDestroyContext(m_contextDisplay, m_context);
        m_context = nullptr;
    }
    Display* display = m_formats.XDisplay();
    if (m_ownWindow && m_window != 0) {
        XDestroyWindow(display, m_window);
    }
    if (m_colormap != 0) {
        XFreeColormap(display, m_colormap);
    }
    // XSync waits until the server has handled the requests above instead of leaving them in
    // Xlib's output buffer.
    if (m_window != 0 || m_colormap != 0) {
        XSync(display, False);
    }
    m_window = 0;
    m_colormap = 0;
    m_ownWindow = false;
}

bool GlxWindowTarget::SetPixelFormat(int number, unsigned width, unsigned height) {
    if (m_format != 0) {
        return number == m_format;
    }
    const GlxFormat* format = m_formats.Format(number);
    if (format == nullptr || (format->descriptor.dwFlags & PFD_DRAW_TO_WINDOW) == 0 || format->visualId == 0) {
        return false;
    }
    Display* display = m_formats.XDisplay();
    XVisualInfo wanted{};
    wanted.visualid = format->visualId;
    wanted.screen = m_formats.Screen();
    int found = 0;
    // Visual ids are matched together with the screen. The returned array belongs to the caller,
    // so every path below has to XFree it.
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &found);
    if (visual == nullptr) {
        return false;
    }
    {
        X11ErrorTrap trap(display);
        const Window root = RootWindow(display, m_formats.Screen());
        m_colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes{};
        // Colormap and border would otherwise be copied from the root window, and the server
        // answers BadMatch when the root's visual or depth differs from this one.
        attributes.colormap = m_colormap;
        attributes.border_pixel = 0;
        attributes.background_pixmap = None;
        // X rejects a zero width or height with BadValue, so 0 x 200 becomes 1 x 200.
        m_window = XCreateWindow(display, root, 0, 0, width == 0 ? 1 : width, height == 0 ? 1 : height, 0,
                                 visual->depth, InputOutput, visual->visual,
                                 CWColormap | CWBorderPixel | CWBackPixmap, &attributes);
        m_ownWindow = true;
        // XCreateWindow returns an id even when the server refuses the request, so only the trap
        // tells. Destroy runs while the trap is still in scope, because destroying an id that was
        // never created raises an X error too.
        if (trap.ErrorSeen()) {
            XFree(visual);
            Destroy();
            return false;
        }
    }
    XFree(visual);
    if (!CreateContext(number)) {
        Destroy();
        return false;
    }
    m_format = number;
    return true;
}

bool GlxWindowTarget::SetPixelFormatOnWindow(int number, Window window) {
    if (m_format != 0) {
        return number == m_format && window == m_window;
    }
    const GlxFormat* format = m_formats.Format(number);
    if (format == nullptr || window == 0 || (format->descriptor.dwFlags & PFD_DRAW_TO_WINDOW) == 0) {
        return false;
    }
    Display* display = m_formats.XDisplay();
    XWindowAttributes attributes{};
    {
        X11ErrorTrap trap(display);
        const Status status = XGetWindowAttributes(display, window, &attributes);
        if (trap.ErrorSeen() || status == 0) {
            return false;
        }
    }
    // A window's visual is fixed at creation, so a mismatch can only be refused. A format without
    // a visual has id 0 and fails here as well.
    if (attributes.visual == nullptr || XVisualIDFromVisual(attributes.visual) != format->visualId) {
        return false;
    }
    m_window = window;
    m_ownWindow = false;
    if (!CreateContext(number)) {
        Destroy();
        return false;
    }
    m_format = number;
    return true;
}

// Stores the context and its connection only on success. After a failure m_context is still null,
// and the caller's Destroy has just the window side to undo.
bool GlxWindowTarget::CreateContext(int number) {
    Display* contextDisplay = m_formats.ConnectionOf(number);
    GLXFBConfig config = m_formats.ConfigOf(number);
    if (contextDisplay == nullptr || config == nullptr) {
        return false;
    }
    // The window must exist on the server before another connection refers to it.
    XSync(m_formats.XDisplay(), False);
    const int renderType =
        m_formats.Format(number)->descriptor.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE;
    X11ErrorTrap trap(contextDisplay);
    GLXContext context = nullptr;
    GuardDriverCall([&] { context = glXCreateNewContext(contextDisplay, config, renderType, nullptr, True); });
    // A non-null handle does not prove success, since the server's refusal may show only as an X
    // error. Such a handle is destroyed here because no member holds it yet.
    if (trap.ErrorSeen() || context == nullptr) {
        if (context != nullptr) {
            glXDestroyContext(contextDisplay, context);
        }
        return false;
    }
    m_context = context;
    m_contextDisplay = contextDisplay;
    return true;
}

bool GlxWindowTarget::MakeCurrent() {
    if (m_context == nullptr || m_window == 0) {
        return false;
    }
    X11ErrorTrap trap(m_contextDisplay);
    Bool made = False;
    GuardDriverCall([&] { made = glXMakeCurrent(m_contextDisplay, m_window, m_context); });
    return made && !trap.ErrorSeen();
}

void GlxWindowTarget::ReleaseCurrent() {
    // GLX tracks the current context per thread, so this releases the context only when the
    // calling thread is the one using it.
    if (m_context != nullptr && !DriverFaulted() && glXGetCurrentContext() == m_context) {
        X11ErrorTrap trap(m_contextDisplay);
        GuardDriverCall([&] { glXMakeCurrent(m_contextDisplay, None, nullptr); });
    }
}

void GlxWindowTarget::SwapBuffers() {
    if (m_context != nullptr && m_window != 0) {
        GuardDriverCall([&] { glXSwapBuffers(m_contextDisplay, m_window); });
    }
}

}  // namespace zentra::platform
