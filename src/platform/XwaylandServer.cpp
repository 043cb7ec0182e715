/*
 * Recognises Xwayland by two tests in turn: first the name of an extension, then the names of the
 * RandR outputs. A single match is enough, and a query that brings no answer counts as no match.
 */
#include "platform/XwaylandServer.h"

#include "platform/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace zentra::platform {

bool IsXwaylandServer(Display* display) {
    if (display == nullptr) {
        return false;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    // Newer Xwayland servers announce an extension of their own...
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error) != 0) {
        return true;
    }
    // ...every Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1 and so on.
    if (XQueryExtension(display, "RANDR", &opcode, &event, &error) == 0) {
        return false;
    }
    // Without the trap, a failing RandR request would reach the handler set before it, and Xlib's
    // default one ends the process.
    X11ErrorTrap trap(display);
    bool xwayland = false;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    for (int i = 0; resources != nullptr && i < resources->noutput && !xwayland; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output != nullptr) {
            // Only the first 8 characters count, so XWAYLAND0 and XWAYLAND12 both match.
            xwayland = output->name != nullptr && std::strncmp(output->name, "XWAYLAND", 8) == 0;
            XRRFreeOutputInfo(output);
        }
    }
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    trap.ErrorSeen();
    return xwayland;
}

}  // namespace zentra::platform
