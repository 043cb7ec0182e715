// The display's pixel formats and windows that carry one, on the virtual display (Mesa llvmpipe).
// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "platform/GlxConfigDescription.h"
#include "platform/GlxPixelFormats.h"
#include "platform/GlxServerConfigs.h"
#include "platform/GlxWindowTarget.h"
#include "platform/GlxTestSupport.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zentra;
using namespace zentra::platform;

// Each test starts with a list opened with the default arguments; tests that need other settings
// open further lists beside it.
class GlxFormatsOnDisplay : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use m_formats
    // without checking it again.
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
        m_formats = GlxPixelFormats::Open();
        ASSERT_NE(m_formats, nullptr);
    }
    // The first double-buffered RGBA window format with 8-bit channels, no alpha.
    int WindowFormat(const GlxPixelFormats& formats, bool software = false) const {
        // Formats are numbered from 1 through Count() inclusive, which leaves 0 free to mean that
        // nothing matched. Callers assert a number above 0 before they use it.
        for (int n = 1; n <= formats.Count(); ++n) {
            const GlxFormat& f = *formats.Format(n);
            const PixelFormatDescriptor& d = f.descriptor;
            // Comparing the masked flags with the whole mask demands every requested bit; a test
            // for non-zero would accept a format that has just one of them.
            if (f.fromSoftwareConnection == software && (d.dwFlags & ZC_REQUESTED_FLAGS) == ZC_REQUESTED_FLAGS &&
                d.iPixelType == PFD_TYPE_RGBA && d.cRedBits == 8 && d.cAlphaBits == 0) {
                return n;
            }
        }
        return 0;
    }
    // GoogleTest builds a new fixture for each test, so no list is shared between tests. As a
    // member it also outlives the window targets that a test body builds from it.
    std::unique_ptr<GlxPixelFormats> m_formats;
};

// Returns a value, so it can't use ASSERT. A failed query is recorded by EXPECT_EQ and the test
// goes on, normally with the start value -12345, which no sensible attribute equals, so the
// caller's comparison fails too.
int Attribute(Display* display, GLXFBConfig config, int attribute) {
    int value = -12345;
    EXPECT_EQ(glXGetFBConfigAttrib(display, config, attribute, &value), Success);
    return value;
}

// Two lists opened one after the other must agree number by number, because callers identify a
// format by its number alone.
TEST_F(GlxFormatsOnDisplay, ListIsNonEmptyStableAndOrderedByConfigId) {
    ASSERT_GT(m_formats->Count(), 0);
    EXPECT_FALSE(m_formats->DisplayDriverAccelerated()) << "Xvfb's GLX is served by llvmpipe";
    const std::unique_ptr<GlxPixelFormats> again = GlxPixelFormats::Open();
    ASSERT_NE(again, nullptr);
    // Fatal because the loop indexes both lists with the same n; a shorter second list would hand
    // out a null format, which the loop dereferences.
    ASSERT_EQ(again->Count(), m_formats->Count());
    for (int n = 1; n <= m_formats->Count(); ++n) {
        const GlxFormat& a = *m_formats->Format(n);
        const GlxFormat& b = *again->Format(n);
        EXPECT_EQ(a.fbconfigId, b.fbconfigId) << n;
        // Compares every byte of the descriptor, so fields that no test names must be the same in
        // both lists as well.
        EXPECT_EQ(0, std::memcmp(&a.descriptor, &b.descriptor, sizeof a.descriptor)) << n;
        // Strictly ascending ids also rule out duplicates. Format 1 is skipped because it has no
        // predecessor: Format(0) is null.
        if (n > 1) {
            EXPECT_LT(m_formats->Format(n - 1)->fbconfigId, a.fbconfigId) << n;
        }
    }
    // The numbers just outside both ends of the range give null; they are not clamped to the first
    // or last format.
    EXPECT_EQ(m_formats->Format(0), nullptr);
    EXPECT_EQ(m_formats->Format(m_formats->Count() + 1), nullptr);
    EXPECT_EQ(m_formats->ConfigOf(m_formats->Count() + 1), nullptr);
    EXPECT_EQ(m_formats->Descriptors().size(), static_cast<std::size_t>(m_formats->Count()));
}

