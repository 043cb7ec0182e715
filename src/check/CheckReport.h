#pragma once

#include "check/CheckFacts.h"

#include <string>

namespace zentra::check {

// Builds the check report of this machine into report (emptied first): runs the OpenGL probe with
// the stored pixel-format choice, gathers the system facts and formats them. Returns 1 when the
// report was built, 0 when no probe window could be prepared (no X display); the report is empty
// then.
int BuildCheckReport(std::string& report);

// The facts of the same report, for the JSON form (FormatCheckReportJson). Starts the probe helper
// first and gathers the other facts while it runs; reads the X display over one connection.
// False when no X display can be opened (the facts are then of no use).
bool GatherThisMachineFacts(CheckFacts& facts);

}  // namespace zentra::check
