#pragma once

#include "check/GlProbe.h"
#include "check/GraphicsDevices.h"
#include "platform/DmiInfo.h"
#include "platform/MonitorInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentra::check {

// Everything the check report prints, gathered once per build. FormatCheckReport turns it into the
// text without looking at the machine, so every case of the grading can be written down as a record.
struct CheckFacts {
    GlProbeFacts gl;  // GL strings and the pixel format of the probe

    // Operating system. isWindows selects the Windows grading of the OS line and the composition
    // note on the OS name line; on any other system the OS is graded "not verified".
    bool isWindows = false;
    std::string osName;
    std::string osDetail;
    unsigned osMajor = 0;
    unsigned osMinor = 0;
    bool compositionOn = false;  // only meaningful on Windows 6.x

    // Memory in megabytes (see MemoryFigures.h for how bytes become these): 0 when unknown.
    std::uint64_t totalPhysicalMB = 0;
    std::uint64_t availablePhysicalMB = 0;
    std::uint64_t usedVirtualMB = 0;
    std::uint64_t availableVirtualMB = 0;

    // Hardware inventory sections, ready formatted (possibly empty), and the adapter memory in
    // megabytes from the video section (-1 when it has none).
    std::string videoText;
    int graphicsMemoryMB = -1;
    std::string boardText;
    std::string biosText;

    // Every PCI display device with its own facts; the one that renders is marked. Empty without
    // a PCI display device.
    std::vector<GraphicsDevice> gpus;
    bool pciListed = false;  // the PCI devices could be listed at all

    // The X screen, when a display is open: the size in pixels of the monitor the report names
    // (the primary one; the screen's when RandR lists none), depth in bits, whether a compositing
    // manager runs, the X screen's own size (it spans every monitor) and the monitors.
    struct Screen {
        int width = 0;
        int height = 0;
        int depth = 0;
        bool composition = false;
        int screenWidth = 0;
        int screenHeight = 0;
        std::vector<platform::MonitorInfo> monitors;
    };
    std::optional<Screen> screen;

    // Board and firmware as read (the texts above are formatted from them).
    std::optional<platform::DmiInfo> dmi;

    // The processor's name and rated clock as read (processorText is formatted from them).
    std::optional<std::string> processorName;
    std::optional<int> processorMHz;

    // "名称: ..." and/or "クロック: ..." lines, empty when nothing is known; logical processor count.
    std::string processorText;
    unsigned processorCount = 0;

    // The stored pixel-format choice (-1 automatic, -2 prefer generic, 0 automatic, 1.. format number).
    int pixelFormatIndex = -1;
};

}  // namespace zentra::check
