#pragma once

#include "platform/EglDeviceDescription.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentra::platform {

// The EGL platforms this process's EGL offers without any window system.
struct EglPlatforms {
    bool deviceEnumeration = false;  // EGL_EXT_device_enumeration (and device queries)
    bool platformDevice = false;     // EGL_EXT_platform_device
    bool surfaceless = false;        // EGL_MESA_platform_surfaceless
};

// Reads the client extensions of EGL (loads the EGL vendor libraries).
EglPlatforms ReadEglPlatforms();

// The EGL devices in EGL's order, each with its description. Empty without device enumeration.
struct EglDeviceList {
    std::vector<void*> handles;  // EGLDeviceEXT
    std::vector<EglDeviceDescription> descriptions;
};
EglDeviceList ListEglDevices(const EglPlatforms& platforms);

// The PCI vendor and device ids of the device behind a DRM node ("/dev/dri/renderD128"), read from
// <root>/sys/class/drm/<node>/device/{vendor,device}; nothing when either is not there.
struct PciIds {
    unsigned vendor = 0;
    unsigned device = 0;
};
std::optional<PciIds> DrmNodePciIds(const std::string& root, const std::string& nodePath);

// The EGL config a context was made from, as far as EGL describes it.
struct EglConfigFacts {
    int number = 0;  // position in the display's list of configs, 1..count
    int count = 0;
    int bufferBits = 0;
    int red = 0, green = 0, blue = 0, alpha = 0;
    int depth = 0, stencil = 0;
    bool pbuffer = false;  // drawn into a pbuffer; otherwise surfaceless
};

// A desktop OpenGL (compatibility profile) context without a window system: on an EGL device
// (EGL_EXT_platform_device) or on Mesa's surfaceless platform, drawing into a 1x1 pbuffer where
// the config has one, else into no surface at all. Every driver call runs guarded
// (DriverCallGuard.h); a fault or hang of the driver shows as kDriverFault.
class EglOffscreenContext {
public:
    enum class Result { kOk, kNoDisplay, kNoConfig, kNoContext, kDriverFault };

    EglOffscreenContext();
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    // Initializes the display of `device` (an EGLDeviceEXT), or of the surfaceless platform when
    // it is null, without a context: Mesa chooses the display's driver here, from the environment,
    // and starts no thread yet. Nothing more when the display is initialized already.
    Result Initialize(void* device);
    // Initializes the display as above (unless done) and makes a context current on it; a context
    // made before is made current again.
    Result Open(void* device);
    const EglConfigFacts& Config() const { return m_config; }
    // Makes the opened context current again (on its pbuffer or on no surface); false when there
    // is none, the driver refuses or faulted.
    bool MakeCurrent();
    // Releases the context (it stays made); safe to call more than once.
    void ReleaseCurrent();

private:
    struct State;
    std::unique_ptr<State> m_state;
    EglConfigFacts m_config;
};

}  // namespace zentra::platform
