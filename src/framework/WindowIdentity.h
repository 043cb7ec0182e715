#pragma once

#include <wx/iconbndl.h>

namespace zentra::app {

// Gives every window the toolkit creates from now on the program's window class (WM_CLASS: the
// application's class name, as the framework's own top-level windows carry it) and, where a window
// sets no icon of its own, the program's icons. Native windows of GTK (message boxes) otherwise
// carry GDK's class derived from the executable's name and no icon. Call once the application
// object exists and before the first window is shown.
void ApplyWindowIdentity(const wxIconBundle& icons);

}  // namespace zentra::app
