/*
 * Collects physical and virtual memory figures, in bytes, from text files under /proc.
 * ReadMemoryInfo loads the files and hands each text to a parser that touches no files itself. The
 * meminfo and status parsers share one line reader, while the limits table has its own because its
 * rows carry no colon. A figure that cannot be found or parsed is left unset rather than guessed.
 */
#include "platform/MemoryInfo.h"

#include "platform/SystemFiles.h"

#include <charconv>
#include <map>
#include <string_view>

namespace zentra::platform {
namespace {

// "Key:   1234 kB" lines (meminfo, status) as key -> bytes. Lines without a number are skipped.
std::map<std::string, std::uint64_t> ParseKilobyteLines(std::string_view text) {
    std::map<std::string, std::uint64_t> values;
    for (const std::string_view line : SplitLines(text)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::size_t pos = colon + 1;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
            ++pos;
        }
        std::uint64_t number = 0;
        // from_chars does not skip leading blanks, hence the loop above. A number too large for 64
        // bits is reported as an error, so that line is dropped too.
        const auto [next, ec] = std::from_chars(line.data() + pos, line.data() + line.size(), number);
        if (ec != std::errc()) {
            continue;
        }
        std::string_view unit = line.substr(static_cast<std::size_t>(next - line.data()));
        while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) {
            unit.remove_prefix(1);
        }
        while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t' || unit.back() == '\r')) {
            unit.remove_suffix(1);
        }
        if (unit == "kB") {
            // Checked before multiplying so the byte count cannot wrap. "1234 kB" becomes 1234 *
            // 1024 = 1263616.
            if (number > UINT64_MAX / 1024) {
                continue;
            }
            number *= 1024;
        } else if (!unit.empty()) {
            // Text after the number other than kB means the line is not a plain amount: "0/1234"
            // leaves "/1234" and is skipped. A bare number is kept as it is.
            continue;
        }
        // emplace keeps the first value when a key occurs twice.
        values.emplace(std::string(line.substr(0, colon)), number);
    }
    return values;
}

}  // namespace

std::uint64_t UserAddressSpaceBytes() {
#if defined(__x86_64__)
    // The lower half of a 48-bit address space, 128 TiB, is what user code gets with four-level
    // page tables.
    return std::uint64_t{1} << 47;
#elif defined(__aarch64__)
    return std::uint64_t{1} << 48;
#else
    if constexpr (sizeof(void*) == 4) {
        return std::uint64_t{1} << 32;
    } else {
        return std::uint64_t{1} << 47;
    }
#endif
}

MemoryInfo ParseMemInfo(std::string_view meminfo) {
    MemoryInfo info;
    const auto values = ParseKilobyteLines(meminfo);
    if (auto it = values.find("MemTotal"); it != values.end()) {
        info.totalPhysical = it->second;
    }
    if (auto it = values.find("MemAvailable"); it != values.end()) {
        info.availablePhysical = it->second;
    } else {
        // Kernels before 3.14 have no estimate of their own; free memory plus the page cache
        // and buffers is what tools used before it. A sum beyond 64 bits is no figure at all.
        const auto free = values.find("MemFree");
        const auto buffers = values.find("Buffers");
        const auto cached = values.find("Cached");
        std::uint64_t sum = 0;
        // All three figures must be present, and each addition is checked. The second one adds to
        // the result of the first, so the order of the conditions matters.
        if (free != values.end() && buffers != values.end() && cached != values.end() &&
            !__builtin_add_overflow(free->second, buffers->second, &sum) &&
            !__builtin_add_overflow(sum, cached->second, &sum)) {
            info.availablePhysical = sum;
        }
    }
    return info;
}

std::optional<std::uint64_t> ParseVmSize(std::string_view status) {
    const auto values = ParseKilobyteLines(status);
    if (auto it = values.find("VmSize"); it != values.end()) {
        return it->second;
    }
    return std::nullopt;
}

// The row holds the soft limit, the hard limit and the unit, and only the first column is read.
// "Max address space 8589934592 unlimited bytes" gives 8589934592.
std::optional<std::uint64_t> ParseAddressSpaceLimit(std::string_view text) {
    static constexpr std::string_view kLabel = "Max address space";
    for (std::string_view line : SplitLines(text)) {
        if (line.substr(0, kLabel.size()) != kLabel) {
            continue;
        }
        line.remove_prefix(kLabel.size());
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        if (line.substr(0, 9) == "unlimited") {
            // Without a limit, the size of the user address space is the effective bound.
            return UserAddressSpaceBytes();
        }
        std::uint64_t limit = 0;
        const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), limit);
        if (ec == std::errc()) {
            return limit;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

MemoryInfo ReadMemoryInfo(const std::string& root) {
    MemoryInfo info;
    if (std::optional<std::string> meminfo = ReadSystemFile(UnderRoot(root, "/proc/meminfo"))) {
        // This replaces the whole struct, so it has to come before the two virtual figures are
        // filled in. Each file is optional, and a missing one leaves the others' results intact.
        info = ParseMemInfo(*meminfo);
    }
    if (std::optional<std::string> status = ReadSystemFile(UnderRoot(root, "/proc/self/status"))) {
        info.usedVirtual = ParseVmSize(*status);
    }
    if (std::optional<std::string> limits = ReadSystemFile(UnderRoot(root, "/proc/self/limits"))) {
        info.totalVirtual = ParseAddressSpaceLimit(*limits);
    }
    return info;
}

}  // namespace zentra::platform
