#pragma once

namespace zentra::platform {

// When the X server goes away (it was shut down, or the connection broke) every later X call
// would fail; Xlib's own handler prints several lines and the toolkit's adds more. This one writes
// a single line naming the program and the display to standard error and ends the process at
// once with status 1. It covers every X connection of the process; set it again after the toolkit
// has opened its display, since the toolkit installs its own.
void ExitOnDisplayLoss(const char* programName);

}  // namespace zentra::platform
