#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentra::platform {

// Memory facts in bytes; a figure that could not be read is absent.
struct MemoryInfo {
    std::optional<std::uint64_t> totalPhysical;      // /proc/meminfo MemTotal
    std::optional<std::uint64_t> availablePhysical;  // MemAvailable (MemFree+Buffers+Cached before 3.14)
    // This process's address space: its limit (/proc/self/limits "Max address space", the value
    // getrlimit(RLIMIT_AS) returns) or, when unlimited, the user address space of the architecture.
    std::optional<std::uint64_t> totalVirtual;
    std::optional<std::uint64_t> usedVirtual;  // /proc/self/status VmSize
};

// Size of the user address space of a process on this architecture when no limit is set: 128 TiB
// on x86-64 (47-bit user addresses with 4-level paging, the kernel's default even where 5-level
// paging exists), 256 TiB on 64-bit ARM (48-bit), 4 GiB for a 32-bit process.
std::uint64_t UserAddressSpaceBytes();

// The physical figures of /proc/meminfo text: MemTotal, and MemAvailable or, from kernels before
// 3.14 that have no such line, MemFree + Buffers + Cached. The virtual figures stay absent.
MemoryInfo ParseMemInfo(std::string_view meminfo);

// VmSize of /proc/<pid>/status text in bytes; nothing when the line is missing or malformed.
std::optional<std::uint64_t> ParseVmSize(std::string_view status);

// The address space /proc/<pid>/limits text allows: the soft "Max address space" limit in bytes,
// UserAddressSpaceBytes() when it is "unlimited"; nothing when the line is missing or malformed.
std::optional<std::uint64_t> ParseAddressSpaceLimit(std::string_view limits);

// Reads <root>/proc/meminfo, <root>/proc/self/limits and <root>/proc/self/status.
MemoryInfo ReadMemoryInfo(const std::string& root);

}  // namespace zentra::platform