// Translates each fbconfig attribute by hand into the descriptor field or flag it should produce,
// asking GLX through the config that the list itself returns for that number.
TEST_F(GlxFormatsOnDisplay, DescriptorsAgreeWithTheFbconfigAttributes) {
    Display* display = m_formats->XDisplay();
    int windowFormats = 0;
    for (int n = 1; n <= m_formats->Count(); ++n) {
        SCOPED_TRACE("format " + std::to_string(n));
        GLXFBConfig config = m_formats->ConfigOf(n);
        ASSERT_NE(config, nullptr);
        // The attribute queries below pair `display` with `config`, which is valid only if the
        // config belongs to that connection.
        ASSERT_EQ(m_formats->ConnectionOf(n), display);
        const GlxFormat& f = *m_formats->Format(n);
        const PixelFormatDescriptor& d = f.descriptor;
        // Reduces a flag to a bool, so that it can be compared with a condition and not with the
        // flag's own bit value.
        auto has = [&](std::uint32_t flag) { return (d.dwFlags & flag) != 0; };
        EXPECT_EQ(f.fbconfigId, Attribute(display, config, GLX_FBCONFIG_ID));
        EXPECT_EQ(has(PFD_DOUBLEBUFFER), Attribute(display, config, GLX_DOUBLEBUFFER) != 0);
        EXPECT_EQ(has(PFD_STEREO), Attribute(display, config, GLX_STEREO) != 0);
        const int drawable = Attribute(display, config, GLX_DRAWABLE_TYPE);
        const int visual = Attribute(display, config, GLX_VISUAL_ID);
        EXPECT_EQ(static_cast<int>(f.visualId), visual);
        // The window bit alone isn't enough. Without a visual no matching X window can be created,
        // so a config with GLX_WINDOW_BIT and visual 0 must not claim window drawing.
        EXPECT_EQ(has(PFD_DRAW_TO_WINDOW), (drawable & GLX_WINDOW_BIT) != 0 && visual != 0);
        EXPECT_EQ(has(PFD_DRAW_TO_BITMAP), (drawable & GLX_PIXMAP_BIT) != 0);
        EXPECT_TRUE(has(PFD_SUPPORT_OPENGL));
        EXPECT_TRUE(has(PFD_GENERIC_FORMAT));
        // GDI support and double buffering exclude each other here: an X-renderable config with a
        // back buffer must still lack PFD_SUPPORT_GDI.
        EXPECT_EQ(has(PFD_SUPPORT_GDI),
                  Attribute(display, config, GLX_X_RENDERABLE) != 0 && Attribute(display, config, GLX_DOUBLEBUFFER) == 0);
        // The RGBA bit decides the pixel type in both directions, whatever other render types the
        // config offers.
        EXPECT_EQ(d.iPixelType == PFD_TYPE_RGBA, (Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0);
        EXPECT_EQ(d.cRedBits, Attribute(display, config, GLX_RED_SIZE));
        EXPECT_EQ(d.cGreenBits, Attribute(display, config, GLX_GREEN_SIZE));
        EXPECT_EQ(d.cBlueBits, Attribute(display, config, GLX_BLUE_SIZE));
        EXPECT_EQ(d.cAlphaBits, Attribute(display, config, GLX_ALPHA_SIZE));
        // Alpha is left out of the colour depth: 8 red, 8 green, 8 blue and 8 alpha bits give 24,
        // not 32.
        EXPECT_EQ(d.cColorBits, d.cRedBits + d.cGreenBits + d.cBlueBits);
        EXPECT_EQ(d.cAccumRedBits, Attribute(display, config, GLX_ACCUM_RED_SIZE));
        EXPECT_EQ(d.cAccumGreenBits, Attribute(display, config, GLX_ACCUM_GREEN_SIZE));
        EXPECT_EQ(d.cAccumBlueBits, Attribute(display, config, GLX_ACCUM_BLUE_SIZE));
        EXPECT_EQ(d.cAccumAlphaBits, Attribute(display, config, GLX_ACCUM_ALPHA_SIZE));
        EXPECT_EQ(d.cDepthBits, Attribute(display, config, GLX_DEPTH_SIZE));
        EXPECT_EQ(d.cStencilBits, Attribute(display, config, GLX_STENCIL_SIZE));
        EXPECT_EQ(d.cAuxBuffers, Attribute(display, config, GLX_AUX_BUFFERS));
        if (has(PFD_DRAW_TO_WINDOW)) {
            ++windowFormats;
            // The 24-bit TrueColor visuals of the display: red in the high byte, blue in the low one.
            EXPECT_EQ(std::vector<int>({d.cRedShift, d.cGreenShift, d.cBlueShift}), std::vector<int>({16, 8, 0}));
        }
    }
    // The shift check runs only for window formats; without this line a list that has none would
    // pass without ever testing it.
    EXPECT_GT(windowFormats, 0);
}

TEST_F(GlxFormatsOnDisplay, SoftwareFormatsComeAfterTheDisplaysOwnWhenAskedFor) {
    const std::unique_ptr<GlxPixelFormats> none = GlxPixelFormats::Open(nullptr, SoftwareFormats::kNever);
    const std::unique_ptr<GlxPixelFormats> both = GlxPixelFormats::Open(nullptr, SoftwareFormats::kAlways);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(both, nullptr);
    // The display's driver is llvmpipe already: by default nothing is added.
    EXPECT_EQ(m_formats->Count(), none->Count());
    // Asked for anyway, the software rasterizer's own list follows, numbered on.
    const int own = none->Count();
    // Both connections are served by llvmpipe and list the same configs, so the count doubles.
    // With 10 own formats, numbers 11 to 20 repeat 1 to 10.
    ASSERT_EQ(both->Count(), 2 * own);
    for (int n = 1; n <= both->Count(); ++n) {
        const GlxFormat& f = *both->Format(n);
        EXPECT_EQ(f.fromSoftwareConnection, n > own) << n;
        EXPECT_NE(f.descriptor.dwFlags & PFD_GENERIC_FORMAT, 0u) << n;
        // The connection must change at the same boundary as the flag, since a config is valid
        // only on the connection it came from.
        EXPECT_EQ(both->ConnectionOf(n) == both->XDisplay(), n <= own) << n;
        if (n > own) {
            EXPECT_EQ(f.fbconfigId, both->Format(n - own)->fbconfigId) << n;
        }
    }
    // Restored means absent again, so this check expects a run that was started without the
    // variable.
    EXPECT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr) << "the variable is restored";
}

