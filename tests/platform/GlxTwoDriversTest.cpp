// Two GL drivers in one process: Mesa picks its driver when a connection first uses GLX, so two
// connections opened under different GALLIUM_DRIVER values get llvmpipe and softpipe. A context of
// one connection draws into a window that the other connection created with the same visual.
// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "platform/GlxPixelFormats.h"
#include "platform/GlxTestSupport.h"
#include "platform/GlxWindowTarget.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <memory>
#include <string>

namespace {

using namespace zentra;
using namespace zentra::platform;

std::unique_ptr<GlxPixelFormats> OpenWithDriver(const char* driver) {
    test::ScopedEnv env("GALLIUM_DRIVER", driver);
    return GlxPixelFormats::Open(nullptr, SoftwareFormats::kNever);
}

int DoubleBufferedWithVisual(const GlxPixelFormats& formats, unsigned long visualId) {
    for (int n = 1; n <= formats.Count(); ++n) {
        const GlxFormat& f = *formats.Format(n);
        if ((visualId == 0 || f.visualId == visualId) &&
            (f.descriptor.dwFlags & ZC_REQUESTED_FLAGS) == ZC_REQUESTED_FLAGS && f.descriptor.cAlphaBits == 0 &&
            f.descriptor.cRedBits == 8) {
            return n;
        }
    }
    return 0;
}

std::string Renderer() {
    const GLubyte* text = glGetString(GL_RENDERER);
    return text ? reinterpret_cast<const char*>(text) : "";
}

TEST(GlxTwoDrivers, ContextsOfTwoConnectionsShareOneWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
    const std::unique_ptr<GlxPixelFormats> llvmpipe = OpenWithDriver("llvmpipe");
    const std::unique_ptr<GlxPixelFormats> softpipe = OpenWithDriver("softpipe");
    ASSERT_NE(llvmpipe, nullptr);
    ASSERT_NE(softpipe, nullptr);
    EXPECT_NE(llvmpipe->Count(), softpipe->Count()) << "the two drivers offer different configs";

    const int first = DoubleBufferedWithVisual(*llvmpipe, 0);
    ASSERT_GT(first, 0);
    const unsigned long visual = llvmpipe->Format(first)->visualId;
    const int second = DoubleBufferedWithVisual(*softpipe, visual);
    ASSERT_GT(second, 0) << "softpipe offers the same visual";

    GlxWindowTarget owner(*llvmpipe);
    ASSERT_TRUE(owner.SetPixelFormat(first, 32, 32));
    Display* ownerDisplay = llvmpipe->XDisplay();
    test::MapAndWait(ownerDisplay, owner.XWindow());

    GlxWindowTarget guest(*softpipe);
    ASSERT_TRUE(guest.SetPixelFormatOnWindow(second, owner.XWindow()));

    struct Step {
        GlxWindowTarget* target;
        const char* renderer;
        float r, g, b;
        unsigned long pixel;
    };
    const Step steps[] = {
        {&owner, "llvmpipe", 1, 0, 0, 0xFF0000},
        {&guest, "softpipe", 0, 1, 0, 0x00FF00},
        {&owner, "llvmpipe", 0, 0, 1, 0x0000FF},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.renderer);
        ASSERT_TRUE(step.target->MakeCurrent());
        EXPECT_EQ(Renderer().find(step.renderer), 0u) << Renderer();
        glClearColor(step.r, step.g, step.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        step.target->SwapBuffers();
        glFinish();
        XSync(step.target->ContextDisplay(), False);
        // What the X server holds in the window, seen through the connection that created it.
        EXPECT_EQ(test::ServerPixel(ownerDisplay, owner.XWindow(), 16, 16), step.pixel);
        EXPECT_EQ(test::ServerPixel(ownerDisplay, owner.XWindow(), 0, 31), step.pixel);
        step.target->ReleaseCurrent();
    }
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

}  // namespace
