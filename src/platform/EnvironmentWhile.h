#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentra::platform {

// The number of threads of this process (from /proc/self/status); 0 when it cannot be read.
int ProcessThreadCount();

// Sets environment variables while it lives (a null value: removed) and restores them afterwards.
// Mesa and libglvnd read their driver choice (LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER,
// __GLX_VENDOR_LIBRARY_NAME) when a connection or display is first set up; this sets them for
// just that moment.
//
// Only while the process has one thread: glibc's setenv may move the environment under another
// thread's getenv, and the drivers' and the toolkit's threads do read it. With more threads (or
// when the count cannot be read) nothing is changed and Applied() is false; the caller then does
// without what it wanted to set up.
class EnvironmentWhile {
public:
    explicit EnvironmentWhile(std::vector<std::pair<const char*, const char*>> values);
    ~EnvironmentWhile();
    EnvironmentWhile(const EnvironmentWhile&) = delete;
    EnvironmentWhile& operator=(const EnvironmentWhile&) = delete;

    bool Applied() const { return m_applied; }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
    bool m_applied = false;
};

}  // namespace zentra::platform
