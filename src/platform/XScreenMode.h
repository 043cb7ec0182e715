#pragma once

#include <optional>
#include <string>

namespace zentra::platform {

// "1920 x 1080 x 16777216 colors": width and height in pixels and 2 to the power of the depth.
std::string FormatScreenMode(int width, int height, int depth);

// Figures of the default screen of an X display.
struct XScreenFacts {
    int width = 0;
    int height = 0;
    int depth = 0;
    bool compositing = false;  // a compositing manager runs (CompositingManagerRunning)
};

// The default screen of the display named by DISPLAY, over one short-lived connection; nothing
// when no display can be opened.
std::optional<XScreenFacts> ReadXScreenFacts();

// The mode of the default screen of the X display named by DISPLAY, read over a short-lived
// connection of its own; nothing when no display can be opened.
std::optional<std::string> ReadXScreenMode();

}  // namespace zentra::platform
