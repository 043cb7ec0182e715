// The text helpers of the system-file readers: ToValidUtf8 always gives valid UTF-8 (checked by an
// independent decoder), leaves valid text as it is and is idempotent; StripTrailingNewlines removes
// exactly the trailing run of line feeds and carriage returns.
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

    const std::string stripped = platform::StripTrailingNewlines(std::string(text));
    ZC_FUZZ_CHECK(stripped.size() <= text.size());
    ZC_FUZZ_CHECK(text.substr(0, stripped.size()) == stripped);
    ZC_FUZZ_CHECK(stripped.empty() || (stripped.back() != '\n' && stripped.back() != '\r'));
    ZC_FUZZ_CHECK(text.substr(stripped.size()).find_first_not_of("\r\n") == std::string_view::npos);
    return 0;
}
