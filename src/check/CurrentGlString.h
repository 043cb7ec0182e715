#pragma once

#include <optional>
#include <string>

namespace zentra::check {

// One of the current context's strings (GL_VENDOR, GL_RENDERER, GL_VERSION), cut at
// kMaxGlStringBytes as the probe sends it; nullopt when the driver gives none.
std::optional<std::string> CurrentGlString(unsigned name);

}  // namespace zentra::check
