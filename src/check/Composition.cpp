/*
 * Asks the default X display whether a compositing manager runs; the function-local static makes
 * the first answer final for the process, even the 0 of a failed connection.
 */
#include "check/Composition.h"

#include "platform/X11Composition.h"

#include <X11/Xlib.h>

namespace zentra::check {

namespace {

int LookUpComposition() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    const int enabled = platform::CompositingManagerRunning(display, DefaultScreen(display)) ? 1 : 0;
    XCloseDisplay(display);
    return enabled;
}

}  // namespace

int IsCompositionEnabled() {
    static const int enabled = LookUpComposition();
    return enabled;
}

}  // namespace zentra::check
