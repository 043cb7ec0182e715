// The settings store reading an arbitrary file: the input becomes the settings file of a private
// XDG_CONFIG_HOME, then the program's own values are read through the store's public functions and
// the framework's standard settings (GetProfileString underneath) are loaded. Lines that are not
// UTF-8 text are dropped, so every value read is valid UTF-8 without NUL; GetProfileInt agrees with
// ParseProfileInt of the string; and no assertion of wxFileConfig gets through (damaged lines such
// as "=1" or a repeated section header trip some; the store passes over them while it parses).
#include "FuzzSupport.h"
#include "FuzzWx.h"

#include "framework/SettingsStore.h"
#include "framework/StandardProfileSettings.h"

#include <cstdlib>

using namespace zentra;

namespace {

struct Value {
    const char* section;
    const char* name;
};
constexpr Value kValues[] = {
    {"APP", "DebugMode"},
    {"ModelView", "PixelFormatIndex"},
    {"ModelView", "SetDrawBuffer"},
    {"Settings", "PreviewPages"},
};
constexpr int kRecentFiles = 4;

std::string SettingsFile() {
    return fuzz::ScratchFolder() + "/Norrik/ZentraChecker.conf";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartWxBase("settings_file_fuzzer");
    setenv("XDG_CONFIG_HOME", fuzz::ScratchFolder().c_str(), 1);
    if (app::SettingsFilePath() != SettingsFile() || !fuzz::MakeFolders(fuzz::ScratchFolder() + "/Norrik")) {
        std::fprintf(stderr, "settings_file_fuzzer: the store does not use the scratch folder\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZC_FUZZ_CHECK(fuzz::WriteFile(SettingsFile(), fuzz::AsText(data, size)));

    for (const Value& value : kValues) {
        const std::optional<std::string> text = app::ReadProfileString(value.section, value.name);
        if (text) {
            ZC_FUZZ_CHECK(fuzz::IsValidUtf8(*text));
            ZC_FUZZ_CHECK(text->find('\0') == std::string::npos);
        }
        const int number = app::GetProfileInt(value.section, value.name, -12345);
        ZC_FUZZ_CHECK(number == (text ? app::ParseProfileInt(*text).value_or(-12345) : -12345));
    }

    app::StandardProfileSettings settings;
    settings.Load(kRecentFiles);
    ZC_FUZZ_CHECK(settings.RecentFiles().size() <= static_cast<std::size_t>(kRecentFiles));
    for (const std::string& file : settings.RecentFiles()) {
        ZC_FUZZ_CHECK(!file.empty());
        ZC_FUZZ_CHECK(fuzz::IsValidUtf8(file));
    }
    return 0;
}
