#pragma once

#include <optional>
#include <string>

namespace zentra::platform {

// Board and firmware identity from the kernel's DMI (SMBIOS) attributes in /sys/class/dmi/id.
// Each value is absent when its file is missing or unreadable.
struct DmiInfo {
    std::optional<std::string> boardVendor;   // board_vendor
    std::optional<std::string> boardName;     // board_name
    std::optional<std::string> boardVersion;  // board_version
    std::optional<std::string> biosVendor;    // bios_vendor
    std::optional<std::string> biosVersion;   // bios_version
    std::optional<std::string> biosDate;      // bios_date
};

// Reads <root>/sys/class/dmi/id. Nothing when that directory does not exist (no DMI tables: most
// ARM boards, many virtual machines).
std::optional<DmiInfo> ReadDmiInfo(const std::string& root);

}  // namespace zentra::platform
