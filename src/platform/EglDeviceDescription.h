#pragma once

#include <optional>
#include <string>

namespace zentra::platform {

// What EGL says of one of its devices (EGL_EXT_device_enumeration), as plain values, so that the
// choice between devices can be made and tested without EGL.
struct EglDeviceDescription {
    std::optional<std::string> renderNode;   // EGL_DRM_RENDER_NODE_FILE_EXT, "/dev/dri/renderD128"
    std::optional<std::string> primaryNode;  // EGL_DRM_DEVICE_FILE_EXT, "/dev/dri/card0"
    bool software = false;                   // EGL_MESA_device_software: Mesa's software rasterizer
};

}  // namespace zentra::platform
