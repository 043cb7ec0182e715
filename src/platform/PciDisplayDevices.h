#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentra::platform {

// One PCI display controller (class 0x03xxxx) as sysfs describes it.
struct PciDisplayDevice {
    std::string address;  // "0000:01:00.0"
    unsigned vendorId = 0;
    unsigned deviceId = 0;
    std::optional<std::string> driverName;     // the kernel driver bound to it ("amdgpu")
    std::optional<std::string> driverVersion;  // /sys/module/<driver>/version, where the module has one
    std::optional<std::uint64_t> vramBytes;    // the DRM driver's own figure (amdgpu mem_info_vram_total)
};

// The display controllers of <root>/sys/bus/pci/devices in bus order. Devices whose class, vendor
// or device file cannot be read are skipped. Nothing when the directory cannot be listed (no PCI
// bus, no sysfs).
std::optional<std::vector<PciDisplayDevice>> ReadPciDisplayDevices(const std::string& root);

// "Vendor Device" from the PCI id database through libpci: "NVIDIA Corporation AD102 [GeForce RTX
// 4090]"; an id missing from the database is given in hexadecimal as libpci spells it ("NVIDIA
// Corporation Device 2684"). idsPath names the database; empty means libpci's own (pci.ids). The
// database is loaded on first use and kept for the life of the process.
std::string LookupPciDeviceName(unsigned vendorId, unsigned deviceId, const std::string& idsPath = {});

}  // namespace zentra::platform
