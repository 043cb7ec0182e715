#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zentra::app {

// What the program does with one of the toolkit's warnings.
enum class ToolkitWarning {
    kOther,            // printed on standard error as GLib prints it
    kWindowTeardown,   // "GdkWindow 0x600006 unexpectedly destroyed": to the debug output only
    kGoneWindowError,  // an X error about a window or drawable that no longer exists (see below)
};

// GDK warns on standard error ("GdkWindow 0x600006 unexpectedly destroyed") when the X server
// destroys one of the program's windows behind its back. That is what a Wayland session's Xwayland
// does when the compositor goes away: it tears the windows down, then closes the connection, and
// the program ends with its own line about the lost display. Those warnings say nothing to a user,
// so they go to the debug output.
//
// A window the toolkit still draws into in that moment gives an X error about a window or drawable
// that no longer exists (BadDrawable, BadWindow). GDK reports an X error it did not expect and then
// ends the process at once (status 1), before the connection's end is seen. For such an error the
// program waits up to `wait` for the server to close the toolkit's connection (`connectionFd`,
// `displayName`): if it does, the program ends with its own line about the lost display instead;
// if not, GDK's warning is printed, since it is the reason the program ends. Every other toolkit
// message is printed as before.
void RouteToolkitTeardownWarnings(int connectionFd, std::string displayName,
                                  std::chrono::milliseconds wait = std::chrono::seconds(2));

// Which of those a GDK warning is (kept apart for the tests).
ToolkitWarning ClassifyToolkitWarning(std::string_view domain, std::string_view message);

}  // namespace zentra::app
