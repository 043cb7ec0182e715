/*
 * Changes environment variables for the life of an object, provided the process has a single
 * thread. The constructor asks ProcessThreadCount, then saves each old value before it sets the
 * new one; the destructor puts back what was saved. When nothing was applied, nothing was saved,
 * and the destructor does nothing.
 */
#include "platform/EnvironmentWhile.h"

#include "platform/DebugOutput.h"
#include "platform/SystemFiles.h"

#include <cstdlib>
#include <sstream>

namespace zentra::platform {

int ProcessThreadCount() {
    const std::optional<std::string> status = ReadSystemFile("/proc/self/status");
    if (!status) {
        return 0;
    }
    std::istringstream lines(*status);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            // The number follows the 8 characters of "Threads:"; atoi skips the blank space before
            // it.
            return std::atoi(line.c_str() + 8);
        }
    }
    return 0;
}

EnvironmentWhile::EnvironmentWhile(std::vector<std::pair<const char*, const char*>> values) {
    // Nothing to change counts as applied, whatever the number of threads.
    if (values.empty()) {
        m_applied = true;
        return;
    }
    // An unreadable count is 0 and is refused here too.
    if (ProcessThreadCount() != 1) {
        DebugOutput("the environment is not changed for the driver's choice: other threads run\n");
        return;
    }
    m_applied = true;
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        // The old value is copied because setenv may invalidate the pointer from getenv. The name
        // is kept as a pointer only, so it must outlive this object.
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
