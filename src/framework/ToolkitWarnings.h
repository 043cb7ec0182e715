#pragma once

#include <string_view>

namespace zentra::app {

// GDK warns on standard error ("GdkWindow 0x600006 unexpectedly destroyed") when the X server
// destroys one of the program's windows behind its back. That is what a Wayland session's Xwayland
// does when the compositor goes away: it tears the windows down, then closes the connection, and
// the program ends with its own line about the lost display. The warning says nothing to a user, so
// it goes to the debug output; every other toolkit message is printed as before.
void RouteToolkitTeardownWarnings();

// Whether a GDK warning is one of those (kept apart for the tests).
bool IsWindowTeardownWarning(std::string_view message);

}  // namespace zentra::app
