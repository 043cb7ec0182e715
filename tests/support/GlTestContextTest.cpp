/*
 * Checks the context wrapper against a live X server and with DISPLAY values that lead nowhere.
 * The rendering test clears a window to red, reads its centre pixel, then unbinds and rebinds the
 * context and finally looks at what destruction leaves behind. The other tests rewrite DISPLAY,
 * which the whole process shares, and restore it at their end so that later tests find the setting
 * they started with.
 */
#include "support/GlTestContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using zentra::test::GlTestContext;

// Needs a current context and counts y from the bottom edge. The read buffer and pack alignment it
// sets stay in force afterwards.
std::array<GLubyte, 4> ReadPixel(GLenum buffer, int x, int y) {
    std::array<GLubyte, 4> pixel{};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

TEST(GlTestContext, HasDisplayFollowsTheEnvironment) {
    const char* current = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the text getenv pointed to. Later the old pointer is
    // just compared with null, which tells an unset variable from an empty one.
    const std::string saved = current != nullptr ? current : "";
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(GlTestContext::HasDisplay());
    unsetenv("DISPLAY");
    EXPECT_FALSE(GlTestContext::HasDisplay());
    setenv("DISPLAY", ":97", 1);
    EXPECT_TRUE(GlTestContext::HasDisplay());
    if (current != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST(GlTestContext, MakesAContextCurrentAndReleasesItAgain) {
    if (!GlTestContext::HasDisplay()) {
        GTEST_SKIP() << "no X display: DISPLAY is not set (run the tests through scripts/with-xvfb.sh)";
    }
    struct Case {
        const char* name;
        GlTestContext::Options options;
        GLenum readBuffer;  // 0: the window's contents on the X server
    };
    GlTestContext::Options unmapped;
    // Unequal sides let the viewport check notice swapped dimensions, which the square default
    // could not.
    unmapped.width = 64;
    unmapped.height = 32;
    GlTestContext::Options mapped;
    mapped.mapped = true;
    GlTestContext::Options single;
    single.doubleBuffer = false;
    const Case cases[] = {{"unmapped, back buffer", unmapped, GL_BACK},
                          {"mapped, shown after the swap", mapped, 0},
                          {"single-buffered", single, GL_FRONT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Lives in its own block so that the check after the block sees the state its
            // destructor leaves.
            GlTestContext gl(c.options);
            ASSERT_TRUE(gl.IsReady()) << gl.Error();
            EXPECT_EQ(glXGetCurrentContext(), gl.GetContext());
            EXPECT_NE(glGetString(GL_RENDERER), nullptr);
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            // GL sets the viewport to the window's size when a context is first made current, so
            // this shows the requested size reached the window.
            EXPECT_EQ(viewport[2], c.options.width);
            EXPECT_EQ(viewport[3], c.options.height);

            glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
            if (c.readBuffer == 0) {
                // A mapped window: what the X server shows after the swap. (Mesa's software
                // rasterizer does not read a double-buffered window's front buffer back through
                // glReadPixels, so the window contents are read from the server.)
                gl.SwapBuffers();
                // Orders the two command streams: GL work completes before later X requests, and
                // XSync then waits for the server. Without this the image could be fetched before
                // the red frame arrives.
                glXWaitGL();
                XSync(gl.GetDisplay(), False);
                XImage* image = XGetImage(gl.GetDisplay(), gl.GetWindow(), c.options.width / 2,
                                          c.options.height / 2, 1, 1, AllPlanes, ZPixmap);
                ASSERT_NE(image, nullptr);
                // The mask drops the bits above 24-bit colour, whose content is not fixed:
                // 0xFFFF0000 and 0x00FF0000 both become 0xFF0000.
                EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFFu, 0xFF0000u);
                XDestroyImage(image);
            } else {
                // For the 64 by 32 window this reads (32, 16). A clear value of 1.0 comes back as
                // 255 in an 8-bit channel.
                const std::array<GLubyte, 4> pixel = ReadPixel(c.readBuffer, c.options.width / 2, c.options.height / 2);
                EXPECT_EQ(pixel[0], 255);
                EXPECT_EQ(pixel[1], 0);
                EXPECT_EQ(pixel[2], 0);
            }

            // Another context taking over, then this one made current again.
            glXMakeContextCurrent(gl.GetDisplay(), None, None, nullptr);
            EXPECT_EQ(glXGetCurrentContext(), nullptr);
            EXPECT_TRUE(gl.MakeCurrent());
            EXPECT_EQ(glXGetCurrentContext(), gl.GetContext());
        }
        EXPECT_EQ(glXGetCurrentContext(), nullptr) << "no context is left current";
    }
}

TEST(GlTestContext, ReportsADisplayThatCannotBeOpened) {
    const char* current = std::getenv("DISPLAY");
    const std::string saved = current != nullptr ? current : "";
    setenv("DISPLAY", ":9999", 1);  // no server listens there
    {
        // XOpenDisplay(nullptr) reads DISPLAY at the time of the call, so the changed value
        // applies. Create() stops at that step, and Destroy() returns at once on the null display.
        GlTestContext gl;
        EXPECT_FALSE(gl.IsReady());
        EXPECT_NE(gl.Error().find("cannot open the X display"), std::string::npos) << gl.Error();
    }
    if (current != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
