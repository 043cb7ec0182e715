// ParseCpuInfo over arbitrary text: a name, when there is one, is non-empty valid UTF-8 on one line;
// a clock is a positive number of megahertz.
#include "FuzzSupport.h"

#include "platform/ProcessorInfo.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const platform::ProcessorInfo info = platform::ParseCpuInfo(text);
    if (info.name) {
        ZC_FUZZ_CHECK(!info.name->empty());
        ZC_FUZZ_CHECK(fuzz::IsValidUtf8(*info.name));
        ZC_FUZZ_CHECK(info.name->find('\n') == std::string::npos);
    }
    if (info.megahertz) {
        ZC_FUZZ_CHECK(*info.megahertz > 0);
    }
    ZC_FUZZ_CHECK(info.count == 0);  // the count comes from the cpu list, never from cpuinfo
    return 0;
}
