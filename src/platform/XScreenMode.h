#pragma once

#include <optional>
#include <string>

namespace zentra::platform {

// "1920 x 1080 x 16777216 colors": width and height in pixels and 2 to the power of the depth.
std::string FormatScreenMode(int width, int height, int depth);

// The mode of the default screen of the X display named by DISPLAY, read over a short-lived
// connection of its own; nothing when no display can be opened.
std::optional<std::string> ReadXScreenMode();

}  // namespace zentra::platform
