/*
 * Fills the report's facts in two steps: first what the system's files tell, then the OpenGL
 * probe's result and what is derived from it. Both steps work on one CheckFacts, and the system
 * step has to come first, because AddGlFacts works on the device list and the pciListed flag that
 * step leaves behind. Both take the same CheckSources, whose root decides where files are read,
 * while its screen fields are used only in the second step.
 */
#include "check/GatherCheckFacts.h"

#include "check/CheckReportFormat.h"
#include "check/HardwareInventory.h"
#include "check/LinuxOsNames.h"
#include "check/MemoryFigures.h"
#include "platform/DmiInfo.h"
#include "platform/KernelIdentity.h"
#include "platform/MemoryInfo.h"
#include "platform/OsRelease.h"
#include "platform/ProcessorInfo.h"
#include "platform/SystemFiles.h"

#include <cstdlib>
#include <unistd.h>

namespace zentra::check {

CheckFacts GatherCheckFacts(const CheckSources& sources, int pixelFormatIndex, const GlProbeFacts& gl) {
    CheckFacts facts = GatherSystemFacts(sources, pixelFormatIndex);
    AddGlFacts(facts, sources, gl);
    return facts;
}

CheckSources ThisMachineSources() {
    CheckSources sources;
#ifdef ZC_TEST_SYSROOT
    const char* root = std::getenv("ZENTRA_CHECKER_TEST_SYSROOT");
    // A variable set to an empty string counts as unset, so the root stays as it was.
    if (root != nullptr && root[0] != '\0') {
        sources.root = root;
        const std::string ids = platform::UnderRoot(sources.root, "/usr/share/misc/pci.ids");
        if (access(ids.c_str(), R_OK) == 0) {
            sources.pciIdsPath = ids;
        }
    }
#endif
    return sources;
}

void AddGlFacts(CheckFacts& facts, const CheckSources& sources, const GlProbeFacts& gl) {
    facts.gl = gl;
    AttributeGlMemory(facts.gpus, gl);
    MarkRenderingDevice(facts.gpus, gl);
    facts.screen = sources.screen;
    // The figure and the text are reset before the section is read, so a repeated call carries
    // over nothing from an earlier probe.
    facts.graphicsMemoryMB = -1;
    facts.videoText.clear();
    // An empty optional says the PCI devices could not be listed, an empty vector that the listing
    // held none; facts.gpus is empty in both cases, so pciListed has to decide. The copy is taken
    // after the two calls above, so it includes what they did to the list.
    std::optional<std::vector<GraphicsDevice>> gpus;
    if (facts.pciListed) {
        gpus = facts.gpus;
    }
    ReadWmiSection(WMI_VIDEO_CONTROLLER, VideoControllerObjects(gpus, sources.screenMode), facts.videoText,
                   &facts.graphicsMemoryMB, true);
}

CheckFacts GatherSystemFacts(const CheckSources& sources, int pixelFormatIndex) {
    CheckFacts facts;
    facts.pixelFormatIndex = pixelFormatIndex;

    // Operating system. Desktop composition only matters to the Windows Vista rules, so it is not
    // looked up here.
    const OsIdentity os = DescribeLinuxSystem(platform::ReadOsRelease(sources.root),
                                              platform::ReadKernelIdentity(sources.root));
    facts.isWindows = false;
    facts.osName = os.name;
    facts.osDetail = os.detail;
    facts.osMajor = os.major;
    facts.osMinor = os.minor;
    facts.compositionOn = false;

    // Memory: the physical figures of the system, the virtual ones of this process.
    const platform::MemoryInfo memory = platform::ReadMemoryInfo(sources.root);
    MemoryBytes bytes;
    bytes.totalPhysical = memory.totalPhysical.value_or(0);
    bytes.availablePhysical = memory.availablePhysical.value_or(0);
    // The strict comparison keeps the subtraction above zero: a total of 4096 with 1024 used
    // leaves 3072 available. If either figure is missing or the use reaches the total, both
    // virtual fields keep their defaults.
    if (memory.totalVirtual && memory.usedVirtual && *memory.totalVirtual > *memory.usedVirtual) {
        bytes.totalVirtual = *memory.totalVirtual;
        bytes.availableVirtual = *memory.totalVirtual - *memory.usedVirtual;
    }
    const MemoryFigures figures = ToMemoryFigures(bytes);
    facts.totalPhysicalMB = figures.totalPhysicalMB;
    facts.availablePhysicalMB = figures.availablePhysicalMB;
    facts.usedVirtualMB = figures.usedVirtualMB;
    facts.availableVirtualMB = figures.availableVirtualMB;

    // Hardware sections: the BIOS lines continue the board section when it has lines. The video
    // section waits for the probe (AddGlFacts).
    InventorySources inventory;
    inventory.root = sources.root;
    inventory.pciIdsPath = sources.pciIdsPath;
    const std::optional<std::vector<GraphicsDevice>> gpus = GatherGraphicsDevices(inventory);
    facts.pciListed = gpus.has_value();
    if (gpus) {
        facts.gpus = *gpus;
    }
    facts.dmi = platform::ReadDmiInfo(sources.root);
    // The board has to be read before the BIOS: the last argument of the BIOS call is true only
    // when the board text came out empty.
    ReadWmiSection(WMI_BASE_BOARD, BaseBoardObjects(facts.dmi), facts.boardText, nullptr, true);
    ReadWmiSection(WMI_BIOS, BiosObjects(facts.dmi), facts.biosText, nullptr, facts.boardText.empty());

    const platform::ProcessorInfo processor = platform::ReadProcessorInfo(sources.root);
    facts.processorName = processor.name;
    facts.processorMHz = processor.megahertz;
    // The text is built from the same name and clock as the two fields above, so a change to
    // either value has to reach all three.
    facts.processorText = FormatProcessorText(processor.name, processor.megahertz);
    facts.processorCount = processor.count;
    return facts;
}

}  // namespace zentra::check
