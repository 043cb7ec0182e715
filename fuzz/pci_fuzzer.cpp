// ReadPciDisplayDevices (and the name lookup of what it finds) over a small sysfs tree written from
// the input. The input holds up to eight devices separated by the byte 0x1D; each device holds its
// files separated by 0x1E in this order: class, vendor, device, mem_info_vram_total, the target of
// the driver link, and the version file of the module that target names. A part that is the single
// byte 0x1F, and every file past the end of the device, is left out. Device N is
// 0000:00:NN.0. The tree lives in a private scratch folder made once per process and is rewritten
// for each input.
#include "FuzzSupport.h"

#include "platform/PciDisplayDevices.h"

#include <array>
#include <cstdio>
#include <unistd.h>

using namespace zentra;

namespace {

constexpr char kDeviceSeparator = '\x1d';
constexpr char kFileSeparator = '\x1e';
constexpr std::string_view kAbsent = "\x1f";
constexpr std::size_t kMaxDevices = 8;
constexpr std::array<const char*, 4> kValueFiles = {"class", "vendor", "device", "mem_info_vram_total"};
enum { kDriverLink = 4, kModuleVersion = 5 };

std::string Address(std::size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "0000:00:%02zx.0", index);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = fuzz::ScratchFolder() + "/root";
    const std::string devicesDir = root + "/sys/bus/pci/devices";
    fuzz::RemoveTree(root);
    ZC_FUZZ_CHECK(fuzz::MakeFolders(devicesDir));

    const std::vector<std::string> devices = fuzz::SplitOn(fuzz::AsText(data, size), kDeviceSeparator);
    std::size_t written = 0;
    for (; written < devices.size() && written < kMaxDevices; ++written) {
        const std::string dir = devicesDir + "/" + Address(written);
        ZC_FUZZ_CHECK(fuzz::MakeFolders(dir));
        const std::vector<std::string> files = fuzz::SplitOn(devices[written], kFileSeparator);
        const auto present = [&](std::size_t i) { return i < files.size() && files[i] != kAbsent; };
        for (std::size_t i = 0; i < kValueFiles.size(); ++i) {
            if (present(i)) {
                ZC_FUZZ_CHECK(fuzz::WriteFile(dir + "/" + kValueFiles[i], files[i]));
            }
        }
        if (present(kDriverLink)) {
            // A link target ends at its first NUL byte; one the file system refuses is left out.
            const std::string target = files[kDriverLink].substr(0, files[kDriverLink].find('\0'));
            (void)symlink(target.c_str(), (dir + "/driver").c_str());
            const std::size_t slash = target.find_last_of('/');
            const std::string module = slash == std::string::npos ? target : target.substr(slash + 1);
            if (present(kModuleVersion) && !module.empty() && module != "." && module != ".." &&
                module.size() <= 255) {
                const std::string moduleDir = root + "/sys/module/" + module;
                if (fuzz::MakeFolders(moduleDir)) {
                    (void)fuzz::WriteFile(moduleDir + "/version", files[kModuleVersion]);
                }
            }
        }
    }

    const std::optional<std::vector<platform::PciDisplayDevice>> found = platform::ReadPciDisplayDevices(root);
    ZC_FUZZ_CHECK(found.has_value());
    ZC_FUZZ_CHECK(found->size() <= written);
    std::string previous;
    for (const platform::PciDisplayDevice& device : *found) {
        ZC_FUZZ_CHECK(device.address > previous);  // bus order, each device once
        previous = device.address;
        ZC_FUZZ_CHECK(device.vendorId <= 0xFFFF && device.deviceId <= 0xFFFF);
        if (device.driverName) {
            ZC_FUZZ_CHECK(!device.driverName->empty());
            ZC_FUZZ_CHECK(device.driverName->find('/') == std::string::npos);
            ZC_FUZZ_CHECK(fuzz::IsValidUtf8(*device.driverName));
        } else {
            ZC_FUZZ_CHECK(!device.driverVersion);
        }
        if (device.driverVersion) {
            ZC_FUZZ_CHECK(fuzz::IsValidUtf8(*device.driverVersion));
        }
        const std::string name = platform::LookupPciDeviceName(device.vendorId, device.deviceId);
        ZC_FUZZ_CHECK(!name.empty());
        ZC_FUZZ_CHECK(fuzz::IsValidUtf8(name));
    }
    return 0;
}
