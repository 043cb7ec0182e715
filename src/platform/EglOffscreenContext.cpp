/*
 * Opens a desktop OpenGL context through EGL alone and reads which devices EGL offers for it.
 * ReadEglPlatforms tells ListEglDevices whether devices can be enumerated, and a handle from that
 * list, or null for the surfaceless platform, goes to Initialize or Open. Open runs Initialize
 * first, then picks a config, makes the context and perhaps a pbuffer, and makes it current. The
 * EGL objects live in State, and MakeCurrent, ReleaseCurrent and the destructor decide from it
 * what there is to do. Once DriverFaulted() is true, those three make no further EGL call.
 */
#include "platform/EglOffscreenContext.h"

#include "platform/DriverCallGuard.h"
#include "platform/ExtensionList.h"
#include "platform/SystemFiles.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <link.h>

#include <charconv>
#include <string_view>
#include <cstdlib>

namespace zentra::platform {

namespace {

#ifndef EGL_DRM_RENDER_NODE_FILE_EXT
#define EGL_DRM_RENDER_NODE_FILE_EXT 0x3377
#endif

// Asks for one string of a device and copies it. A missing query function, a null answer and an
// empty string all give nullopt, so callers have one case for "not known".
std::optional<std::string> DeviceString(PFNEGLQUERYDEVICESTRINGEXTPROC query, EGLDeviceEXT device, EGLint name) {
    if (query == nullptr) {
        return std::nullopt;
    }
    const char* value = query(device, name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// Reads an id written as in sysfs: "0x1002" gives 4098. The prefix is required, and at least one
// digit after it.
std::optional<unsigned> ReadHexId(const std::string& path) {
    const std::optional<std::string> text = ReadValueFile(path);
    if (!text || text->size() < 3 || (*text)[0] != '0' || ((*text)[1] != 'x' && (*text)[1] != 'X')) {
        return std::nullopt;
    }
    unsigned value = 0;
    // std::from_chars takes no "0x" in base 16, so parsing starts behind the prefix.
    const char* begin = text->data() + 2;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(begin, end, value, 16);
    // The digits must reach the end of the text, so even a line feed left there makes the id
    // invalid. PCI ids have 16 bits, hence the upper bound.
    if (error != std::errc() || stop != end || value > 0xFFFF) {
        return std::nullopt;
    }
    return value;
}

// A query that fails counts as 0, which reads as "no bits" or "not supported" wherever the value
// is used.
EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    return eglGetConfigAttrib(display, config, name, &value) ? value : 0;
}

}  // namespace

EglPlatforms ReadEglPlatforms() {
    EglPlatforms platforms;
    // Without a display, EGL answers with its client extensions, those that hold before any
    // display exists. An EGL that does not support this query returns null, and all the flags then
    // stay false.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (client == nullptr) {
        return platforms;
    }
    // EGL_EXT_device_base is the older extension that includes enumeration, so either name will
    // do.
    platforms.deviceEnumeration = ExtensionListHas(client, "EGL_EXT_device_enumeration") ||
                                  ExtensionListHas(client, "EGL_EXT_device_base");
    platforms.platformDevice = ExtensionListHas(client, "EGL_EXT_platform_device");
    platforms.surfaceless = ExtensionListHas(client, "EGL_MESA_platform_surfaceless");
    return platforms;
}

EglDeviceList ListEglDevices(const EglPlatforms& platforms) {
    EglDeviceList list;
    if (!platforms.deviceEnumeration) {
        return list;
    }
    // Extension functions are looked up at run time. Only the enumeration function is
    // indispensable: without the string query the devices are still listed, with default
    // descriptions.
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (queryDevices == nullptr) {
        return list;
    }
    EGLint count = 0;
    // The first call only counts the devices, the second fills the array. The second may write
    // fewer than were counted, so the vector is cut to the count it reports.
    if (!queryDevices(0, nullptr, &count) || count <= 0) {
        return list;
    }
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    if (!queryDevices(count, devices.data(), &count)) {
        return list;
    }
    devices.resize(static_cast<std::size_t>(count));
    for (EGLDeviceEXT device : devices) {
        EglDeviceDescription description;
        const std::optional<std::string> extensions = DeviceString(queryString, device, EGL_EXTENSIONS);
        const char* text = extensions ? extensions->c_str() : "";
        description.software = ExtensionListHas(text, "EGL_MESA_device_software");
        // Each node name is asked for only when the device lists the extension that defines it;
        // otherwise the query would be an EGL error.
        if (ExtensionListHas(text, "EGL_EXT_device_drm")) {
            description.primaryNode = DeviceString(queryString, device, EGL_DRM_DEVICE_FILE_EXT);
        }
        if (ExtensionListHas(text, "EGL_EXT_device_drm_render_node")) {
            description.renderNode = DeviceString(queryString, device, EGL_DRM_RENDER_NODE_FILE_EXT);
        }
        // Both vectors grow together, so index i means the same device in each of them.
        list.handles.push_back(device);
        list.descriptions.push_back(description);
    }
    return list;
}

// Only the last part of the path is used: "/dev/dri/renderD128" is looked up as
// /sys/class/drm/renderD128/device below the root. A path without a slash is taken as the node
// name itself.
std::optional<PciIds> DrmNodePciIds(const std::string& root, const std::string& nodePath) {
    const std::size_t slash = nodePath.rfind('/');
    const std::string node = slash == std::string::npos ? nodePath : nodePath.substr(slash + 1);
    // A path ending in a slash leaves no name, and "." or ".." would lead to a directory other
    // than a node's.
    if (node.empty() || node == "." || node == "..") {
        return std::nullopt;
    }
    const std::string dir = UnderRoot(root, "/sys/class/drm/" + node + "/device");
    const std::optional<unsigned> vendor = ReadHexId(dir + "/vendor");
    const std::optional<unsigned> device = ReadHexId(dir + "/device");
    if (!vendor || !device) {
        return std::nullopt;
    }
    return PciIds{*vendor, *device};
}

namespace {

// Keeps every Mesa driver module that is loaded now (a name ending in "_dri.so") loaded until the
// process ends, by one more reference to it. eglTerminate unloads the driver once its last display
// goes; what the driver still holds then (its compiler's caches) is left in memory whose code is
// gone, and the leak checker of the sanitizer build can no longer tell that it is the driver's, not
// the program's. Taken once per process, after the first display was initialized.
void KeepLoadedDrivers() {
    static bool kept = false;
    if (kept) {
        return;
    }
    kept = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The suffix test needs a name longer than the suffix itself. The main program is
            // usually listed with an empty name and is passed over here.
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            constexpr std::string_view kSuffix = "_dri.so";
            if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix) {
                // RTLD_NOLOAD loads nothing new; it only adds a reference to a module that is
                // already there. Dropping the returned handle is what keeps that reference for
                // good.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);  // never closed
            }
            // Zero tells dl_iterate_phdr to go on to the next module.
            return 0;
        },
        nullptr);
}

}  // namespace

