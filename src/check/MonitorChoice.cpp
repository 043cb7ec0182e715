/*
 * Picks the monitor that stands for the screen and derives the report's screen figures from it;
 * VideoModeText then formats the size chosen there.
 */
#include "check/MonitorChoice.h"

namespace zentra::check {

std::optional<std::size_t> ReportedMonitor(const std::vector<platform::MonitorInfo>& monitors) {
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const platform::MonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) {
            continue;
        }
        if (m.primary) {
            return i;
        }
        // Kept only as a fallback, since a primary monitor may still follow: sizes 0x0, 1280x1024
        // and a primary 1920x1080 give index 2.
        if (!first) {
            first = i;
        }
    }
    return first;
}

CheckFacts::Screen ScreenFigures(const platform::XScreenFacts& screen) {
    CheckFacts::Screen figures;
    figures.width = screen.width;
    figures.height = screen.height;
    figures.depth = screen.depth;
    figures.composition = screen.compositing;
    figures.screenWidth = screen.width;
    figures.screenHeight = screen.height;
    figures.monitors = screen.monitors;
    // Tests whether an index exists, not its value, so monitor 0 counts. Only width and height are
    // replaced; screenWidth and screenHeight keep the X screen's size.
    if (const std::optional<std::size_t> chosen = ReportedMonitor(screen.monitors)) {
        figures.width = screen.monitors[*chosen].width;
        figures.height = screen.monitors[*chosen].height;
    }
    return figures;
}

std::string VideoModeText(const CheckFacts::Screen& screen) {
    return platform::FormatScreenMode(screen.width, screen.height, screen.depth);
}

}  // namespace zentra::check
