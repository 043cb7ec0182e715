#include "check/GatherCheckFacts.h"

#include "check/CheckReportFormat.h"
#include "check/HardwareInventory.h"
#include "check/LinuxOsNames.h"
#include "check/MemoryFigures.h"
#include "platform/KernelIdentity.h"
#include "platform/MemoryInfo.h"
#include "platform/OsRelease.h"
#include "platform/ProcessorInfo.h"

namespace zentra::check {

CheckFacts GatherCheckFacts(const CheckSources& sources, int pixelFormatIndex, const GlProbeFacts& gl) {
    CheckFacts facts;
    facts.gl = gl;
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
    if (memory.totalVirtual && memory.usedVirtual && *memory.totalVirtual > *memory.usedVirtual) {
        bytes.totalVirtual = *memory.totalVirtual;
        bytes.availableVirtual = *memory.totalVirtual - *memory.usedVirtual;
    }
    const MemoryFigures figures = ToMemoryFigures(bytes);
    facts.totalPhysicalMB = figures.totalPhysicalMB;
    facts.availablePhysicalMB = figures.availablePhysicalMB;
    facts.usedVirtualMB = figures.usedVirtualMB;
    facts.availableVirtualMB = figures.availableVirtualMB;

    // Hardware sections: the BIOS lines continue the board section when it has lines.
    InventorySources inventory;
    inventory.root = sources.root;
    inventory.pciIdsPath = sources.pciIdsPath;
    inventory.gl = &gl;
    inventory.screenMode = sources.screenMode;
    facts.graphicsMemoryMB = -1;
    ReadWmiSection(WMI_VIDEO_CONTROLLER, facts.videoText, &facts.graphicsMemoryMB, true, inventory);
    ReadWmiSection(WMI_BASE_BOARD, facts.boardText, nullptr, true, inventory);
    ReadWmiSection(WMI_BIOS, facts.biosText, nullptr, facts.boardText.empty(), inventory);

    const platform::ProcessorInfo processor = platform::ReadProcessorInfo(sources.root);
    facts.processorText = FormatProcessorText(processor.name, processor.megahertz);
    facts.processorCount = processor.count;
    return facts;
}

}  // namespace zentra::check
