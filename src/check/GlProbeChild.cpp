#include "check/GlProbeChild.h"

#include "check/CurrentGlString.h"
#include "check/EglDeviceChoice.h"
#include "check/GlProbeRecords.h"
#include "check/GraphicsDevices.h"
#include "pixelformat/PixelFormatRule.h"
#include "platform/DriverCallGuard.h"
#include "platform/EglOffscreenContext.h"
#include "platform/ExtensionList.h"
#include "platform/X11DisplayOpen.h"
#include "platform/GlxPixelFormats.h"
#include "platform/GlxWindowTarget.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace zentra::check {

namespace {

// Adapter memory and PCI ids from the current context's driver.
void ReadAdapterFacts(GlProbeFacts* facts) {
    Display* display = glXGetCurrentDisplay();
    if (display != nullptr &&
        platform::ExtensionListHas(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_query_renderer")) {
        using QueryCurrent = Bool (*)(int, unsigned int*);
        auto query = reinterpret_cast<QueryCurrent>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
        if (query != nullptr) {
            unsigned int value[1] = {0};
            if (query(GLX_RENDERER_VIDEO_MEMORY_MESA, value) && value[0] != 0) {
                facts->adapterMemoryBytes = std::uint64_t{value[0]} * 1048576u;
            }
            // Mesa says 0xFFFFFFFF when the renderer is not a PCI device (software rasterizers).
            if (query(GLX_RENDERER_VENDOR_ID_MESA, value) && value[0] <= 0xFFFF) {
                facts->pciVendorId = value[0];
            }
            if (query(GLX_RENDERER_DEVICE_ID_MESA, value) && value[0] <= 0xFFFF) {
                facts->pciDeviceId = value[0];
            }
            return;
        }
    }
    constexpr GLenum kDedicatedVideoMemoryNvx = 0x9047;  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, in KiB
    if (platform::ExtensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(kDedicatedVideoMemoryNvx, &kib);
        if (glGetError() == GL_NO_ERROR && kib > 0) {
            facts->adapterMemoryBytes = static_cast<std::uint64_t>(kib) * 1024u;
        }
    }
}

// The EGL config in the words of a pixel-format descriptor: colour and depth bits, no double
// buffer (a pbuffer or no surface), OpenGL, and the generic flag for a software rasterizer.
PixelFormatDescriptor DescribeEglConfig(const platform::EglConfigFacts& config, bool software) {
    PixelFormatDescriptor d;
    d.nSize = sizeof(PixelFormatDescriptor);
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL | (software ? PFD_GENERIC_FORMAT : 0u);
    d.iPixelType = PFD_TYPE_RGBA;
    auto bits = [](int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); };
    d.cColorBits = bits(config.bufferBits);
    d.cRedBits = bits(config.red);
    d.cGreenBits = bits(config.green);
    d.cBlueBits = bits(config.blue);
    d.cAlphaBits = bits(config.alpha);
    d.cDepthBits = bits(config.depth);
    d.cStencilBits = bits(config.stencil);
    return d;
}

// The probe without an X display: the first EGL device or platform (in the order of
// OrderEglCandidates) that gives a current desktop OpenGL context. When none does, the failure
// is the one of the preferred candidate.
// `factsReady` is called once with the facts before the context is taken down.
void ProbeThroughEgl(GlProbeFacts* facts, const std::function<void(const GlProbeFacts&)>& factsReady) {
    facts->source = GlSource::kEgl;
    const platform::EglPlatforms platforms = platform::ReadEglPlatforms();
    const platform::EglDeviceList devices = platform::ListEglDevices(platforms);
    const std::vector<EglCandidate> candidates =
        OrderEglCandidates(devices.descriptions, platforms.platformDevice, platforms.surfaceless);
    if (candidates.empty()) {
        facts->failure = GlProbeFailure::kNoEgl;
        factsReady(*facts);
        return;
    }
    std::optional<GlProbeFailure> firstFailure;
    for (const EglCandidate& candidate : candidates) {
        platform::EglOffscreenContext context;
        const platform::EglOffscreenContext::Result result =
            context.Open(candidate.surfaceless ? nullptr : devices.handles[candidate.device]);
        if (result != platform::EglOffscreenContext::Result::kOk) {
            GlProbeFailure failure = GlProbeFailure::kNoEgl;
            switch (result) {
            case platform::EglOffscreenContext::Result::kNoConfig: failure = GlProbeFailure::kNoPixelFormat; break;
            case platform::EglOffscreenContext::Result::kNoContext: failure = GlProbeFailure::kNoContext; break;
            case platform::EglOffscreenContext::Result::kDriverFault: failure = GlProbeFailure::kDriverFault; break;
            default: break;
            }
            if (!firstFailure) {
                firstFailure = failure;
            }
            if (platform::DriverFaulted()) {
                break;  // a driver that faulted is not trusted with the next candidate either
            }
            continue;
        }
        facts->failure = GlProbeFailure::kNone;
        facts->vendor = CurrentGlString(GL_VENDOR);
        facts->renderer = CurrentGlString(GL_RENDERER);
        facts->version = CurrentGlString(GL_VERSION);
        const platform::EglConfigFacts& config = context.Config();
        facts->currentFormat = config.number;
        facts->formatCount = config.count;
        facts->descriptor = DescribeEglConfig(config, facts->renderer && IsMesaSoftwareRenderer(*facts->renderer));
        facts->eglDevice = EglCandidateName(candidate, devices.descriptions);
        if (!candidate.surfaceless) {
            if (const std::optional<std::string> node = EglDeviceNode(devices.descriptions[candidate.device])) {
                if (const std::optional<platform::PciIds> ids = platform::DrmNodePciIds("/", *node)) {
                    facts->pciVendorId = ids->vendor;
                    facts->pciDeviceId = ids->device;
                }
            }
        }
        ReadAdapterFacts(facts);
        context.ReleaseCurrent();
        factsReady(*facts);
        return;
    }
    facts->failure = firstFailure.value_or(GlProbeFailure::kNoEgl);
    factsReady(*facts);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

GlProbeFacts ProbeInThisProcess(int pixelFormatIndex, const std::function<void(bool)>& windowReady,
                                const std::function<void(const GlProbeFacts&)>& factsReady) {
    GlProbeFacts facts;
    // The probe window needs an X display; OpenGL is another matter (a display without GLX only
    // leaves the GL facts out). Without a display the facts come from EGL.
    Display* display = platform::OpenX11Display();
    facts.windowReady = display != nullptr;
    if (windowReady) {
        windowReady(facts.windowReady);
    }
    if (display == nullptr) {
        ProbeThroughEgl(&facts, [&](const GlProbeFacts& ready) {
            if (factsReady) {
                factsReady(ready);
            }
        });
        return facts;
    }
    struct CloseDisplay {
        Display* display;
        ~CloseDisplay() { XCloseDisplay(display); }
    } closeDisplay{display};
    int glxError = 0;
    int glxEvent = 0;
    if (!glXQueryExtension(display, &glxError, &glxEvent)) {
        facts.failure = GlProbeFailure::kNoGlx;
        return facts;
    }
    // The display driver's formats and, on a hardware display, the software rasterizer's after them.
    std::unique_ptr<platform::GlxPixelFormats> formats =
        platform::GlxPixelFormats::Attach(display, DefaultScreen(display));
    if (!formats) {
        facts.failure = GlProbeFailure::kNoPixelFormat;
        return facts;
    }
    platform::GlxWindowTarget target(*formats);
    PixelFormatRequest request;
    request.flags = ZC_REQUESTED_FLAGS;
    request.targetIsWindow = true;
    request.storedIndex = pixelFormatIndex;
    int tried = 0;
    const bool set = ChooseAndSetPixelFormat(formats->Descriptors(), request,
                                             [&](int number, const PixelFormatDescriptor&) {
                                                 tried = number;
                                                 return target.SetPixelFormat(number);
                                             });
    if (!set) {
        facts.failure = tried > 0 ? GlProbeFailure::kPixelFormatNotSet : GlProbeFailure::kNoPixelFormat;
        facts.failureDetail = tried;
        if (platform::DriverFaulted()) {
            facts.failure = GlProbeFailure::kDriverFault;  // not the format's fault
            facts.failureDetail = 0;
        }
        return facts;
    }
    if (!target.MakeCurrent()) {
        facts.failure = platform::DriverFaulted() ? GlProbeFailure::kDriverFault : GlProbeFailure::kNoContext;
        return facts;
    }
    facts.vendor = CurrentGlString(GL_VENDOR);
    facts.renderer = CurrentGlString(GL_RENDERER);
    facts.version = CurrentGlString(GL_VERSION);
    // The current context's format, described; the count is the highest format number.
    facts.currentFormat = target.GetPixelFormat();
    facts.formatCount = formats->Count();
    facts.descriptor = formats->Format(facts.currentFormat)->descriptor;
    ReadAdapterFacts(&facts);
    target.ReleaseCurrent();
    return facts;
}

int RunGlProbeChild(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        return 2;
    }
    auto parse = [](std::string_view argument, int* value) {
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), *value);
        return !argument.empty() && error == std::errc() && end == argument.data() + argument.size();
    };
    int index = 0;
    int out = STDOUT_FILENO;  // run by hand, the records go to standard output
    if (!parse(argv[1], &index) || (argc == 3 && (!parse(argv[2], &out) || out < 0))) {
        return 2;
    }
    // A process the driver starts does not get the records' pipe.
    if (out > STDERR_FILENO && fcntl(out, F_SETFD, FD_CLOEXEC) != 0) {
        return 1;
    }
    // The reader may give up on us; a closed pipe must end the writes, not the process by signal.
    std::signal(SIGPIPE, SIG_IGN);
    bool writeFailed = false;
    bool written = false;
    auto writeFacts = [&](const GlProbeFacts& facts) {
        writeFailed = !WriteAll(out, FormatGlProbeFactRecords(facts)) || writeFailed;
        written = true;
    };
    // The EGL path hands its facts over before it takes its context down, so that the program
    // does not wait for the driver's clean-up.
    const GlProbeFacts facts = ProbeInThisProcess(
        index,
        [&](bool ready) {
            writeFailed = !WriteAll(out, FormatGlProbeWindowRecord(ready) +
                                                       FormatGlProbeSourceRecord(ready ? GlSource::kGlx : GlSource::kEgl)) ||
                          writeFailed;
        },
        writeFacts);
    if (!written) {
        writeFacts(facts);
    }
    return writeFailed ? 1 : 0;
}

}  // namespace zentra::check
