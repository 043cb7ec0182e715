// ParseAddressSpaceLimit over arbitrary /proc/<pid>/limits text.
#include "FuzzSupport.h"

#include "platform/MemoryInfo.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::optional<std::uint64_t> limit = platform::ParseAddressSpaceLimit(text);
    // The check runs one way: without the row's name there must be no limit, but when the name
    // appears, any result is accepted.
    if (text.find("Max address space") == std::string_view::npos) {
        ZC_FUZZ_CHECK(!limit);
    }
    return 0;
}
