#pragma once

#include "platform/EglDeviceDescription.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zentra::check {

// One way to reach OpenGL through EGL without a display: an EGL device of the list, or Mesa's
// surfaceless platform (which picks its device itself).
struct EglCandidate {
    bool surfaceless = false;
    std::size_t device = 0;  // index into the device list, when not surfaceless
    bool operator==(const EglCandidate& other) const {
        return surfaceless == other.surfaceless && (surfaceless || device == other.device);
    }
};

// The order in which the probe tries to make its context, best first: hardware devices with a
// render node (the GPU a program would draw on), then hardware devices EGL describes without one,
// then the surfaceless platform, then software devices (Mesa's rasterizer on the device
// platform). Devices are only candidates with the device platform; within a rank EGL's order
// stays. Empty when nothing is available.
std::vector<EglCandidate> OrderEglCandidates(const std::vector<platform::EglDeviceDescription>& devices,
                                             bool platformDevice, bool surfaceless);

// The device file that names an EGL device: its render node, else its primary node; nullopt when
// EGL gives neither.
std::optional<std::string> EglDeviceNode(const platform::EglDeviceDescription& device);

// How the report and the benchmark name a candidate: "surfaceless", the device's render node (else
// its primary node), or "software" / "device" when EGL names no node.
std::string EglCandidateName(const EglCandidate& candidate, const std::vector<platform::EglDeviceDescription>& devices);

// The candidates for a second context on Mesa's software rasterizer beside one on `tested`: the
// software devices that are not `tested`, then the surfaceless platform unless `tested` is it. Each
// is an EGL display of its own, so that the rasterizer chosen while it is set up is its own.
std::vector<EglCandidate> SoftwareEglCandidates(const std::vector<platform::EglDeviceDescription>& devices,
                                                bool platformDevice, bool surfaceless, const EglCandidate& tested);

}  // namespace zentra::check