// The display is set only while it is initialized, and the context only once it was created. The
// surface stays EGL_NO_SURFACE for a config without pbuffers, which is a usable state and not a
// failure.
struct EglOffscreenContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool current = false;
};

EglOffscreenContext::EglOffscreenContext() : m_state(std::make_unique<State>()) {}

// The context is released first, because EGL puts off destroying a context or surface that is
// still current. The display goes last, since the other calls need it.
EglOffscreenContext::~EglOffscreenContext() {
    State& s = *m_state;
    if (s.display == EGL_NO_DISPLAY || DriverFaulted()) {
        return;  // a driver that faulted is not called again
    }
    ReleaseCurrent();
    GuardDriverCall([&] {
        if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
        if (s.context != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.context);
        eglTerminate(s.display);
    });
}

bool EglOffscreenContext::MakeCurrent() {
    State& s = *m_state;
    if (s.context == EGL_NO_CONTEXT || DriverFaulted()) {
        return false;
    }
    // Starts as EGL_FALSE so that a call cut short by a fault does not count as a success.
    EGLBoolean made = EGL_FALSE;
    GuardDriverCall([&] { made = eglMakeCurrent(s.display, s.surface, s.surface, s.context); });
    s.current = made == EGL_TRUE && !DriverFaulted();
    return s.current;
}

void EglOffscreenContext::ReleaseCurrent() {
    State& s = *m_state;
    if (s.current && !DriverFaulted()) {
        GuardDriverCall([&] { eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); });
    }
    // Cleared even when the driver faulted and was not called, so the object no longer takes its
    // context for current.
    s.current = false;
}

EglOffscreenContext::Result EglOffscreenContext::Initialize(void* device) {
    State& s = *m_state;
    // The device is not compared: once a display is initialized, a different `device` passed later
    // has no effect.
    if (s.display != EGL_NO_DISPLAY) {
        return Result::kOk;
    }
    const EGLenum platform = device != nullptr ? EGL_PLATFORM_DEVICE_EXT : EGL_PLATFORM_SURFACELESS_MESA;
    bool initialized = false;
    GuardDriverCall([&] {
        s.display = eglGetPlatformDisplay(platform, device != nullptr ? device : EGL_DEFAULT_DISPLAY, nullptr);
        if (s.display != EGL_NO_DISPLAY) {
            EGLint major = 0, minor = 0;
            initialized = eglInitialize(s.display, &major, &minor) == EGL_TRUE;
        }
    });
    if (!initialized) {
        // A display that did not initialize is forgotten, so the destructor does not terminate it
        // and a later call does not take it for ready.
        s.display = EGL_NO_DISPLAY;
        return DriverFaulted() ? Result::kDriverFault : Result::kNoDisplay;
    }
    // Has to follow eglInitialize, which is where the driver module gets loaded.
    KeepLoadedDrivers();
    return Result::kOk;
}

