/*
 * Opens Xlib connections with a retry loop that a deadline bounds, and wraps one such connection
 * in an object that closes it at most once.
 */
#include "platform/X11DisplayOpen.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace zentra::platform {

Display* OpenX11Display(std::chrono::milliseconds patience) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    std::chrono::milliseconds pause{5};
    for (;;) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        const Clock::time_point now = Clock::now();
        // Checked after an attempt, so even a patience of zero tries the connection once.
        if (now >= deadline) {
            return nullptr;
        }
        // A reset takes some milliseconds; a full queue empties as fast as the server accepts.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        // The pauses run 5, 10, 20, 40, 80 and then 100 ms, unless less time is left.
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

HeldX11Display::HeldX11Display(std::chrono::milliseconds patience) : m_display(OpenX11Display(patience)) {}

HeldX11Display::~HeldX11Display() {
    Release();
}

void HeldX11Display::Release() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
        // Cleared because the destructor calls Release again after an early one.
        m_display = nullptr;
    }
}

}  // namespace zentra::platform
