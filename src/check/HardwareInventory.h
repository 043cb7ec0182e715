#pragma once

#include "check/GlProbe.h"
#include "check/WmiSection.h"

#include <optional>
#include <string>
#include <vector>

namespace zentra::check {

// Where the hardware facts come from.
struct InventorySources {
    std::string root = "/";  // every file is read below this directory
    std::string pciIdsPath;  // the PCI id database; empty: libpci's own (pci.ids)
    // The GL probe of this build: its driver's adapter memory fills in for a PCI device whose
    // kernel driver does not publish one, when the PCI ids match. May be null.
    const GlProbeFacts* gl = nullptr;
    // Mode of the X screen ("1920 x 1080 x 16777216 colors"); absent without a display.
    std::optional<std::string> screenMode;
};

// Video controllers: each PCI display device (class 0x03) in bus order, with "Name" (vendor and
// device from the PCI id database), "AdapterRAM" (bytes: the DRM driver's own figure, else the GL
// driver's when the ids match), "DriverVersion" (kernel driver name and, where its module has one,
// version) and, on the first device, "VideoModeDescription". Linux keeps no driver date, so
// "DriverDate" never appears. A screen without any PCI display device (a virtual or SoC display)
// gives one object holding only its mode. Nothing when neither PCI devices can be listed nor a
// screen mode is known.
std::optional<std::vector<WmiObject>> GatherVideoControllers(const InventorySources& sources);

// The base board from /sys/class/dmi/id: "Manufacturer" (board_vendor), "Product" (board_name),
// "Version" (board_version). Nothing without DMI.
std::optional<std::vector<WmiObject>> GatherBaseBoards(const InventorySources& sources);

// The firmware from /sys/class/dmi/id: "Manufacturer" (bios_vendor), "Version" (bios_version),
// "Name" (bios_date: the version already has its own line, the release date is what else tells
// one firmware build from another). Nothing without DMI.
std::optional<std::vector<WmiObject>> GatherBios(const InventorySources& sources);

// Gathers the objects of one kind and appends its section (FormatWmiSection). Returns 1 when the
// kind's source could be read (even if it had nothing to print), 0 when it could not; nothing is
// appended then.
int ReadWmiSection(int kind, std::string& sectionText, int* graphicsMemory, bool withHeading,
                   const InventorySources& sources);

}  // namespace zentra::check
