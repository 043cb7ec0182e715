#pragma once

// Helpers of the live GLX tests: windows on the virtual display and what the X server holds in them.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zentra::test {

// Maps `window` and waits until the server shows it (there is no window manager on the display).
// The server keeps what is drawn into the window also where other windows cover it (those of tests
// running beside this one), and reading the window's pixels gives that.
inline void MapAndWait(Display* display, Window window) {
    XSetWindowAttributes kept{};
    kept.backing_store = WhenMapped;
    XChangeWindowAttributes(display, window, CWBackingStore, &kept);
    XMapWindow(display, window);
    XSync(display, False);
    for (int i = 0; i < 200; ++i) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.map_state == IsViewable) {
            return;
        }
        XSync(display, False);
    }
}

// The pixel value the X server holds at (x, y) of `window`.
inline unsigned long ServerPixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return ~0UL;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// Sets an environment variable for a scope and restores the previous state.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace zentra::test
