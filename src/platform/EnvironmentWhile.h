#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentra::platform {

// Sets environment variables while it lives (a null value: removed) and restores them afterwards.
// Mesa and libglvnd read their driver choice (LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER,
// __GLX_VENDOR_LIBRARY_NAME) when a connection or display is first set up; this sets them for
// just that moment.
class EnvironmentWhile {
public:
    explicit EnvironmentWhile(std::vector<std::pair<const char*, const char*>> values);
    ~EnvironmentWhile();
    EnvironmentWhile(const EnvironmentWhile&) = delete;
    EnvironmentWhile& operator=(const EnvironmentWhile&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

}  // namespace zentra::platform
