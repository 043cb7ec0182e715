#include "platform/EnvironmentWhile.h"

#include <cstdlib>

namespace zentra::platform {

EnvironmentWhile::EnvironmentWhile(std::vector<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
}

EnvironmentWhile::~EnvironmentWhile() {
    // In reverse, so that a name given twice ends as it was before.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second) {
            setenv(it->first, it->second->c_str(), 1);
        } else {
            unsetenv(it->first);
        }
    }
}

}  // namespace zentra::platform
