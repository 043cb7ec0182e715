#pragma once

#include "platform/GlxConfigDescription.h"

#include <X11/Xlib.h>

#include <optional>
#include <unordered_map>

namespace zentra::platform {

// The attributes of every fbconfig that the X server's GLX offers on `screen`, keyed by
// GLX_FBCONFIG_ID, fetched in one GLXGetFBConfigs request on this connection (the same list the
// GLX client library builds its own from). Parsed with ParseGlxConfigProperties; the X visual's
// facts are left empty. nullopt when the request fails or the reply is malformed.
//
// The client library may list fewer configs than the server (Mesa keeps only those its driver
// can serve) and may lower a config's auxiliary buffer count to what its driver supports; callers
// that need the client's view match by config id and confirm a non-zero auxiliary count.
std::optional<std::unordered_map<int, GlxConfigAttributes>> QueryServerFbconfigs(Display* display, int screen);

}  // namespace zentra::platform
