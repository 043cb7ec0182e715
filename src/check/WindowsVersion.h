#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentra::check {

// Windows' version facts as its version, system-information and product-information queries
// deliver them. Only Windows records need naming this way; the program itself runs on Linux and
// names that system from os-release (LinuxOsNames.h).
struct WindowsVersionRecord {
    unsigned platformId = 2;  // 1 = Windows 95 family, 2 = NT family
    unsigned major = 0;
    unsigned minor = 0;
    std::uint32_t build = 0;  // only the low 16 bits are used
    std::string servicePack;  // e.g. "Service Pack 1"; Windows 95/98 mark their releases in it
    unsigned servicePackMajor = 0;
    unsigned servicePackMinor = 0;
    std::uint32_t suiteMask = 0;
    unsigned productType = 1;  // 1 = workstation
    bool extendedRecord = true;
    unsigned processorArchitecture = 0;  // 0 = x86, 6 = Itanium, 9 = x64, 12 = ARM64
    // What the product-information query answers for (major, minor, service-pack major, minor);
    // absent when the system has no such query.
    std::optional<std::uint32_t> productInfoType;
    bool serverR2 = false;  // the system metric of the Server 2003 R2 release is non-zero
    // "ProductType" of the ProductOptions registry key (read only without the extended record).
    std::optional<std::string> registryProductType;
};

// Suite mask bits.
constexpr std::uint32_t VER_SUITE_ENTERPRISE = 0x2;
constexpr std::uint32_t VER_SUITE_DATACENTER = 0x80;
constexpr std::uint32_t VER_SUITE_PERSONAL = 0x200;
constexpr std::uint32_t VER_SUITE_BLADE = 0x400;
constexpr std::uint32_t VER_SUITE_STORAGE_SERVER = 0x2000;
constexpr std::uint32_t VER_SUITE_COMPUTE_SERVER = 0x4000;
constexpr std::uint32_t VER_SUITE_WH_SERVER = 0x8000;

// Processor architectures.
constexpr unsigned PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr unsigned PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr unsigned PROCESSOR_ARCHITECTURE_AMD64 = 9;

// Names a Windows version: name ("Microsoft Windows 7") and detail (edition, service pack, build,
// word size: "Professional Service Pack 1 - Build 7601 64-bit"). Without a record: false,
// "Unknown Windows" and an empty detail.
bool GetWindowsVersionText(const std::optional<WindowsVersionRecord>& record, std::string& name,
                           std::string& detail);

}  // namespace zentra::check
