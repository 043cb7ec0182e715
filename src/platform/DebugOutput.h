#pragma once

#include <string_view>

namespace zentra::platform {

// The program's developer diagnostics channel: each text goes to standard error as written, but
// only while the environment variable ZENTRA_CHECKER_DEBUG is set to a non-empty value other than
// "0"; otherwise the text is dropped, so that users never see it. The variable is read at each
// call. Texts carry their own line feed, as the diagnostics of this program always end with one.
void DebugOutput(std::string_view text);

// Whether a value of ZENTRA_CHECKER_DEBUG (nullptr: not set) turns the diagnostics on.
bool DebugOutputEnabledBy(const char* value);

}  // namespace zentra::platform
