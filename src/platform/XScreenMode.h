#pragma once

#include "platform/MonitorInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace zentra::platform {

// "1920 x 1080 x 16777216 colors": width and height in pixels and 2 to the power of the depth.
std::string FormatScreenMode(int width, int height, int depth);

// Figures of the default screen of an X display. The screen spans every monitor; the monitors
// are listed as RandR gives them (none when the server has no RandR).
struct XScreenFacts {
    int width = 0;
    int height = 0;
    int depth = 0;
    bool compositing = false;  // a compositing manager runs (CompositingManagerRunning)
    std::vector<MonitorInfo> monitors;
};

// The default screen of the display named by DISPLAY, over one short-lived connection; nothing
// when no display can be opened.
std::optional<XScreenFacts> ReadXScreenFacts();

}  // namespace zentra::platform
