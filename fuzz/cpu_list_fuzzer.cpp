// CountCpuList over arbitrary text, checked against a plain reference count: a list is "N" or "N-M"
// items (M >= N, decimal, each fitting an unsigned) separated by commas, with blanks around the
// whole list and line feeds after it; anything else, or a total above UINT_MAX, counts 0.
#include "FuzzSupport.h"

#include "platform/ProcessorInfo.h"

#include <climits>

using namespace zentra;

namespace {

unsigned ReferenceCount(std::string_view list) {
    while (!list.empty() && (list.front() == ' ' || list.front() == '\t')) {
        list.remove_prefix(1);
    }
    while (!list.empty() && (list.back() == ' ' || list.back() == '\t' || list.back() == '\r')) {
        list.remove_suffix(1);
    }
    while (!list.empty() && list.back() == '\n') {
        list.remove_suffix(1);
    }
    if (list.empty()) {
        return 0;
    }
    unsigned long long total = 0;
    for (const std::string& item : fuzz::SplitOn(list, ',')) {
        unsigned long long bounds[2] = {0, 0};
        int index = 0;
        bool digits = false;
        for (const char c : item) {
            if (c >= '0' && c <= '9') {
                bounds[index] = bounds[index] * 10 + static_cast<unsigned>(c - '0');
                if (bounds[index] > UINT_MAX) {
                    return 0;
                }
                digits = true;
            } else if (c == '-' && index == 0 && digits) {
                index = 1;
                digits = false;
            } else {
                return 0;
            }
        }
        if (!digits) {
            return 0;
        }
        if (index == 0) {
            bounds[1] = bounds[0];
        }
        if (bounds[1] < bounds[0]) {
            return 0;
        }
        total += bounds[1] - bounds[0] + 1;
        if (total > UINT_MAX) {
            return 0;
        }
    }
    return static_cast<unsigned>(total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const unsigned count = platform::CountCpuList(text);
    const unsigned expected = ReferenceCount(text);
    if (count != expected) {
        std::fprintf(stderr, "CountCpuList gave %u, expected %u\n", count, expected);
    }
    ZC_FUZZ_CHECK(count == expected);
    return 0;
}
