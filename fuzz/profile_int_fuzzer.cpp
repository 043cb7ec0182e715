// ParseProfileInt over arbitrary text, checked against the rule it states: a decimal 32-bit signed
// number with an optional sign, blanks (space, tab, carriage return) around it. Leading white
// space of other kinds (line feed, vertical tab, form feed) is let through as well, as strtoll
// does. Texts with a NUL byte are left out: the settings store drops such lines before any value
// reaches the parser.
#include "FuzzSupport.h"

#include "framework/SettingsStore.h"

#include <climits>

using namespace zentra;

namespace {

std::optional<int> Reference(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    std::size_t end = text.size();
    while (end > pos && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
        --end;
    }
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == end) {
        return std::nullopt;
    }
    long long value = 0;
    for (; pos < end; ++pos) {
        if (text[pos] < '0' || text[pos] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[pos] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::optional<int> parsed = app::ParseProfileInt(std::string(text));
    if (text.find('\0') != std::string_view::npos) {
        return 0;
    }
    const std::optional<int> expected = Reference(text);
    if (parsed != expected) {
        std::fprintf(stderr, "ParseProfileInt gave %s%d, expected %s%d\n", parsed ? "" : "nothing ",
                     parsed.value_or(0), expected ? "" : "nothing ", expected.value_or(0));
    }
    ZC_FUZZ_CHECK(parsed == expected);
    return 0;
}
