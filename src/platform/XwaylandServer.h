#pragma once

typedef struct _XDisplay Display;

namespace zentra::platform {

// Whether the X server is Xwayland, the X server of a Wayland session (it announces the XWAYLAND
// extension). Xwayland does not let X programs move the pointer: the compositor owns it.
bool IsXwaylandServer(Display* display);

}  // namespace zentra::platform
