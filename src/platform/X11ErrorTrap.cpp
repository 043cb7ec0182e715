#include "platform/X11ErrorTrap.h"

namespace zentra::platform {

namespace {
X11ErrorTrap* g_activeTrap = nullptr;
}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : m_display(display), m_outer(g_activeTrap) {
    // Errors of earlier requests belong to whoever sent them, not to this trap.
    XSync(m_display, False);
    g_activeTrap = this;
    m_previous = XSetErrorHandler(&X11ErrorTrap::Handler);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
    g_activeTrap = m_outer;
}

bool X11ErrorTrap::ErrorSeen() {
    XSync(m_display, False);
    return m_firstError != 0;
}

int X11ErrorTrap::Handler(Display* display, XErrorEvent* event) {
    for (X11ErrorTrap* trap = g_activeTrap; trap != nullptr; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_firstError == 0) {
                trap->m_firstError = event->error_code == 0 ? -1 : event->error_code;
            }
            return 0;
        }
    }
    // An error of another connection: hand it to the handler that was there before the traps.
    X11ErrorTrap* outermost = g_activeTrap;
    while (outermost != nullptr && outermost->m_outer != nullptr) {
        outermost = outermost->m_outer;
    }
    if (outermost != nullptr && outermost->m_previous != nullptr) {
        return outermost->m_previous(display, event);
    }
    return 0;
}

}  // namespace zentra::platform
