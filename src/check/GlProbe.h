#pragma once

#include "platform/PixelFormatDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zentra::check {

// Why a probe has no GL facts.
enum class GlProbeFailure {
    kNone,
    kHelperMissing,      // the helper program is not installed
    kTimedOut,           // the helper took longer than the time limit
    kSignal,             // the helper ended with signal `failureDetail`
    kHelperFailed,       // the helper ended with status `failureDetail`, or (0) its output was not sound
    kNoGlx,              // the display has no GLX
    kNoPixelFormat,      // no format of the display can draw to a window with OpenGL
    kPixelFormatNotSet,  // format `failureDetail` could not be set on the probe window
    kNoContext,          // no OpenGL context could be created or made current
    kDriverFault,        // the driver faulted or hung while the probe set up its context
    kNoEgl,              // without a display: EGL offers no device or platform that gives OpenGL
};

// Where the OpenGL facts come from: the X display's GLX, or EGL without any display.
enum class GlSource { kGlx, kEgl };

// What the report's OpenGL probe learned: the three GL strings of the probe context, the pixel
// format it got, and what the GL driver says of its adapter's memory.
struct GlProbeFacts {
    // False when no probe window could be prepared at all (no X display): the report stays empty,
    // unless the probe went through EGL instead.
    bool windowReady = false;
    GlSource source = GlSource::kGlx;
    // With EGL: the device the context was made on (its DRM node), or "surfaceless".
    std::string eglDevice;
    std::optional<std::string> vendor;
    std::optional<std::string> renderer;
    std::optional<std::string> version;
    // With GLX the display's pixel formats; with EGL the EGL configs of the display it initialized.
    int currentFormat = 0;  // number of the format in use, 1..formatCount; 0 when none
    int formatCount = 0;    // number of formats of the display
    PixelFormatDescriptor descriptor;  // description of currentFormat
    // Video memory as the GL driver reports it, with the PCI ids of the device it runs on
    // (0 when the driver does not say), so the inventory can match it to a PCI display device.
    std::optional<std::uint64_t> adapterMemoryBytes;
    unsigned pciVendorId = 0;
    unsigned pciDeviceId = 0;
    // Why the GL strings are missing, when the probe knows.
    GlProbeFailure failure = GlProbeFailure::kNone;
    int failureDetail = 0;
};

// Opens the probe with the pixel format the selection rule picks for the stored index, reads the
// facts and closes it again, leaving no GL context current. Without an X display the probe makes
// its context through EGL instead (the stored index does not apply there). A driver that crashes or hangs during
// the probe costs only the GL facts.
GlProbeFacts RunGlProbe(int pixelFormatIndex);

// The probe's time limit in seconds (the report names it when a probe runs out of time).
constexpr int kGlProbeTimeLimitSeconds = 10;

}  // namespace zentra::check
