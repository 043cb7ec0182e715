#pragma once

#include <chrono>

namespace zentra::platform {

// When the X server goes away (it was shut down, or the connection broke) every later X call
// would fail; Xlib's own handler prints several lines and the toolkit's adds more. This one writes
// a single line naming the program and the display to standard error and ends the process at
// once with status 1. It covers every X connection of the process; set it again after the toolkit
// has opened its display, since the toolkit installs its own.
void ExitOnDisplayLoss(const char* programName);

// For a process that is about to end anyway (the toolkit ends it over an X error about a window
// the server has destroyed): waits up to `wait` for the server to close the connection on `fd`. If
// it does, the display is going away and the process ends as on a lost display, with the same one
// line and status 1. Returns when the connection is still open after `wait`. What the server sends
// meanwhile is read and dropped, which is why this is only for a process that ends either way.
void ExitIfConnectionCloses(int fd, const char* displayName, std::chrono::milliseconds wait);

}  // namespace zentra::platform
