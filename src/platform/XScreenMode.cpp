/*
 * Reads the size, depth, compositing state and monitors of the default X screen, and formats a
 * size and depth as text. All queries share one connection, so they must come before it is closed.
 */
#include "platform/XScreenMode.h"

#include "platform/X11Composition.h"
#include "platform/X11DisplayOpen.h"
#include "platform/X11Monitors.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace zentra::platform {

std::string FormatScreenMode(int width, int height, int depth) {
    // Depths beyond 63 do not exist; the clamp only keeps the shift defined.
    const int bits = depth < 0 ? 0 : (depth > 63 ? 63 : depth);
    // Depth 24 gives 16777216 and depth 0 gives 1. The 64-bit operand is needed because shifting a
    // 32-bit one by 32 or more is undefined.
    const std::uint64_t colors = std::uint64_t{1} << bits;
    return std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(colors) + " colors";
}

std::optional<XScreenFacts> ReadXScreenFacts() {
    Display* display = OpenX11Display();
    if (display == nullptr) {
        return std::nullopt;
    }
    const int screen = DefaultScreen(display);
    XScreenFacts facts;
    facts.width = DisplayWidth(display, screen);
    facts.height = DisplayHeight(display, screen);
    facts.depth = DefaultDepth(display, screen);
    facts.compositing = CompositingManagerRunning(display, screen);
    facts.monitors = ReadX11Monitors(display);
    XCloseDisplay(display);
    return facts;
}

}  // namespace zentra::platform
