#pragma once

#include "check/CheckFacts.h"
#include "platform/MonitorInfo.h"
#include "platform/XScreenMode.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace zentra::check {

// The monitor whose mode the report names, as an index into the list: the primary monitor, else the
// first one. A monitor without a size (an output that is turned off) is never chosen. Nothing when
// no monitor is left.
std::optional<std::size_t> ReportedMonitor(const std::vector<platform::MonitorInfo>& monitors);

// The report's figures of a screen: the size of the chosen monitor (the X screen's when there is
// none), the screen's depth and composition, the screen's own size and every monitor.
CheckFacts::Screen ScreenFigures(const platform::XScreenFacts& screen);

// The video-controller section's mode text of those figures: "W x H x colours".
std::string VideoModeText(const CheckFacts::Screen& screen);

}  // namespace zentra::check
