#pragma once

#include <optional>
#include <string>

namespace zentra::platform {

// One monitor of an X screen as RandR describes it: its name, its place and size on the screen in
// pixels, the refresh rate of its current mode (unknown for a monitor without an output, or a mode
// without timings), and whether it is the primary one.
struct MonitorInfo {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::optional<double> refreshHz;
    bool primary = false;
};

}  // namespace zentra::platform
