#pragma once

#include <chrono>

typedef struct _XDisplay Display;

namespace zentra::platform {

// How long a connection that the X server refuses is tried again before the display counts as
// not there.
inline constexpr std::chrono::milliseconds kDisplayPatience{2000};

// Connects to the X display that DISPLAY names. A server can refuse a connection for a moment: it
// resets when its last client leaves (a server started without -noreset, as xvfb-run does), and
// its queue of pending connections fills up on a loaded machine. A refused connection is
// therefore tried again every few milliseconds until `patience` has passed. Returns nullptr at
// once when DISPLAY is unset or empty, else when no connection came within the patience.
Display* OpenX11Display(std::chrono::milliseconds patience = kDisplayPatience);

// A connection to the display held open for as long as the object lives. While it is open, the
// server has a client and does not reset: the connections the process opens and closes meanwhile
// (the toolkit's own among them) cannot meet a server in the middle of a reset.
class HeldX11Display {
public:
    explicit HeldX11Display(std::chrono::milliseconds patience = kDisplayPatience);
    ~HeldX11Display();
    HeldX11Display(const HeldX11Display&) = delete;
    HeldX11Display& operator=(const HeldX11Display&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // Closes the connection now.
    void Release();

private:
    Display* m_display = nullptr;
};

}  // namespace zentra::platform
