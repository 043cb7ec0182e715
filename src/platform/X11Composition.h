#pragma once

#include <X11/Xlib.h>

namespace zentra::platform {

// Whether a compositing manager runs on `screen`: the selection _NET_WM_CM_S<screen> has an owner
// (the convention compositing managers follow to announce themselves).
bool CompositingManagerRunning(Display* display, int screen);

}  // namespace zentra::platform
