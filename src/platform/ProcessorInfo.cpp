/*
 * Gathers the processor's name, clock and online count from kernel text files. ReadProcessorInfo
 * starts with what ParseCpuInfo finds in /proc/cpuinfo, then replaces the clock when a rated
 * figure is available and fills in the count from the cpu list. ClockFromModelName works on the
 * name ParseCpuInfo has just found, so the parse has to come first. Figures that cannot be read or
 * parsed stay unset, and the count stays 0; the helpers share no state.
 */
#include "platform/ProcessorInfo.h"

#include "platform/SystemFiles.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>

namespace zentra::platform {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

ProcessorInfo ParseCpuInfo(std::string_view text) {
    // The first value of each key. Only the leading part of the file matters; on machines with
    // hundreds of processors the same block repeats for each.
    std::map<std::string, std::string> first;
    for (const std::string_view line : SplitLines(text)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        // The kernel writes "key\t: value"; one space after the colon belongs to the layout, any
        // further leading space to the value.
        if (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        // emplace leaves an existing key alone, which is what keeps the first processor's values
        // when later blocks repeat the key.
        first.emplace(std::string(TrimBlanks(line.substr(0, colon))), std::string(value));
    }

    ProcessorInfo info;
    static constexpr std::array<const char*, 6> kNameKeys = {"model name", "Processor", "cpu model",
                                                              "cpu",        "uarch",     "Hardware"};
    for (const char* key : kNameKeys) {
        const auto it = first.find(key);
        // A key that is present but blank does not count, so the search goes on to the next name.
        // The trimmed text is used for this test only; the stored name keeps its leading spaces.
        if (it != first.end() && !TrimBlanks(it->second).empty()) {
            info.name = ToValidUtf8(it->second);
            break;
        }
    }
    if (!info.name) {
        const auto implementer = first.find("CPU implementer");
        const auto part = first.find("CPU part");
        if (implementer != first.end() && part != first.end()) {
            info.name = ToValidUtf8("CPU implementer " + std::string(TrimBlanks(implementer->second)) +
                                    " part " + std::string(TrimBlanks(part->second)));
        }
    }
    if (const auto it = first.find("cpu MHz"); it != first.end()) {
        const std::string_view value = TrimBlanks(it->second);
        long long mhz = 0;
        // Parsing as an integer stops at the decimal point, so "3600.125" gives 3600. Text after
        // the digits is accepted here, unlike in the cpufreq value read by ReadProcessorInfo.
        const auto [next, ec] = std::from_chars(value.data(), value.data() + value.size(), mhz);
        if (ec == std::errc() && mhz > 0 && mhz <= std::numeric_limits<int>::max()) {
            info.megahertz = static_cast<int>(mhz);
        }
    }
    return info;
}

unsigned CountCpuList(std::string_view list) {
    list = TrimBlanks(list);
    // TrimBlanks does not remove '\n', so a list passed with its final newline needs this extra
    // step.
    while (!list.empty() && list.back() == '\n') {
        list.remove_suffix(1);
    }
    if (list.empty()) {
        return 0;
    }
    unsigned long long count = 0;
    std::size_t pos = 0;
    // The comparison is <= so that a trailing comma gets one more round: for "0-3," pos becomes 4,
    // equal to the size, the range is empty, from_chars fails and the list is rejected as
    // malformed.
    while (pos <= list.size()) {
        std::size_t end = list.find(',', pos);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        const std::string_view range = list.substr(pos, end - pos);
        pos = end + 1;
        unsigned first = 0;
        unsigned last = 0;
        const char* begin = range.data();
        const char* stop = range.data() + range.size();
        auto r = std::from_chars(begin, stop, first);
        if (r.ec != std::errc()) {
            return 0;
        }
        last = first;
        if (r.ptr != stop) {
            if (*r.ptr != '-') {
                return 0;
            }
            r = std::from_chars(r.ptr + 1, stop, last);
            if (r.ec != std::errc() || r.ptr != stop || last < first) {
                return 0;
            }
        }
        // Both ends are included: "0-3,6,8-9" adds 4, 1 and 2 for a total of 7. The difference is
        // widened before 1 is added, because "0-4294967295" would otherwise wrap to 0; as it is,
        // the check below rejects it.
        count += static_cast<unsigned long long>(last - first) + 1;
        if (count > std::numeric_limits<unsigned>::max()) {
            return 0;
        }
        if (end == list.size()) {
            break;
        }
    }
    return static_cast<unsigned>(count);
}

std::optional<int> ClockFromModelName(std::string_view name) {
    // The last '@' is used, so an earlier one in the name does no harm.
    const std::size_t at = name.rfind('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = TrimBlanks(name.substr(at + 1));
    // Whole and fractional digits, read as decimals so that "3.60" is exactly 3600 MHz.
    std::uint64_t whole = 0;
    std::size_t i = 0;
    // The bound on whole keeps the products below far from overflow. Digits left over when it
    // stops the loop are then found where the unit should be, and the result is nothing.
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && whole < 1000000) {
        whole = whole * 10 + static_cast<std::uint64_t>(rest[i] - '0');
        ++i;
    }
    if (i == 0) {
        return std::nullopt;
    }
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
            // Digits beyond the sixth decimal no longer count but are still consumed, so that the
            // unit is found after them.
            if (scale < 1000000) {
                fraction = fraction * 10 + static_cast<std::uint64_t>(rest[i] - '0');
                scale *= 10;
            }
            ++i;
        }
    }
    std::string_view unit = TrimBlanks(rest.substr(i));
    std::uint64_t factor = 0;
    if (unit.substr(0, 3) == "GHz") {
        factor = 1000;
    } else if (unit.substr(0, 3) == "MHz") {
        factor = 1;
    } else {
        return std::nullopt;
    }
    // For "3.60GHz" whole is 3, fraction 60 and scale 100: 3 * 1000 + 60 * 1000 / 100 = 3600.
    // Multiplying before dividing keeps the decimals that an integer division of 60 by 100 would
    // lose.
    const std::uint64_t mhz = whole * factor + fraction * factor / scale;
    if (mhz == 0 || mhz > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(mhz);
}

ProcessorInfo ReadProcessorInfo(const std::string& root) {
    ProcessorInfo info;
    if (std::optional<std::string> cpuinfo = ReadSystemFile(UnderRoot(root, "/proc/cpuinfo"))) {
        // This replaces the whole struct, so it must run before the count is set below.
        info = ParseCpuInfo(*cpuinfo);
    }
    // The rated clock: cpufreq's maximum where the kernel has cpufreq, else the figure of the model
    // name ("... @ 3.60GHz"), else the momentary "cpu MHz" (which moves with frequency scaling).
    std::optional<int> rated;
    if (std::optional<std::string> khz =
            ReadValueFile(UnderRoot(root, "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))) {
        long long value = 0;
        const auto [next, ec] = std::from_chars(khz->data(), khz->data() + khz->size(), value);
        // The file gives kilohertz, so 4600000 becomes 4600 MHz. The entire value must be a
        // number, and anything under 1000 is refused because it would round down to a clock of 0.
        if (ec == std::errc() && next == khz->data() + khz->size() && value >= 1000 &&
            value / 1000 <= std::numeric_limits<int>::max()) {
            rated = static_cast<int>(value / 1000);
        }
    }
    if (!rated && info.name) {
        rated = ClockFromModelName(*info.name);
    }
    if (rated) {
        info.megahertz = rated;
    }
    if (std::optional<std::string> online = ReadValueFile(UnderRoot(root, "/sys/devices/system/cpu/online"))) {
        info.count = CountCpuList(*online);
    }
    return info;
}

}  // namespace zentra::platform
