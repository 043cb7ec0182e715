// The report on this machine, on the virtual X display: real facts, real OpenGL.
#include "framework/CZentraChekerUtility.h"
#include "check/CheckReport.h"
#include "check/CheckReportFormat.h"
#include "check/GatherCheckFacts.h"
#include "platform/XScreenMode.h"

// GoogleTest before the X headers, whose None macro would clash with it.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zentra::check {
namespace {

// The three strings of a GL context made on this display the plain way: a double-buffered RGBA
// visual, a window, a context.
struct GlStrings {
    std::string vendor, renderer, version;
};

// Serves as the reference for the report's GL rows, because it asks the driver without going
// through BuildCheckReport. A step that fails skips the ones that depend on it, and what was
// already created is still released.
GlStrings ReadGlStringsDirectly() {
    GlStrings strings;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return strings;
    }
    // GLX_RGBA and GLX_DOUBLEBUFFER are flags that stand alone, while GLX_DEPTH_SIZE takes the
    // next entry as its minimum. None ends the list; without it glXChooseVisual would read past
    // the array.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual != nullptr) {
        XSetWindowAttributes wa{};
        // The chosen visual may differ from the root window's, and a window cannot inherit the
        // colormap of a parent with another visual, so it gets one made for its own.
        wa.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 16, 16, 0, visual->depth,
                                            InputOutput, visual->visual, CWColormap, &wa);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        // glGetString answers only while a context is current. The window is not mapped, since the
        // strings need a drawable but nothing visible.
        if (context != nullptr && glXMakeCurrent(display, window, context)) {
            // glGetString returns null on an error, and building a std::string from null is
            // undefined.
            auto text = [](GLenum name) {
                const auto* s = reinterpret_cast<const char*>(glGetString(name));
                return s != nullptr ? std::string(s) : std::string("<none>");
            };
            strings = {text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION)};
            // Released before the destroy, which would otherwise be put off for as long as the
            // context stays current. ReportNamesTheDisplaysOpenGl also expects no current context
            // at its end.
            glXMakeCurrent(display, None, nullptr);
        }
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        XDestroyWindow(display, window);
        XFreeColormap(display, wa.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return strings;
}

TEST(CheckReportLive, GatherersOnThisMachine) {
    // Only operating system, memory and processor facts are checked here, so the GL probe facts
    // are passed in default-constructed.
    const CheckFacts f = GatherCheckFacts(CheckSources{}, -1, GlProbeFacts{});
    EXPECT_FALSE(f.osName.empty());
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    // Searched for as substrings, so the wording around the kernel release and the machine name
    // stays free.
    EXPECT_NE(f.osDetail.find(names.release), std::string::npos) << f.osDetail;
    EXPECT_NE(f.osDetail.find(names.machine), std::string::npos) << f.osDetail;
    // Both factors are widened before the multiplication, so the byte count cannot overflow a
    // 32-bit long. For example 4194304 pages of 4096 bytes are 17179869184 bytes, which gives
    // 16384 MB.
    const std::uint64_t physicalMB =
        static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / 1048576;
    EXPECT_GT(f.totalPhysicalMB, 0u);
    // MemTotal and sysconf both count the pages the kernel manages.
    EXPECT_NEAR(static_cast<double>(f.totalPhysicalMB), static_cast<double>(physicalMB), 2.0);
    EXPECT_GT(f.availablePhysicalMB, 0u);
    EXPECT_LE(f.availablePhysicalMB, f.totalPhysicalMB);
    EXPECT_GT(f.usedVirtualMB, 0u);
    EXPECT_GT(f.availableVirtualMB, 0u);
    // Counts the processors online now, not those configured, so the two differ when one is
    // switched off.
    EXPECT_EQ(f.processorCount, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_FALSE(f.processorText.empty());
}

TEST(CheckReportLive, ScreenModeOfTheVirtualDisplay) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run on the virtual display: scripts/with-xvfb.sh";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    const std::string expected = platform::FormatScreenMode(DisplayWidth(display, screen),
                                                            DisplayHeight(display, screen), DefaultDepth(display, screen));
    // Copied out before XCloseDisplay, because these macros read from the Display structure, which
    // the close frees.
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    // The virtual display has one monitor, which covers its screen: the mode is the screen's.
    EXPECT_EQ(ReadVideoMode(), expected);
    const std::optional<platform::XScreenFacts> facts = platform::ReadXScreenFacts();
    ASSERT_TRUE(facts.has_value());
    // Fatal, because the checks below index monitors[0].
    ASSERT_EQ(facts->monitors.size(), 1u);
    EXPECT_EQ(facts->monitors[0].x, 0);
    EXPECT_EQ(facts->monitors[0].y, 0);
    EXPECT_EQ(facts->monitors[0].width, width);
    EXPECT_EQ(facts->monitors[0].height, height);
    // The color count is two to the power of the depth. At depth 32 that is 4294967296, one more
    // than a 32-bit unsigned value holds, so this case catches a count computed too narrowly.
    EXPECT_EQ(platform::FormatScreenMode(1920, 1080, 32), "1920 x 1080 x 4294967296 colors");
    EXPECT_EQ(platform::FormatScreenMode(1280, 1024, 24), "1280 x 1024 x 16777216 colors");
}

