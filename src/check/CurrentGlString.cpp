/*
 * Copies a string of the current OpenGL context into owned memory; the bounded length scan never
 * reads past kMaxGlStringBytes, even without a terminator.
 */
#include "check/CurrentGlString.h"

#include "check/GlProbeRecords.h"

#include <GL/gl.h>

#include <cstring>

namespace zentra::check {

std::optional<std::string> CurrentGlString(unsigned name) {
    const GLubyte* value = glGetString(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    const char* text = reinterpret_cast<const char*>(value);
    return std::string(text, strnlen(text, kMaxGlStringBytes));
}

}  // namespace zentra::check
