#pragma once

#include <string_view>

namespace zentra::app {

// GDK warns on standard error ("GdkWindow 0x600006 unexpectedly destroyed") when the X server
// destroys one of the program's windows behind its back. That is what a Wayland session's Xwayland
// does when the compositor goes away: it tears the windows down, then closes the connection, and
// the program ends with its own line about the lost display. A window the toolkit still draws into
// in that moment gives an X error about a window or drawable that no longer exists (BadDrawable,
// BadWindow), which GDK reports too. These warnings say nothing to a user, so they go to the debug
// output; every other toolkit message is printed as before.
void RouteToolkitTeardownWarnings();

// Whether a GDK warning is one of those (kept apart for the tests).
bool IsWindowTeardownWarning(std::string_view message);

}  // namespace zentra::app
