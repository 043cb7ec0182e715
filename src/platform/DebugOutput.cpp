/*
 * Writes diagnostic text to stderr when DebugOutputEnabledBy accepts the environment variable's
 * value.
 */
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zentra::platform {

bool DebugOutputEnabledBy(const char* value) {
    // Only the exact text "0" is refused here, so "false" enables output.
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void DebugOutput(std::string_view text) {
    if (!DebugOutputEnabledBy(std::getenv("ZENTRA_CHECKER_DEBUG"))) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zentra::platform
