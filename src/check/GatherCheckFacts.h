#pragma once

#include "check/CheckFacts.h"
#include "check/GlProbe.h"

#include <optional>
#include <string>

namespace zentra::check {

// Where the non-GL facts of a report come from.
struct CheckSources {
    std::string root = "/";  // every file (/proc, /sys, /etc, /usr/lib) is read below this directory
    std::string pciIdsPath;  // the PCI id database; empty: libpci's own
    std::optional<std::string> screenMode;  // the reported monitor's mode, when a display is open
    std::optional<CheckFacts::Screen> screen;  // the same screen's figures and monitors
};

// Gathers every fact of the report on this Linux system (the GL facts come from the caller's
// probe): OS names from os-release and the kernel, memory, the three hardware sections, the
// processor. Missing or malformed sources leave their facts empty; nothing here fails.
CheckFacts GatherCheckFacts(const CheckSources& sources, int pixelFormatIndex, const GlProbeFacts& gl);

// The same in two steps, so that the facts that do not need the probe can be gathered while it
// runs: everything but the GL facts, then the probe's facts and what depends on them (which device
// renders, its memory, the video-controller section).
CheckFacts GatherSystemFacts(const CheckSources& sources, int pixelFormatIndex);
void AddGlFacts(CheckFacts& facts, const CheckSources& sources, const GlProbeFacts& gl);

// The file-system root the report reads /proc, /sys and /etc below: "/", or - only in builds with
// the tests - for the tests of the whole program the directory ZENTRA_CHECKER_TEST_SYSROOT names
// (a fixture tree of a simulated machine). With such a root, the PCI id database is the tree's
// usr/share/misc/pci.ids when it has one.
CheckSources ThisMachineSources();

}  // namespace zentra::check
