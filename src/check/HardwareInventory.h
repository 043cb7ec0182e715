#pragma once

#include "check/GlProbe.h"
#include "check/GraphicsDevices.h"
#include "check/WmiSection.h"
#include "platform/DmiInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace zentra::check {

// Where the hardware facts come from.
struct InventorySources {
    std::string root = "/";  // every file is read below this directory
    std::string pciIdsPath;  // the PCI id database; empty: libpci's own (pci.ids)
    // The GL probe of this build: which device renders, and its driver's memory figure for a
    // device whose kernel driver does not publish one. May be null.
    const GlProbeFacts* gl = nullptr;
    // Mode of the X screen ("1920 x 1080 x 16777216 colors"); absent without a display.
    std::optional<std::string> screenMode;
};

// The PCI display devices (class 0x03) in bus order, each with its own facts: name from the PCI id
// database, kernel driver name and module version, memory from the driver's own sysfs file
// (amdgpu's mem_info_vram_total) or the GL driver's figure where it belongs to the device
// (AttributeGlMemory), and which one renders (MarkRenderingDevice). Nothing when the PCI devices
// cannot be listed.
std::optional<std::vector<GraphicsDevice>> GatherGraphicsDevices(const InventorySources& sources);

// Video controllers: one object for the device the section describes - the one that renders,
// else the first - with "Name", "AdapterRAM" (bytes, its own memory only), "DriverVersion" and
// "VideoModeDescription" (the screen's mode). Linux keeps no driver date, so "DriverDate" never
// appears. A screen without any PCI display device (a virtual or SoC display) gives one object
// holding only its mode. Nothing when neither PCI devices can be listed nor a screen mode is known.
std::optional<std::vector<WmiObject>> GatherVideoControllers(const InventorySources& sources);
std::optional<std::vector<WmiObject>> VideoControllerObjects(const std::optional<std::vector<GraphicsDevice>>& devices,
                                                             const std::optional<std::string>& screenMode);

// The base board from /sys/class/dmi/id: "Manufacturer" (board_vendor), "Product" (board_name),
// "Version" (board_version). Nothing without DMI.
std::optional<std::vector<WmiObject>> GatherBaseBoards(const InventorySources& sources);

// The firmware from /sys/class/dmi/id: "Manufacturer" (bios_vendor), "Version" (bios_version),
// "Name" (bios_date: the version already has its own line, the release date is what else tells
// one firmware build from another). Nothing without DMI.
std::optional<std::vector<WmiObject>> GatherBios(const InventorySources& sources);

// The same from DMI facts already read.
std::optional<std::vector<WmiObject>> BaseBoardObjects(const std::optional<platform::DmiInfo>& dmi);
std::optional<std::vector<WmiObject>> BiosObjects(const std::optional<platform::DmiInfo>& dmi);

// Gathers the objects of one kind and appends its section (FormatWmiSection). Returns 1 when the
// kind's source could be read (even if it had nothing to print), 0 when it could not; nothing is
// appended then.
int ReadWmiSection(int kind, std::string& sectionText, int* graphicsMemory, bool withHeading,
                   const InventorySources& sources);
// The same with the objects already gathered (nothing: the source could not be read).
int ReadWmiSection(int kind, const std::optional<std::vector<WmiObject>>& objects, std::string& sectionText,
                   int* graphicsMemory, bool withHeading);

}  // namespace zentra::check
