#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentra::platform {

// What the report says of the processor.
struct ProcessorInfo {
    std::optional<std::string> name;  // as the kernel spells it, leading spaces kept
    std::optional<int> megahertz;     // clock in whole MHz
    unsigned count = 0;               // online logical processors; 0 when unknown
};

// The processor name and clock from /proc/cpuinfo text, first processor only. Name: the first of
// "model name" (x86 and most others), "Processor" (32-bit ARM kernels before 3.8), "cpu model"
// (MIPS), "cpu" (POWER), "uarch" (RISC-V), "Hardware" (the SoC of 32-bit ARM boards); on 64-bit
// ARM kernels, which name none of these, "CPU implementer 0x41 part 0xd08" from the two id fields.
// Clock: "cpu MHz", whole megahertz (fraction dropped).
ProcessorInfo ParseCpuInfo(std::string_view text);

// Counts the processors of a kernel cpu list such as "0-3,6,8-9"; 0 when it is malformed.
unsigned CountCpuList(std::string_view list);

// The clock a model name states after its "@": "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz" gives
// 3200, "... @ 800MHz" 800; nothing without such a figure.
std::optional<int> ClockFromModelName(std::string_view name);

// Reads <root>/proc/cpuinfo and <root>/sys/devices/system/cpu/online. The clock is the rated one:
// cpu0's cpufreq maximum (cpuinfo_max_freq) where the kernel has cpufreq, else the model name's
// figure, else cpuinfo's momentary "cpu MHz".
ProcessorInfo ReadProcessorInfo(const std::string& root);

}  // namespace zentra::platform
