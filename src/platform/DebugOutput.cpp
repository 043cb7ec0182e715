#include "platform/DebugOutput.h"

#include <cstdio>

namespace zentra::platform {

void DebugOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zentra::platform
