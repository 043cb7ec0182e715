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
    std::optional<std::string> screenMode;  // the X screen's mode, when a display is open
};

// Gathers every fact of the report on this Linux system (the GL facts come from the caller's
// probe): OS names from os-release and the kernel, memory, the three hardware sections, the
// processor. Missing or malformed sources leave their facts empty; nothing here fails.
CheckFacts GatherCheckFacts(const CheckSources& sources, int pixelFormatIndex, const GlProbeFacts& gl);

}  // namespace zentra::check
