#pragma once

#include <cstdint>

namespace zentra::check {

// Memory sizes in bytes as the system reports them (0 = unknown).
struct MemoryBytes {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

// The report's four megabyte figures.
struct MemoryFigures {
    std::uint64_t totalPhysicalMB = 0;
    std::uint64_t availablePhysicalMB = 0;
    std::uint64_t usedVirtualMB = 0;
    std::uint64_t availableVirtualMB = 0;
};

// Bytes to megabytes (1048576 bytes) with the remainder dropped, except used virtual memory
// (total minus available), which is rounded up. The virtual figures stay 0 when no virtual memory
// is available.
MemoryFigures ToMemoryFigures(const MemoryBytes& bytes);

}  // namespace zentra::check
