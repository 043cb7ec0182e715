// Which EGL device the probe tries first without a display, over simulated device lists.
#include "check/EglDeviceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentra::check {
namespace {

using platform::EglDeviceDescription;

// A null node leaves that field as default-constructed, which stands for a driver that does not
// report it. The software flag is not touched, so the device counts as hardware.
EglDeviceDescription Gpu(const char* renderNode, const char* primaryNode = nullptr) {
    EglDeviceDescription d;
    if (renderNode != nullptr) d.renderNode = renderNode;
    if (primaryNode != nullptr) d.primaryNode = primaryNode;
    return d;
}

// Carries no node, so only the flag tells it apart from Gpu(nullptr).
EglDeviceDescription Software() {
    EglDeviceDescription d;
    d.software = true;
    return d;
}

// The index is a filler, as surfaceless refers to no device; the ordering test skips it when
// comparing.
constexpr EglCandidate kSurfaceless{true, 0};
// The index is the position in the list as EGL gave it, not the rank after ordering: in
// {Software(), Gpu(...)} the GPU is Device(1).
constexpr EglCandidate Device(std::size_t i) { return EglCandidate{false, i}; }

// The expected order is hardware with a render node, hardware without one, surfaceless, then
// software, with EGL's order kept inside a group. A platform that is not available drops its
// candidates: without platformDevice no device appears, without surfaceless that entry is missing.
TEST(EglDeviceChoice, HardwareWithARenderNodeFirstSoftwareLast) {
    const struct {
        const char* name;
        std::vector<EglDeviceDescription> devices;
        bool platformDevice;
        bool surfaceless;
        std::vector<EglCandidate> expected;
    } cases[] = {
        {"this machine: Mesa's software device only", {Software()}, true, true, {kSurfaceless, Device(0)}},
        {"a GPU with a render node before the software device",
         {Software(), Gpu("/dev/dri/renderD128", "/dev/dri/card0")}, true, true,
         {Device(1), kSurfaceless, Device(0)}},
        {"two GPUs keep EGL's order", {Gpu("/dev/dri/renderD128"), Gpu("/dev/dri/renderD129"), Software()}, true, true,
         {Device(0), Device(1), kSurfaceless, Device(2)}},
        {"a GPU without a render node after those with one (a driver without EGL_EXT_device_drm)",
         {Gpu(nullptr), Gpu("/dev/dri/renderD128")}, true, false, {Device(1), Device(0)}},
        {"a GPU known only by its primary node still counts as hardware without a render node",
         {Gpu(nullptr, "/dev/dri/card1"), Software()}, true, true, {Device(0), kSurfaceless, Device(1)}},
        {"without the device platform, devices cannot be used", {Gpu("/dev/dri/renderD128"), Software()}, false, true,
         {kSurfaceless}},
        {"NVIDIA's EGL: devices, no surfaceless platform", {Gpu("/dev/dri/renderD128")}, true, false, {Device(0)}},
        {"no devices, surfaceless only", {}, false, true, {kSurfaceless}},
        {"nothing at all", {}, false, false, {}},
        {"devices listed but neither platform", {Gpu("/dev/dri/renderD128")}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EglCandidate> got = OrderEglCandidates(c.devices, c.platformDevice, c.surfaceless);
        // Fatal, because the loop indexes both lists by the size of the result.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].surfaceless, c.expected[i].surfaceless) << "position " << i;
            if (!got[i].surfaceless) {
                EXPECT_EQ(got[i].device, c.expected[i].device) << "position " << i;
            }
        }
    }
}

// The benchmark's reference context without a display: Mesa's software rasterizer on an EGL display
// other than the one under test.
TEST(EglDeviceChoice, TheSoftwareReferenceIsAnotherDisplay) {
    // Software devices come first and surfaceless second, leaving out the candidate under test,
    // and hardware is not offered. With one GPU and surfaceless under test nothing remains, so the
    // result is empty and no substitute is given.
    const struct {
        const char* name;
        std::vector<EglDeviceDescription> devices;
        bool platformDevice;
        bool surfaceless;
        EglCandidate tested;
        std::vector<EglCandidate> expected;
    } cases[] = {
        {"this machine: surfaceless under test, the software device for the reference", {Software()}, true, true,
         kSurfaceless, {Device(0)}},
        {"a GPU under test: the software device, then surfaceless",
         {Gpu("/dev/dri/renderD128"), Software()}, true, true, Device(0), {Device(1), kSurfaceless}},
        {"the software device under test: surfaceless", {Software()}, true, true, Device(0), {kSurfaceless}},
        {"surfaceless under test and no software device: none", {Gpu("/dev/dri/renderD128")}, true, true,
         kSurfaceless, {}},
        {"no device platform: only surfaceless, when it is not under test", {Software()}, false, true, Device(0),
         {kSurfaceless}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EglCandidate> got = SoftwareEglCandidates(c.devices, c.platformDevice, c.surfaceless, c.tested);
        // Compares the whole lists, so the order counts as well: with a GPU under test,
        // surfaceless before the software device would fail.
        EXPECT_EQ(got, c.expected);
    }
}

// The render node wins over the primary node, so Device(0), which has both, is named by
// renderD128. Without either node the software flag decides between "software" and "device".
TEST(EglDeviceChoice, CandidatesAreNamedByTheirNode) {
    // The Device(i) values below index this list, so reordering it changes which name each line
    // expects.
    const std::vector<EglDeviceDescription> devices = {Gpu("/dev/dri/renderD128", "/dev/dri/card0"),
                                                       Gpu(nullptr, "/dev/dri/card1"), Gpu(nullptr), Software()};
    EXPECT_EQ(EglCandidateName(kSurfaceless, devices), "surfaceless");
    EXPECT_EQ(EglCandidateName(Device(0), devices), "/dev/dri/renderD128");
    EXPECT_EQ(EglCandidateName(Device(1), devices), "/dev/dri/card1");
    EXPECT_EQ(EglCandidateName(Device(2), devices), "device");
    EXPECT_EQ(EglCandidateName(Device(3), devices), "software");
}

}  // namespace
}  // namespace zentra::check
