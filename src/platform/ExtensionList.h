#pragma once

#include <string_view>

namespace zentra::platform {

// Whether a space-separated extension list (GL_EXTENSIONS, glXQueryExtensionsString) names the
// extension exactly. A null list names nothing.
bool ExtensionListHas(const char* list, std::string_view name);

}  // namespace zentra::platform
