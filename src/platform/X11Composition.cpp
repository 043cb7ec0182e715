#include "platform/X11Composition.h"

#include <string>

namespace zentra::platform {

bool CompositingManagerRunning(Display* display, int screen) {
    if (display == nullptr) {
        return false;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // An atom nobody has interned yet cannot have an owner either.
    const Atom selection = XInternAtom(display, name.c_str(), True);
    if (selection == None) {
        return false;
    }
    return XGetSelectionOwner(display, selection) != None;
}

}  // namespace zentra::platform
