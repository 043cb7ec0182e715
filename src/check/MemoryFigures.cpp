/*
 * Converts byte counts to the report's whole megabytes.
 */
#include "check/MemoryFigures.h"

namespace zentra::check {

MemoryFigures ToMemoryFigures(const MemoryBytes& bytes) {
    constexpr std::uint64_t kMegabyte = 1048576;
    MemoryFigures figures;
    figures.totalPhysicalMB = bytes.totalPhysical / kMegabyte;
    figures.availablePhysicalMB = bytes.availablePhysical / kMegabyte;
    if (bytes.availableVirtual != 0) {
        // The comparison keeps the unsigned subtraction from wrapping when available exceeds
        // total. The result is then rounded up: 1048577 bytes used give 2 MB, 1048576 give 1.
        const std::uint64_t used =
            bytes.totalVirtual > bytes.availableVirtual ? bytes.totalVirtual - bytes.availableVirtual : 0;
        figures.usedVirtualMB = used / kMegabyte + (used % kMegabyte != 0 ? 1 : 0);
        figures.availableVirtualMB = bytes.availableVirtual / kMegabyte;
    }
    return figures;
}

}  // namespace zentra::check
