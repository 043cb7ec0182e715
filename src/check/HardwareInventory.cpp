/*
 * Turns PCI, GL and DMI facts into the property lists from which the report's hardware sections
 * are printed. The Gather functions read their sources below sources.root and hand the result to
 * an Objects function, which does no reading itself and only picks and names properties.
 * ReadWmiSection chooses the Gather function for a kind and passes its objects to
 * FormatWmiSection. An absent object list ends as a return value of 0, while an empty list, or an
 * object without properties, counts as a source that was read.
 */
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

std::optional<std::vector<GraphicsDevice>> GatherGraphicsDevices(const InventorySources& sources) {
    const std::optional<std::vector<platform::PciDisplayDevice>> pci = platform::ReadPciDisplayDevices(sources.root);
    // A failed listing is kept apart from a machine without display devices: the latter goes on
    // with an empty list and returns an empty vector.
    if (!pci) {
        return std::nullopt;
    }
    std::vector<GraphicsDevice> devices;
    for (const platform::PciDisplayDevice& device : *pci) {
        GraphicsDevice gpu;
        gpu.name = platform::LookupPciDeviceName(device.vendorId, device.deviceId, sources.pciIdsPath);
        gpu.vendorId = device.vendorId;
        gpu.deviceId = device.deviceId;
        // The version is used only together with a driver name: "amdgpu" and "6.1" give "amdgpu
        // 6.1", a name alone stays as it is, and a version without a name is dropped.
        if (device.driverName) {
            std::string driver = *device.driverName;
            if (device.driverVersion && !device.driverVersion->empty()) {
                driver += " " + *device.driverVersion;
            }
            gpu.driver = driver;
        }
        gpu.memoryBytes = device.vramBytes;
        devices.push_back(std::move(gpu));
    }
    // Both GL steps take the whole list, so they run after the loop has filled it. Without a probe
    // they are skipped and the devices keep only the facts set above.
    if (sources.gl != nullptr) {
        AttributeGlMemory(devices, *sources.gl);
        MarkRenderingDevice(devices, *sources.gl);
    }
    return devices;
}

std::optional<std::vector<WmiObject>> VideoControllerObjects(const std::optional<std::vector<GraphicsDevice>>& devices,
                                                             const std::optional<std::string>& screenMode) {
    // Either input is enough. A known screen mode still gives an object when the PCI listing
    // failed, and an empty device list without a mode gives an empty result, not an absent one.
    if (!devices && !screenMode) {
        return std::nullopt;
    }
    WmiObject object;
    if (devices && !devices->empty()) {
        // The device that renders, else the first (the boot display in most machines). Only this
        // one is described: a property of another device must not appear under its name.
        const GraphicsDevice* described = &devices->front();
        for (const GraphicsDevice& device : *devices) {
            if (device.renders) {
                described = &device;
                break;
            }
        }
        AddText(object, "Name", described->name);
        // Only an absent size is left out; a size of 0 is added, unlike an empty text.
        if (described->memoryBytes) {
            object.push_back({"AdapterRAM", *described->memoryBytes});
        }
        AddText(object, "DriverVersion", described->driver);
    }
    AddText(object, "VideoModeDescription", screenMode);
    std::vector<WmiObject> objects;
    if (!object.empty()) {
        objects.push_back(std::move(object));
    }
    return objects;
}

std::optional<std::vector<WmiObject>> GatherVideoControllers(const InventorySources& sources) {
    return VideoControllerObjects(GatherGraphicsDevices(sources), sources.screenMode);
}

std::optional<std::vector<WmiObject>> BaseBoardObjects(const std::optional<platform::DmiInfo>& dmi) {
    if (!dmi) {
        return std::nullopt;
    }
    // The object is returned even if all three texts are missing, so readable DMI data without
    // board details still counts as a successful read.
    WmiObject board;
    AddText(board, "Manufacturer", dmi->boardVendor);
    AddText(board, "Product", dmi->boardName);
    AddText(board, "Version", dmi->boardVersion);
    return std::vector<WmiObject>{board};
}

std::optional<std::vector<WmiObject>> BiosObjects(const std::optional<platform::DmiInfo>& dmi) {
    if (!dmi) {
        return std::nullopt;
    }
    WmiObject bios;
    AddText(bios, "Manufacturer", dmi->biosVendor);
    AddText(bios, "Version", dmi->biosVersion);
    AddText(bios, "Name", dmi->biosDate);
    return std::vector<WmiObject>{bios};
}

std::optional<std::vector<WmiObject>> GatherBaseBoards(const InventorySources& sources) {
    return BaseBoardObjects(platform::ReadDmiInfo(sources.root));
}

std::optional<std::vector<WmiObject>> GatherBios(const InventorySources& sources) {
    return BiosObjects(platform::ReadDmiInfo(sources.root));
}

int ReadWmiSection(int kind, const std::optional<std::vector<WmiObject>>& objects, std::string& sectionText,
                   int* graphicsMemory, bool withHeading) {
    // Rejected input returns before formatting starts, which leaves sectionText and graphicsMemory
    // as the caller set them.
    if (!objects || (kind != WMI_BIOS && kind != WMI_VIDEO_CONTROLLER && kind != WMI_BASE_BOARD)) {
        return 0;
    }
    return FormatWmiSection(kind, *objects, sectionText, graphicsMemory, withHeading);
}

int ReadWmiSection(int kind, std::string& sectionText, int* graphicsMemory, bool withHeading,
                   const InventorySources& sources) {
    std::optional<std::vector<WmiObject>> objects;
    // Only the source of the requested kind is read, and an unknown kind returns before anything
    // is read.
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
    return ReadWmiSection(kind, objects, sectionText, graphicsMemory, withHeading);
}

}  // namespace zentra::check