// A config's attributes and visual as the GLX client library reports them, one call each.
GlxConfigAttributes ClientAttributes(Display* display, GLXFBConfig config) {
    GlxConfigAttributes a;
    // The table pairs each GLX attribute with a pointer to the member that holds it, so an entry
    // added there is queried and compared here without a change to this function.
    for (std::size_t i = 0; i < kGlxAttributeFieldCount; ++i) {
        a.*(kGlxAttributeFields[i].field) = Attribute(display, config, kGlxAttributeFields[i].attribute);
    }
    // Configs without a visual give null, and the visual's class and masks then keep their initial
    // values. The returned structure belongs to the caller, hence XFree.
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, config)) {
        a.hasVisual = true;
        a.visualClass = visual->c_class;
        a.redMask = visual->red_mask;
        a.greenMask = visual->green_mask;
        a.blueMask = visual->blue_mask;
        XFree(visual);
    }
    return a;
}

// The formats are gathered from the server's list in one request; each must still be exactly what
// the client library's own per-config answers describe, with the client's set of configs. Under
// softpipe the server lists configs the client does not offer, which the list must leave out.
TEST(GlxFormatsGathering, EachFormatIsWhatTheClientLibraryReportsForItsConfig) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
    for (const char* driver : {"llvmpipe", "softpipe"}) {
        SCOPED_TRACE(driver);
        // Has to be set before Open, because Mesa picks its driver when a connection first uses
        // GLX. The guard ends with the loop pass, after the list declared below it is gone.
        test::ScopedEnv env("GALLIUM_DRIVER", driver);
        const std::unique_ptr<GlxPixelFormats> formats = GlxPixelFormats::Open(
            nullptr, SoftwareFormats::kAlways,
            std::string(driver) == "softpipe" ? GlxDriver::kSoftpipe : GlxDriver::kLlvmpipe);
        ASSERT_NE(formats, nullptr);
        // Slot 0 counts the main connection's formats and slot 1 the software connection's, the
        // same order as `displays` below.
        int clientCounts[2] = {0, 0};
        for (int n = 1; n <= formats->Count(); ++n) {
            SCOPED_TRACE("format " + std::to_string(n));
            const GlxFormat& f = *formats->Format(n);
            Display* display = formats->ConnectionOf(n);
            ASSERT_NE(display, nullptr);
            ++clientCounts[f.fromSoftwareConnection ? 1 : 0];
            const GlxConfigAttributes a = ClientAttributes(display, formats->ConfigOf(n));
            EXPECT_EQ(f.fbconfigId, a.fbconfigId);
            EXPECT_EQ(f.visualId, a.hasVisual ? static_cast<unsigned long>(a.visualId) : 0UL);
            // The expected descriptor is built from the client library's answers, so equal bytes
            // show that gathering from the server's list lost or changed nothing.
            const PixelFormatDescriptor expected = DescribeGlxConfig(a, true);
            EXPECT_EQ(0, std::memcmp(&f.descriptor, &expected, sizeof expected));
        }
        // Software formats are numbered last, so the last format's connection is the software one.
        // The next check makes sure that the two really differ.
        Display* displays[2] = {formats->XDisplay(), formats->ConnectionOf(formats->Count())};
        ASSERT_NE(displays[0], displays[1]);
        for (int c = 0; c < 2; ++c) {
            int count = 0;
            GLXFBConfig* configs = glXGetFBConfigs(displays[c], formats->Screen(), &count);
            EXPECT_EQ(clientCounts[c], count) << "connection " << c;
            const auto server = QueryServerFbconfigs(displays[c], formats->Screen());
            ASSERT_TRUE(server.has_value());
            // Equal counts alone would not prove much, so each config the client offers must also
            // be in the server's list under its id.
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(server->count(Attribute(displays[c], configs[i], GLX_FBCONFIG_ID)), 1u) << i;
            }
            // Makes sure that the softpipe pass really has something to leave out; with equal
            // lists the filtering would go untested.
            if (std::string(driver) == "softpipe") {
                EXPECT_GT(server->size(), static_cast<std::size_t>(count)) << "the server lists more than softpipe";
            }
            XFree(configs);
        }
    }
}

