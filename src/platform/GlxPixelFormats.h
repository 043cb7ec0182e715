#pragma once

#include "platform/DriverConnections.h"
#include "platform/PixelFormatDescriptor.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace zentra::platform {

// One entry of a display's numbered pixel-format list.
struct GlxFormat {
    PixelFormatDescriptor descriptor;
    int fbconfigId = 0;               // GLX_FBCONFIG_ID (what wxGLCanvas takes as GLX_FBCONFIG_ID)
    unsigned long visualId = 0;       // X visual of the config, 0 when it has none
    bool fromSoftwareConnection = false;  // served by the separate software-rasterizer connection
};

// When the formats of Mesa's software rasterizer are listed after the display driver's own.
enum class SoftwareFormats {
    kWhenAccelerated,  // only when the display's own driver is hardware-accelerated (the program's use)
    kAlways,            // also when the display's driver is itself a software rasterizer
    kNever,
};

// The pixel formats of one X screen, numbered 1..N.
//
// Numbering: the display driver's fbconfigs (glXGetFBConfigs on the screen) in ascending
// GLX_FBCONFIG_ID order, then - when listed - the software rasterizer's fbconfigs, again in
// ascending GLX_FBCONFIG_ID order. Config ids are assigned by the X server and do not change while
// it runs, so two enumerations (in this process or in another one) give the same numbers.
//
// Generic (software) formats: a format is generic when the renderer that serves it is not
// hardware-accelerated, as GLX_MESA_query_renderer's GLX_RENDERER_ACCELERATED_MESA tells for the
// connection's screen. A driver without that extension (not Mesa) is taken as hardware. The
// config caveat is not used: Mesa marks every config with accumulation buffers GLX_SLOW_CONFIG,
// hardware or not.
//
// The software formats come from a second X connection that first used GLX while
// LIBGL_ALWAYS_SOFTWARE=1 (and, through libglvnd, __GLX_VENDOR_LIBRARY_NAME=mesa) were set: Mesa
// picks its driver when a connection first uses GLX, so that connection gets the software
// rasterizer while the main one keeps the display's driver. It is the process's kept connection
// for that driver (DriverConnections.h), opened before other threads started; without it (asked
// for too late) no software formats are listed. Its formats are listed only when its renderer
// really is unaccelerated.
class GlxPixelFormats {
public:
    // Opens the named display (nullptr: $DISPLAY). nullptr when it cannot be opened or has no GLX.
    // The software formats are those of `softwareDriver`'s kept connection: Mesa's default software
    // rasterizer, or one by name (tests that need two known rasterizers).
    static std::unique_ptr<GlxPixelFormats> Open(const char* displayName = nullptr,
                                                 SoftwareFormats software = SoftwareFormats::kWhenAccelerated,
                                                 GlxDriver softwareDriver = GlxDriver::kSoftware);
    // Uses a connection opened elsewhere (e.g. the toolkit's); it is not closed here.
    static std::unique_ptr<GlxPixelFormats> Attach(Display* display, int screen,
                                                   SoftwareFormats software = SoftwareFormats::kWhenAccelerated,
                                                   GlxDriver softwareDriver = GlxDriver::kSoftware);
    ~GlxPixelFormats();
    GlxPixelFormats(const GlxPixelFormats&) = delete;
    GlxPixelFormats& operator=(const GlxPixelFormats&) = delete;

    Display* XDisplay() const { return m_main.display; }
    int Screen() const { return m_screen; }
    // Whether the display's own driver is hardware-accelerated.
    bool DisplayDriverAccelerated() const { return m_mainAccelerated; }

    int Count() const { return static_cast<int>(m_formats.size()); }
    const std::vector<GlxFormat>& Formats() const { return m_formats; }
    std::vector<PixelFormatDescriptor> Descriptors() const;
    // Format `number` (1..Count()), nullptr when there is no such format.
    const GlxFormat* Format(int number) const;
    // The connection whose GLX serves format `number` and the fbconfig there; nullptr when none.
    Display* ConnectionOf(int number) const;
    GLXFBConfig ConfigOf(int number) const;

private:
    struct Connection {
        Display* display = nullptr;
        bool owned = false;
        GLXFBConfig* configs = nullptr;  // from glXGetFBConfigs, freed with XFree
        int configCount = 0;
    };
    struct Entry {
        int connection = 0;  // 0 main, 1 software
        int configIndex = 0;
    };

    GlxPixelFormats() = default;
    bool Init(Display* display, bool owned, int screen, SoftwareFormats software, GlxDriver softwareDriver);
    void AddFormats(int connectionIndex, bool servedBySoftware);
    static void Release(Connection& connection);

    Connection m_main;
    Connection m_software;
    int m_screen = 0;
    bool m_mainAccelerated = false;
    std::vector<GlxFormat> m_formats;
    std::vector<Entry> m_entries;
};

// Whether the renderer GLX uses for `screen` of this connection is hardware-accelerated
// (GLX_MESA_query_renderer; true when the driver does not support the query).
bool GlxRendererAccelerated(Display* display, int screen);

}  // namespace zentra::platform
