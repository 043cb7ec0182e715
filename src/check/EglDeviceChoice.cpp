/*
 * Ranks the ways to an offscreen OpenGL context and names them, working on device descriptions
 * alone without calling EGL. A candidate carries an index into the caller's device list, so the
 * same list in the same order has to be used when the candidate is named. The ranking walks the
 * list once per rank, which keeps the list's order within a rank.
 */
#include "check/EglDeviceChoice.h"

namespace zentra::check {

std::vector<EglCandidate> OrderEglCandidates(const std::vector<platform::EglDeviceDescription>& devices,
                                             bool platformDevice, bool surfaceless) {
    std::vector<EglCandidate> order;
    auto addDevices = [&](auto&& wanted) {
        if (!platformDevice) {
            return;
        }
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (wanted(devices[i])) {
                order.push_back(EglCandidate{false, i});
            }
        }
    };
    // With a software device at 0, a GPU with a render node at 1, a GPU without one at 2 and
    // surfaceless available, the order is 1, 2, surfaceless, 0.
    addDevices([](const platform::EglDeviceDescription& d) { return !d.software && d.renderNode.has_value(); });
    addDevices([](const platform::EglDeviceDescription& d) { return !d.software && !d.renderNode.has_value(); });
    if (surfaceless) {
        order.push_back(EglCandidate{true, 0});
    }
    addDevices([](const platform::EglDeviceDescription& d) { return d.software; });
    return order;
}

std::optional<std::string> EglDeviceNode(const platform::EglDeviceDescription& device) {
    return device.renderNode ? device.renderNode : device.primaryNode;
}

std::string EglCandidateName(const EglCandidate& candidate, const std::vector<platform::EglDeviceDescription>& devices) {
    if (candidate.surfaceless) {
        return "surfaceless";
    }
    // An index beyond the list gets the generic name instead of an out-of-range read.
    if (candidate.device >= devices.size()) {
        return "device";
    }
    const platform::EglDeviceDescription& device = devices[candidate.device];
    return EglDeviceNode(device).value_or(device.software ? "software" : "device");
}

std::vector<EglCandidate> SoftwareEglCandidates(const std::vector<platform::EglDeviceDescription>& devices,
                                                bool platformDevice, bool surfaceless, const EglCandidate& tested) {
    std::vector<EglCandidate> order;
    if (platformDevice) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const EglCandidate candidate{false, i};
            // A surfaceless `tested` rules out no device, as the comparison looks at the flag
            // first: device 0 stays although both hold index 0.
            if (devices[i].software && !(candidate == tested)) {
                order.push_back(candidate);
            }
        }
    }
    if (surfaceless && !tested.surfaceless) {
        order.push_back(EglCandidate{true, 0});
    }
    return order;
}

}  // namespace zentra::check
