#include "check/HardwareInventory.h"

#include "platform/DmiInfo.h"
#include "platform/PciDisplayDevices.h"

namespace zentra::check {
namespace {

// A text property; missing and empty values are left out.
void AddText(WmiObject& object, const char* name, const std::optional<std::string>& value) {
    if (value && !value->empty()) {
        object.push_back({name, *value});
    }
}

}  // namespace

std::optional<std::vector<WmiObject>> GatherVideoControllers(const InventorySources& sources) {
    const std::optional<std::vector<platform::PciDisplayDevice>> devices =
        platform::ReadPciDisplayDevices(sources.root);
    if (!devices && !sources.screenMode) {
        return std::nullopt;
    }
    std::vector<WmiObject> objects;
    if (devices) {
        for (const platform::PciDisplayDevice& device : *devices) {
            WmiObject object;
            AddText(object, "Name",
                    platform::LookupPciDeviceName(device.vendorId, device.deviceId, sources.pciIdsPath));
            std::optional<std::uint64_t> ram = device.vramBytes;
            if (!ram && sources.gl != nullptr && sources.gl->adapterMemoryBytes &&
                sources.gl->pciVendorId == device.vendorId && sources.gl->pciDeviceId == device.deviceId) {
                ram = sources.gl->adapterMemoryBytes;
            }
            if (ram) {
                object.push_back({"AdapterRAM", *ram});
            }
            if (device.driverName) {
                std::string driver = *device.driverName;
                if (device.driverVersion && !device.driverVersion->empty()) {
                    driver += " " + *device.driverVersion;
                }
                AddText(object, "DriverVersion", driver);
            }
            // The X screen is driven by one adapter; which one the X server does not say, so the
            // first display device (the boot display in most machines) carries the mode.
            if (objects.empty()) {
                AddText(object, "VideoModeDescription", sources.screenMode);
            }
            objects.push_back(std::move(object));
        }
    }
    if (objects.empty() && sources.screenMode) {
        WmiObject object;
        AddText(object, "VideoModeDescription", sources.screenMode);
        objects.push_back(std::move(object));
    }
    return objects;
}

std::optional<std::vector<WmiObject>> GatherBaseBoards(const InventorySources& sources) {
    const std::optional<platform::DmiInfo> dmi = platform::ReadDmiInfo(sources.root);
    if (!dmi) {
        return std::nullopt;
    }
    WmiObject board;
    AddText(board, "Manufacturer", dmi->boardVendor);
    AddText(board, "Product", dmi->boardName);
    AddText(board, "Version", dmi->boardVersion);
    return std::vector<WmiObject>{board};
}

std::optional<std::vector<WmiObject>> GatherBios(const InventorySources& sources) {
    const std::optional<platform::DmiInfo> dmi = platform::ReadDmiInfo(sources.root);
    if (!dmi) {
        return std::nullopt;
    }
    WmiObject bios;
    AddText(bios, "Manufacturer", dmi->biosVendor);
    AddText(bios, "Version", dmi->biosVersion);
    AddText(bios, "Name", dmi->biosDate);
    return std::vector<WmiObject>{bios};
}

int ReadWmiSection(int kind, std::string& sectionText, int* graphicsMemory, bool withHeading,
                   const InventorySources& sources) {
    std::optional<std::vector<WmiObject>> objects;
    switch (kind) {
    case WMI_BIOS:
        objects = GatherBios(sources);
        break;
    case WMI_VIDEO_CONTROLLER:
        objects = GatherVideoControllers(sources);
        break;
    case WMI_BASE_BOARD:
        objects = GatherBaseBoards(sources);
        break;
    default:
        return 0;
    }
    if (!objects) {
        return 0;
    }
    return FormatWmiSection(kind, *objects, sectionText, graphicsMemory, withHeading);
}

}  // namespace zentra::check