// A request the server refuses (a screen it does not have) gives nothing, and the error stays with
// the caller instead of reaching Xlib's handler, which would end the process.
TEST(GlxFormatsGathering, TheServersListOfAScreenItDoesNotHaveIsEmpty) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Screens count from 0, so ScreenCount is the first number out of range: with one screen this
    // asks for screen 1.
    EXPECT_FALSE(QueryServerFbconfigs(display, ScreenCount(display)).has_value());
    EXPECT_FALSE(QueryServerFbconfigs(display, -1).has_value());
    EXPECT_FALSE(QueryServerFbconfigs(nullptr, 0).has_value());
    // The connection still works afterwards.
    const auto listed = QueryServerFbconfigs(display, DefaultScreen(display));
    ASSERT_TRUE(listed.has_value());
    EXPECT_FALSE(listed->empty());
    XCloseDisplay(display);
}

struct Rgb {
    float r, g, b;
};

// Clears the target's window to `colour` through its context and shows it.
void Fill(GlxWindowTarget& target, Rgb colour) {
    // ASSERT leaves only this function. The calling test runs on, and its own pixel check then
    // fails as well.
    ASSERT_TRUE(target.MakeCurrent());
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear goes to the back buffer, so it shows only after the swap. The XSync is on the
    // context's connection, which may differ from the one that reads the pixel; without it the
    // read could overtake the drawing.
    target.SwapBuffers();
    glFinish();
    XSync(target.ContextDisplay(), False);
}

TEST_F(GlxFormatsOnDisplay, WindowTargetCarriesTheFormatAndDraws) {
    const int number = WindowFormat(*m_formats);
    ASSERT_GT(number, 0);
    Display* display = m_formats->XDisplay();
    {
        GlxWindowTarget target(*m_formats);
        EXPECT_EQ(target.GetPixelFormat(), 0);
        EXPECT_FALSE(target.MakeCurrent());
        ASSERT_TRUE(target.SetPixelFormat(number, 16, 16));
        EXPECT_EQ(target.GetPixelFormat(), number);
        // Once per window: the same format again is fine, another one is refused.
        EXPECT_TRUE(target.SetPixelFormat(number));
        // A refusal must also leave the first format in place, which the next line checks.
        EXPECT_FALSE(target.SetPixelFormat(number + 1));
        EXPECT_EQ(target.GetPixelFormat(), number);

        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, target.XWindow(), &attributes), 0);
        EXPECT_EQ(XVisualIDFromVisual(attributes.visual), m_formats->Format(number)->visualId);
        // Setting the format doesn't show the window. It has to be mapped before drawing, or the
        // server holds no contents to read back.
        EXPECT_EQ(attributes.map_state, IsUnmapped);

        test::MapAndWait(display, target.XWindow());
        Fill(target, {1, 0, 0});
        EXPECT_EQ(test::ServerPixel(display, target.XWindow(), 8, 8), 0xFF0000UL);
        EXPECT_EQ(glXGetCurrentContext(), target.Context());
        target.ReleaseCurrent();
        EXPECT_EQ(glXGetCurrentContext(), nullptr);
        // Made current again so that the target is destroyed while its context is in use. After
        // the ReleaseCurrent above, the check behind this block would otherwise prove nothing.
        ASSERT_TRUE(target.MakeCurrent());
    }
    EXPECT_EQ(glXGetCurrentContext(), nullptr) << "a destroyed target leaves no context current";
}

