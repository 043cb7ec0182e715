// ParseMemInfo and ParseVmSize over arbitrary "Key: value kB" text (/proc/meminfo, /proc/<pid>/status).
// The sanitizers of the fuzz build (unsigned wrap-around included) watch the byte arithmetic.
#include "FuzzSupport.h"

#include "platform/MemoryInfo.h"

using namespace zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const platform::MemoryInfo info = platform::ParseMemInfo(text);
    ZC_FUZZ_CHECK(!info.totalVirtual && !info.usedVirtual);
    if (text.find("MemTotal") == std::string_view::npos) {
        ZC_FUZZ_CHECK(!info.totalPhysical);
    }
    if (text.find("MemAvailable") == std::string_view::npos && text.find("MemFree") == std::string_view::npos) {
        ZC_FUZZ_CHECK(!info.availablePhysical);
    }
    const std::optional<std::uint64_t> vmSize = platform::ParseVmSize(text);
    if (text.find("VmSize") == std::string_view::npos) {
        ZC_FUZZ_CHECK(!vmSize);
    }
    return 0;
}