TEST(CheckReportLive, ReportNamesTheDisplaysOpenGl) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run on the virtual display: scripts/with-xvfb.sh";
    const GlStrings direct = ReadGlStringsDirectly();
    // With empty reference strings the searches below would look for blank rows and blame the
    // report for a failed direct read.
    ASSERT_FALSE(direct.vendor.empty());
    // Prefilled so that a build which returns 1 without writing the string fails the searches
    // below.
    std::string report = "stale";
    ASSERT_EQ(BuildCheckReport(CZentraChekerUtility::GetPixelFormatIndex(), report), 1);
    // The line breaks on both sides pin the whole row: a value that is cut short or has something
    // appended does not match.
    EXPECT_NE(report.find("\r\nGL ベンダー:     | " + direct.vendor + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nGL レンダラー:   | " + direct.renderer + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nGL バージョン:   | " + direct.version + "\r\n"), std::string::npos) << report;
    // Only the start of the row is fixed, as the verdict after it depends on the driver of the
    // display in use.
    EXPECT_NE(report.find("\r\nOpenGL バージョン: "), std::string::npos);
    const std::optional<std::string> mode = ReadVideoMode();
    ASSERT_TRUE(mode.has_value()) << "the display's screen mode could not be read";
    EXPECT_NE(report.find("ビデオモード:    | " + *mode), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nOS バージョン:     [△] 未検証のOSです。"), std::string::npos);
    EXPECT_NE(report.find("\r\n特性:            | "), std::string::npos) << report;
    // No context is left current by the build.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

// The three strings of a desktop OpenGL context made the plain way on Mesa's surfaceless EGL
// platform, with no surface.
GlStrings ReadEglStringsDirectly() {
    GlStrings strings;
    // Needs no X server, so it works whatever DISPLAY holds.
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        return strings;
    }
    // EGL_SURFACE_TYPE is given because its default asks for window support, which a platform
    // without windows cannot offer.
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The API is bound first because eglCreateContext makes an OpenGL ES context by default. The
    // count is checked too, since eglChooseConfig also succeeds when no config matches.
    if (eglBindAPI(EGL_OPENGL_API) && eglChooseConfig(display, wanted, &config, 1, &found) && found == 1) {
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
        if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            auto text = [](GLenum name) {
                const auto* s = reinterpret_cast<const char*>(glGetString(name));
                return s != nullptr ? std::string(s) : std::string("<none>");
            };
            strings = {text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION)};
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(display, context);
        }
    }
    // The display handle is shared within the process, so code that gets the same display
    // afterwards has to initialize it again.
    eglTerminate(display);
    return strings;
}

TEST(CheckReportLive, WithoutADisplayTheReportComesFromEgl) {
    const GlStrings direct = ReadEglStringsDirectly();
    // The rows expected below are written out for Mesa's software rasterizer, so another renderer
    // stops the test here. Empty strings from a failed direct read stop it as well.
    ASSERT_NE(direct.renderer.find("llvmpipe"), std::string::npos) << direct.renderer;
    const char* saved = std::getenv("DISPLAY");
    // Copied because the setenv below may invalidate the pointer that getenv returned. After that,
    // saved only tells whether the variable was set at all.
    const std::string display = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", ":987654", 1);  // no such display
    std::string report = "stale";
    // The result is kept and asserted only after DISPLAY is restored. A fatal assertion returns
    // from the test at once and would leave later tests in this process with the bogus display.
    const int built = BuildCheckReport(CZentraChekerUtility::GetPixelFormatIndex(), report);
    if (saved != nullptr) {
        ::setenv("DISPLAY", display.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
    ASSERT_EQ(built, 1);
    EXPECT_NE(report.find("\r\nGL ベンダー:     | " + direct.vendor + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nGL レンダラー:   | " + direct.renderer + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nGL バージョン:   | " + direct.version + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n取得方法:        | EGL (X ディスプレイなし, サーフェスレス)\r\n"), std::string::npos)
        << report;
    // llvmpipe is graded as the software driver it is.
    EXPECT_NE(report.find("\r\nOpenGL バージョン: [△] 問題のある OpenGLドライバです。"), std::string::npos) << report;
    // The EGL config: single-buffered, no window, software.
    EXPECT_NE(report.find("\r\n特性:            | 汎用  RGBA 8/8/8/8, Z深度 24, SINGLE_BUFFER, OPENGL\r\n"),
              std::string::npos)
        << report;
    // No screen: no video mode; the stored index names no EGL config.
    EXPECT_EQ(report.find("ビデオモード:"), std::string::npos) << report;
    EXPECT_EQ(report.find("インデックス :"), std::string::npos) << report;
}

}  // namespace
}  // namespace zentra::check
