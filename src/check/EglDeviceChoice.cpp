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
    addDevices([](const platform::EglDeviceDescription& d) { return !d.software && d.renderNode.has_value(); });
    addDevices([](const platform::EglDeviceDescription& d) { return !d.software && !d.renderNode.has_value(); });
    if (surfaceless) {
        order.push_back(EglCandidate{true, 0});
    }
    addDevices([](const platform::EglDeviceDescription& d) { return d.software; });
    return order;
}

}  // namespace zentra::check
