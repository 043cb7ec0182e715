// The text helpers of the system-file readers: ToValidUtf8 always gives valid UTF-8 (checked by an
// independent decoder), leaves valid text as it is and is idempotent; ToDisplayText gives valid
// UTF-8 without any C0, DEL or C1 control, is idempotent and changes nothing in text that has
// none; StripTrailingNewlines removes exactly the trailing run of line feeds and carriage returns.
#include "FuzzSupport.h"

#include "platform/SystemFiles.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);

    const std::string valid = platform::ToValidUtf8(text);
    ZC_FUZZ_CHECK(fuzz::IsValidUtf8(valid));
    ZC_FUZZ_CHECK(valid.size() <= 3 * text.size());
    if (fuzz::IsValidUtf8(text)) {
        ZC_FUZZ_CHECK(valid == text);
    } else {
        ZC_FUZZ_CHECK(valid.find("\xEF\xBF\xBD") != std::string::npos);
    }
    ZC_FUZZ_CHECK(platform::ToValidUtf8(valid) == valid);

    const std::string shown = platform::ToDisplayText(text);
    ZC_FUZZ_CHECK(fuzz::IsValidUtf8(shown));
    bool controls = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        ZC_FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        ZC_FUZZ_CHECK(!(c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) <= 0x9F));
    }
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<unsigned char>(valid[i]);
        controls = controls || c < 0x20 || c == 0x7F ||
                   (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F);
    }
    ZC_FUZZ_CHECK(controls || shown == valid);
    ZC_FUZZ_CHECK(platform::ToDisplayText(shown) == shown);

    const std::string stripped = platform::StripTrailingNewlines(std::string(text));
    ZC_FUZZ_CHECK(stripped.size() <= text.size());
    ZC_FUZZ_CHECK(text.substr(0, stripped.size()) == stripped);
    ZC_FUZZ_CHECK(stripped.empty() || (stripped.back() != '\n' && stripped.back() != '\r'));
    ZC_FUZZ_CHECK(text.substr(stripped.size()).find_first_not_of("\r\n") == std::string_view::npos);
    return 0;
}