TEST_F(GlxFormatsOnDisplay, FormatsThatCannotBeSetOnAWindow) {
    int noVisual = 0;
    for (int n = 1; n <= m_formats->Count() && noVisual == 0; ++n) {
        if (m_formats->Format(n)->visualId == 0) {
            noVisual = n;
        }
    }
    ASSERT_GT(noVisual, 0);
    // A format without a visual, then numbers below and above the range. Each gets a new target,
    // so one refusal can't influence the next, and none may leave a window behind.
    for (int number : {noVisual, 0, -1, m_formats->Count() + 1}) {
        GlxWindowTarget target(*m_formats);
        EXPECT_FALSE(target.SetPixelFormat(number)) << number;
        EXPECT_EQ(target.GetPixelFormat(), 0);
        EXPECT_EQ(target.XWindow(), 0u);
    }
}

TEST_F(GlxFormatsOnDisplay, AWindowMadeElsewhereMustHaveTheFormatsVisual) {
    const int number = WindowFormat(*m_formats);
    ASSERT_GT(number, 0);
    Display* display = m_formats->XDisplay();
    GlxWindowTarget owner(*m_formats);
    ASSERT_TRUE(owner.SetPixelFormat(number, 16, 16));

    // Declared after `owner` and therefore destroyed first, so the window still exists for as long
    // as this target uses it.
    GlxWindowTarget same(*m_formats);
    EXPECT_TRUE(same.SetPixelFormatOnWindow(number, owner.XWindow()));
    EXPECT_EQ(same.XWindow(), owner.XWindow());

    // The root window has a visual of its own, not necessarily this one; a window that is gone has none.
    const Window plain = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 4, 4, 0, 0, 0);
    XSync(display, False);
    // XCreateSimpleWindow takes the visual from the parent, so this is the root window's visual.
    const unsigned long plainVisual = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(display, plain, &a);
        return XVisualIDFromVisual(a.visual);
    }();
    int otherVisual = 0;
    for (int n = 1; n <= m_formats->Count() && otherVisual == 0; ++n) {
        const GlxFormat& f = *m_formats->Format(n);
        // The format must be able to draw to windows, so that the refusal below can come only from
        // the differing visual.
        if ((f.descriptor.dwFlags & PFD_DRAW_TO_WINDOW) != 0 && f.visualId != plainVisual) {
            otherVisual = n;
        }
    }
    ASSERT_GT(otherVisual, 0);
    GlxWindowTarget mismatch(*m_formats);
    EXPECT_FALSE(mismatch.SetPixelFormatOnWindow(otherVisual, plain));
    XDestroyWindow(display, plain);
    // Makes sure the server has destroyed the window before its id is used again. The resulting X
    // error must come back as false; Xlib's default handler would end the process.
    XSync(display, False);
    GlxWindowTarget gone(*m_formats);
    EXPECT_FALSE(gone.SetPixelFormatOnWindow(number, plain));
}

TEST_F(GlxFormatsOnDisplay, SoftwareFormatDrawsIntoAWindowOfTheMainConnection) {
    const std::unique_ptr<GlxPixelFormats> both = GlxPixelFormats::Open(nullptr, SoftwareFormats::kAlways);
    ASSERT_NE(both, nullptr);
    const int number = WindowFormat(*both, true);
    // Both halves of the list are equally long, so a software format lies in the upper one: with
    // 20 formats, 11 or higher.
    ASSERT_GT(number, both->Count() / 2);
    GlxWindowTarget target(*both);
    ASSERT_TRUE(target.SetPixelFormat(number, 16, 16));
    // The context lives on the software connection, while the window is mapped and read through
    // the main one.
    EXPECT_NE(target.ContextDisplay(), both->XDisplay());
    test::MapAndWait(both->XDisplay(), target.XWindow());
    Fill(target, {0, 0, 1});
    EXPECT_EQ(test::ServerPixel(both->XDisplay(), target.XWindow(), 3, 3), 0x0000FFUL);
    target.ReleaseCurrent();
}

}  // namespace