EglOffscreenContext::Result EglOffscreenContext::Open(void* device) {
    State& s = *m_state;
    // With a context already made, `device` is ignored and no config is chosen again.
    if (s.context != EGL_NO_CONTEXT) {
        return MakeCurrent() ? Result::kOk : DriverFaulted() ? Result::kDriverFault : Result::kNoContext;
    }
    if (const Result initialized = Initialize(device); initialized != Result::kOk) {
        return initialized;
    }
    // The bound API decides what kind of context eglCreateContext makes, and EGL's default is
    // OpenGL ES. So this must come before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return Result::kNoConfig;
    }

    // Every config that renders desktop OpenGL, preferring a pbuffer, then 8 bits a colour with
    // alpha, then the deepest depth buffer up to 24 bits: the nearest to a desktop's window formats.
    EGLint total = 0;
    // If the count cannot be read, total stays 0, the list stays empty and the result is
    // kNoConfig.
    eglGetConfigs(s.display, nullptr, 0, &total);
    std::vector<EGLConfig> all(static_cast<std::size_t>(total > 0 ? total : 0));
    if (total > 0) {
        eglGetConfigs(s.display, all.data(), total, &total);
        all.resize(static_cast<std::size_t>(total));
    }
    int bestScore = -1;
    std::size_t best = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if ((Attribute(s.display, all[i], EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) == 0) {
            continue;
        }
        const bool pbuffer = (Attribute(s.display, all[i], EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0;
        const bool rgb8 = Attribute(s.display, all[i], EGL_RED_SIZE) == 8 &&
                          Attribute(s.display, all[i], EGL_GREEN_SIZE) == 8 &&
                          Attribute(s.display, all[i], EGL_BLUE_SIZE) == 8;
        const EGLint depth = Attribute(s.display, all[i], EGL_DEPTH_SIZE);
        // Each weight exceeds the sum of those below it: 200 is more than 100 + 24, and 400 more
        // than 324. A pbuffer config with 8-bit colours, alpha and 32 bits of depth gets 400 + 200
        // + 100 + 24 = 724, the same as one with 24 bits.
        const int score = (pbuffer ? 400 : 0) + (rgb8 ? 200 : 0) +
                          (Attribute(s.display, all[i], EGL_ALPHA_SIZE) == 8 ? 100 : 0) + (depth > 24 ? 24 : depth);
        // Strictly greater, so among equal scores the config that EGL lists first wins. Any config
        // that renders OpenGL beats the initial -1.
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (bestScore < 0) {
        return Result::kNoConfig;
    }
    const EGLConfig config = all[best];
    // Counted from 1: index 0 in EGL's list is reported as number 1.
    m_config.number = static_cast<int>(best) + 1;
    m_config.count = static_cast<int>(all.size());
    m_config.bufferBits = Attribute(s.display, config, EGL_BUFFER_SIZE);
    m_config.red = Attribute(s.display, config, EGL_RED_SIZE);
    m_config.green = Attribute(s.display, config, EGL_GREEN_SIZE);
    m_config.blue = Attribute(s.display, config, EGL_BLUE_SIZE);
    m_config.alpha = Attribute(s.display, config, EGL_ALPHA_SIZE);
    m_config.depth = Attribute(s.display, config, EGL_DEPTH_SIZE);
    m_config.stencil = Attribute(s.display, config, EGL_STENCIL_SIZE);
    m_config.pbuffer = (Attribute(s.display, config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0;

    // A compatibility context: the program draws with the fixed-function pipeline.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    GuardDriverCall([&] { s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttributes); });
    // The fault is tested before the handle, so that a crashed driver is reported as kDriverFault
    // and not as kNoContext.
    if (DriverFaulted()) {
        return Result::kDriverFault;
    }
    if (s.context == EGL_NO_CONTEXT) {
        return Result::kNoContext;
    }
    // Without pbuffer support the surface is left at EGL_NO_SURFACE, and the context is made
    // current with no surface. A driver that refuses this gives kNoContext below.
    if (m_config.pbuffer) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        GuardDriverCall([&] { s.surface = eglCreatePbufferSurface(s.display, config, size); });
        if (DriverFaulted()) {
            return Result::kDriverFault;
        }
        if (s.surface == EGL_NO_SURFACE) {
            return Result::kNoContext;
        }
    }
    EGLBoolean made = EGL_FALSE;
    GuardDriverCall([&] { made = eglMakeCurrent(s.display, s.surface, s.surface, s.context); });
    if (DriverFaulted()) {
        return Result::kDriverFault;
    }
    if (!made) {
        return Result::kNoContext;
    }
    s.current = true;
    return Result::kOk;
}

}  // namespace zentra::platform
