#pragma once

#include "check/CheckFacts.h"

#include <optional>
#include <string>

namespace zentra::check {

// Builds the check report of this machine into report (emptied first): runs the OpenGL probe with
// the stored pixel-format choice `pixelFormatIndex`, gathers the system facts and formats them. Returns 1 when the
// report was built, 0 when it could not be (the X display went away while the probe ran); the
// report is empty then. Without any X display the OpenGL facts come from EGL.
int BuildCheckReport(int pixelFormatIndex, std::string& report);

// The facts of the same report, for the JSON form (FormatCheckReportJson). Starts the probe helper
// first and gathers the other facts while it runs; reads the X display over one connection.
// Without an X display the probe uses EGL and the facts have no screen. False when the probe and
// this process disagree on the display (one could open it, the other not).
bool GatherThisMachineFacts(int pixelFormatIndex, CheckFacts& facts);

// The video mode the report names for the display named by DISPLAY (the primary monitor's), read
// over a short-lived connection; nothing when no display can be opened.
std::optional<std::string> ReadVideoMode();

}  // namespace zentra::check
