/*
 * Matches what the OpenGL driver says about itself to the PCI display devices of the machine. The
 * GL strings are first checked for presence and for a software rasterizer, since neither case
 * points to a device. PCI ids from the driver then decide alone; only without them are the vendor
 * and model read out of the strings. Marking the rendering device and attributing memory write
 * different fields of the same device list, so they may run in either order.
 */
#include "check/GraphicsDevices.h"

#include <cctype>

namespace zentra::check {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Case-insensitive search for an ASCII word.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // Avoids a scan that cannot succeed. An empty `part` is found in any text.
    if (part.size() > text.size()) {
        return false;
    }
    // Folds only A to Z, so the result does not depend on the locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < part.size() && lower(text[i + k]) == lower(part[k])) {
            ++k;
        }
        if (k == part.size()) {
            return true;
        }
    }
    return false;
}

// "AMD" as a word of the renderer ("AMD Radeon RX 6800 (navi21, ...)", "Gallium 0.4 on AMD
// TAHITI"), not the letters inside another word.
bool NamesAmd(std::string_view renderer) {
    // Goes on after a hit inside a longer word, so a later standalone "AMD" still counts. "AMDGPU"
    // alone fails because a letter follows.
    for (std::size_t at = renderer.find("AMD"); at != std::string_view::npos; at = renderer.find("AMD", at + 1)) {
        // The cast is needed because std::isalnum is undefined for negative char values, which
        // non-ASCII bytes can have.
        const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(renderer[at - 1]));
        const bool endOk = at + 3 == renderer.size() || !std::isalnum(static_cast<unsigned char>(renderer[at + 3]));
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool GlStringsValid(const GlProbeFacts& gl) { return gl.vendor && gl.renderer && gl.version; }

bool IsMesaSoftwareRenderer(std::string_view renderer) {
    return Contains(renderer, "llvmpipe") || Contains(renderer, "softpipe") || Contains(renderer, "swrast") ||
           StartsWith(renderer, "Software Rasterizer");
}

// False also when a string is missing, so callers that need a hardware renderer check
// GlStringsValid as well.
bool IsSoftwareRenderer(const GlProbeFacts& gl) {
    if (!GlStringsValid(gl)) {
        return false;
    }
    return (*gl.vendor == "Microsoft Corporation" && *gl.renderer == "GDI Generic") ||
           IsMesaSoftwareRenderer(*gl.renderer);
}

bool IsAtiVendor(std::string_view vendor, std::string_view renderer) {
    if (StartsWith(vendor, "ATI") || vendor == "AMD" || vendor == "Advanced Micro Devices, Inc.") {
        return true;
    }
    return vendor == "X.Org" && (NamesAmd(renderer) || ContainsIgnoringCase(renderer, "radeon"));
}

// The first matching vendor wins, in the order NVIDIA, AMD, Intel. Software rasterizers are sorted
// out beforehand, so vendor "AMD" with an llvmpipe renderer gives 0.
unsigned GlVendorPciId(const GlProbeFacts& gl) {
    if (!GlStringsValid(gl) || IsSoftwareRenderer(gl)) {
        return 0;
    }
    const std::string_view vendor = *gl.vendor;
    const std::string_view renderer = *gl.renderer;
    if (StartsWith(vendor, "NVIDIA") || StartsWith(renderer, "NVIDIA")) {
        return kPciVendorNvidia;
    }
    // IsAtiVendor looks at the renderer only for vendor "X.Org". The two extra tests catch other
    // vendor strings, such as "Mesa" with "AMD Radeon RX 6800".
    if (IsAtiVendor(vendor, renderer) || NamesAmd(renderer) || ContainsIgnoringCase(renderer, "radeon")) {
        return kPciVendorAmd;
    }
    if (Contains(vendor, "Intel") || Contains(renderer, "Intel")) {
        return kPciVendorIntel;
    }
    return 0;
}

bool RendererNamesDevice(std::string_view renderer, std::string_view deviceName) {
    const std::size_t close = deviceName.rfind(']');
    const std::size_t open = close == std::string_view::npos ? std::string_view::npos : deviceName.rfind('[', close);
    // Also refuses empty brackets: an empty model would be found in every renderer string.
    if (open == std::string_view::npos || close <= open + 1) {
        return false;
    }
    return Contains(renderer, deviceName.substr(open + 1, close - open - 1));
}

std::optional<std::size_t> ChooseRenderingDevice(const std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl) {
    if (!GlStringsValid(gl) || IsSoftwareRenderer(gl)) {
        return std::nullopt;
    }
    // Ids that match no device end the search; the strings are not tried as a second guess. Of two
    // boards with equal ids the first is taken.
    if (gl.pciVendorId != 0) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].vendorId == gl.pciVendorId && devices[i].deviceId == gl.pciDeviceId) {
                return i;
            }
        }
        return std::nullopt;
    }
    const unsigned vendor = GlVendorPciId(gl);
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (vendor == 0 || devices[i].vendorId != vendor) {
            continue;
        }
        // A named device wins even after `first` is set. With NVIDIA boards at 1 and 2, a renderer
        // naming the second gives 2, and one naming neither gives 1.
        if (RendererNamesDevice(*gl.renderer, devices[i].name)) {
            return i;
        }
        if (!first) {
            first = i;
        }
    }
    return first;
}

void AttributeGlMemory(std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl) {
    if (!gl.adapterMemoryBytes) {
        return;
    }
    GraphicsDevice* owner = nullptr;
    if (gl.pciVendorId != 0) {
        for (GraphicsDevice& device : devices) {
            if (device.vendorId == gl.pciVendorId && device.deviceId == gl.pciDeviceId) {
                owner = &device;
                break;
            }
        }
    } else {
        std::vector<GraphicsDevice*> nvidia;
        for (GraphicsDevice& device : devices) {
            if (device.vendorId == kPciVendorNvidia) {
                nvidia.push_back(&device);
            }
        }
        // With several NVIDIA devices and none named by the renderer, the figure goes to no device
        // rather than to a guessed one.
        if (nvidia.size() == 1) {
            owner = nvidia.front();
        } else if (gl.renderer) {
            for (GraphicsDevice* device : nvidia) {
                if (RendererNamesDevice(*gl.renderer, device->name)) {
                    owner = device;
                    break;
                }
            }
        }
    }
    // A figure the device already has is kept.
    if (owner != nullptr && !owner->memoryBytes) {
        owner->memoryBytes = gl.adapterMemoryBytes;
    }
}

std::optional<std::size_t> MarkRenderingDevice(std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl) {
    if (devices.empty()) {
        return std::nullopt;
    }
    const std::optional<std::size_t> rendering = ChooseRenderingDevice(devices, gl);
    if (rendering) {
        devices[*rendering].renders = true;
        return rendering;
    }
    // Index 0 is only the device to describe. Its `renders` flag stays unset, so the index alone
    // does not say that OpenGL draws there.
    return std::size_t{0};
}

// Without a PCI display device the answer is false even under software drawing, as there is no
// device left idle.
bool DisplayDeviceUnused(bool softwareRasterizerDraws, std::size_t pciDisplayDevices) {
    return softwareRasterizerDraws && pciDisplayDevices > 0;
}

}  // namespace zentra::check
