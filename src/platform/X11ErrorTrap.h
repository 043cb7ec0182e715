#pragma once

#include <X11/Xlib.h>

namespace zentra::platform {

// Catches the X protocol errors raised on one connection while the trap is alive, instead of
// letting Xlib's default handler end the process. GLX context creation and make-current report
// their failures this way. The handler is process-wide, so traps are used on one thread only
// and are not nested across threads; a nested trap restores the outer one when it ends.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to process every request sent so far, then tells whether one of them
    // (on this trap's connection) failed since the trap was set.
    bool ErrorSeen();
    // The error code of the first error caught (0 when none).
    int FirstErrorCode() const { return m_firstError; }

private:
    static int Handler(Display* display, XErrorEvent* event);

    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
    X11ErrorTrap* m_outer = nullptr;
    int m_firstError = 0;
};

}  // namespace zentra::platform
