#pragma once

#include <string_view>

namespace zentra::platform {

// The program's developer diagnostics channel: each text goes to standard error as written.
// Texts carry their own line feed, as the diagnostics of this program always end with one.
void DebugOutput(std::string_view text);

}  // namespace zentra::platform
