#pragma once

#include <string>

namespace zentra::check {

// Builds the check report of this machine into report (emptied first): runs the OpenGL probe with
// the stored pixel-format choice, gathers the system facts and formats them. Returns 1 when the
// report was built, 0 when no probe window could be prepared (no X display); the report is empty
// then.
int BuildCheckReport(std::string& report);

}  // namespace zentra::check
