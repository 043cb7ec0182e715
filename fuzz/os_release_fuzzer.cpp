// ParseOsRelease over arbitrary text: every key is a shell variable name that the text assigns, and
// every value is one line of valid UTF-8.
#include "FuzzSupport.h"

#include "platform/OsRelease.h"

#include <algorithm>

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const platform::OsReleaseFields fields = platform::ParseOsRelease(text);
    ZC_FUZZ_CHECK(fields.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (const auto& [key, value] : fields) {
        ZC_FUZZ_CHECK(!key.empty());
        ZC_FUZZ_CHECK(std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        }));
        ZC_FUZZ_CHECK(text.find(key + "=") != std::string_view::npos);
        ZC_FUZZ_CHECK(fuzz::IsValidUtf8(value));
        ZC_FUZZ_CHECK(value.find('\n') == std::string::npos);
        // Escapes only shrink a value; each replaced byte grows to at most three (U+FFFD).
        ZC_FUZZ_CHECK(value.size() <= 3 * text.size());
    }
    return 0;
}
