// One frame, three surfaces: the view's window, a GLX pbuffer and an EGL framebuffer object draw
// the same picture for the same frame state, and the picture check's frame is the view's first
// picture. Then the picture check itself on the virtual display: its driver (llvmpipe) matches the
// other software rasterizer.
#include "ViewTestSupport.h"

#include "platform/EglOffscreenContext.h"
#include "platform/GlxOffscreen.h"
#include "render/FrameDrawing.h"
#include "benchmark/EglFramebufferSurface.h"
#include "benchmark/GlxPbufferSurface.h"
#include "benchmark/PictureCheck.h"
#include "benchmark/PictureCompare.h"
#include "benchmark/PictureDrawing.h"
#include "benchmark/ViewBenchmark.h"

#include <wx/utils.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

namespace v = zentra::view;
namespace render = zentra::render;
using zentra::platform::EglOffscreenContext;
using zentra::platform::GlxOffscreen;

namespace {

class PictureCheckTest : public zentra::test::ViewTest {};

enum class Offscreen { kGlxPbuffer, kEglFramebuffer };

// The frame of `state` with the cubes at `angle`, drawn on an off-screen surface of the display's
// driver (llvmpipe here), top row first; an invalid picture when the surface could not be made.
wxImage DrawOffscreen(Offscreen which, const render::FrameState& state, unsigned angle, int width, int height) {
    zentra::benchmark::DrawnFrame drawn;
    if (which == Offscreen::kGlxPbuffer) {
        std::unique_ptr<GlxOffscreen> pbuffer = GlxOffscreen::Open(nullptr, GlxOffscreen::Driver::kDisplays, width, height);
        if (pbuffer == nullptr) {
            return wxImage();
        }
        zentra::benchmark::GlxPbufferSurface surface(std::move(pbuffer), std::string());
        if (!zentra::benchmark::DrawPictureFrame(surface, angle, false, &drawn, state)) {
            return wxImage();
        }
    } else {
        EglOffscreenContext context;
        if (context.Open(nullptr) != EglOffscreenContext::Result::kOk) {
            return wxImage();
        }
        zentra::benchmark::EglFramebufferSurface surface(context);
        if (!surface.Create(width, height) || !zentra::benchmark::DrawPictureFrame(surface, angle, false, &drawn, state)) {
            return wxImage();
        }
    }
    return drawn.frame;
}

// The same driver and the same calls give the same picture, nearly to the bit; a frame whose cubes
// stand 10 degrees off (a stale frame) must fall below this.
constexpr double kSamePicturePercent = 99.9;

TEST_F(PictureCheckTest, EverySurfaceDrawsTheViewsPictureOfTheSameFrameState) {
    constexpr int kWidth = zentra::benchmark::kPictureCheckWidth;
    constexpr int kHeight = zentra::benchmark::kPictureCheckHeight;
    struct Case {
        const char* name;
        unsigned angle;
        std::function<void(zentra::test::RecordingView&)> beforeContext;  // appearance set before the context exists
        std::function<void(zentra::test::RecordingView&)> afterOpen;      // camera moves after the first picture
    };
    const Case cases[] = {
        {"the first picture", 0, {}, {}},
        {"the picture check's angle", zentra::benchmark::kPictureCheckAngle, {}, {}},
        {"turned, zoomed and panned; opaque, flat, antialiased lines, plain background, no triad", 25,
         [](zentra::test::RecordingView& view) {
             render::Appearance look = view.CurrentAppearance();
             look.alpha = 255;
             look.smoothShade = 0;
             look.lineSmooth = 1;
             look.backTop = look.backBottom = 0xC8E6C8;
             look.drawFlags = 0xFF0002;
             view.SetAppearance(look);
         },
         [](zentra::test::RecordingView& view) {
             view.RotateView(30.0, -20.0, 10.0);
             view.SetZoomFactor(1.6);
             view.MoveCenter(2.0, -3.0, 1.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(TestEnvironment(), kWidth, kHeight, c.beforeContext);
        if (c.afterOpen) {
            c.afterOpen(*m_view);
        }
        m_view->SetAngle(c.angle);
        m_view->SetRebuildLists(1);
        const wxImage window = Draw();
        const render::FrameState state = m_view->CurrentFrameState();
        Close();
        ASSERT_TRUE(window.IsOk());
        for (const Offscreen which : {Offscreen::kGlxPbuffer, Offscreen::kEglFramebuffer}) {
            SCOPED_TRACE(which == Offscreen::kGlxPbuffer ? "GLX pbuffer" : "EGL framebuffer object");
            const wxImage picture = DrawOffscreen(which, state, c.angle, kWidth, kHeight);
            ASSERT_TRUE(picture.IsOk());
            const zentra::benchmark::PictureComparison same = zentra::benchmark::ComparePictures(picture, window, {}, 1);
            EXPECT_GE(same.MatchPercent(), kSamePicturePercent) << zentra::benchmark::DescribeDifferences(same);
            const zentra::benchmark::PictureComparison stale =
                zentra::benchmark::ComparePictures(DrawOffscreen(which, state, c.angle + 10, kWidth, kHeight), window, {}, 1);
            EXPECT_LT(stale.MatchPercent(), kSamePicturePercent) << "a frame 10 degrees off is not told apart";
        }
        if (c.angle == zentra::benchmark::kPictureCheckAngle) {
            // What the picture check draws is the view's own picture at its first camera.
            const wxImage checked =
                DrawOffscreen(Offscreen::kGlxPbuffer, render::DefaultFrameState(), c.angle, kWidth, kHeight);
            const zentra::benchmark::PictureComparison same = zentra::benchmark::ComparePictures(checked, window, {}, 1);
            EXPECT_GE(same.MatchPercent(), kSamePicturePercent) << zentra::benchmark::DescribeDifferences(same);
        }
    }
}

TEST_F(PictureCheckTest, TheDisplaysDriverMatchesTheOtherSoftwareRasterizer) {
    // The overlap view alone (no timed frame).
    const zentra::benchmark::PictureCheckResult check = zentra::benchmark::RunPictureCheck(
        zentra::benchmark::GlxPictureSurfaces(wxGetX11Display(), nullptr, zentra::benchmark::ReferenceRasterizer::kSoftpipe),
        zentra::benchmark::CheckedFrame{}, std::string());
    ASSERT_EQ(check.outcome, zentra::benchmark::PictureCheckResult::Outcome::kCompared) << check.reason;
    ASSERT_EQ(check.frames.size(), 1u);
    EXPECT_EQ(check.frameName, "overlap view");
    EXPECT_EQ(check.testedRenderer.rfind("llvmpipe", 0), 0u) << check.testedRenderer;
    EXPECT_EQ(check.referenceRenderer, "softpipe");
    EXPECT_GE(check.comparison.MatchPercent(), 99.0) << zentra::benchmark::DescribeDifferences(check.comparison);
    EXPECT_TRUE(check.Ok());
    ASSERT_TRUE(check.tested.IsOk());
    ASSERT_TRUE(check.reference.IsOk());
    EXPECT_EQ(check.tested.GetWidth(), zentra::benchmark::kPictureCheckWidth);
    EXPECT_EQ(check.reference.GetHeight(), zentra::benchmark::kPictureCheckHeight);
    // Not a comparison of two empty pictures: the scene covers a good part of the frame.
    render::FrameState backgroundOnly = render::DefaultFrameState();
    backgroundOnly.appearance.drawFlags = 0;
    const wxImage gradient = DrawOffscreen(Offscreen::kGlxPbuffer, backgroundOnly, 0, 1, 1)
                                 .Scale(zentra::benchmark::kPictureCheckWidth, zentra::benchmark::kPictureCheckHeight);
    const zentra::benchmark::PictureComparison againstGradientOnly = zentra::benchmark::ComparePictures(check.tested, gradient);
    EXPECT_LT(againstGradientOnly.MatchPercent(), 90.0);
}

// The timed frame: one more frame of the benchmark's window, read from its back buffer before the
// swap, compared with the reference drawn in the window's own camera and size. A frame the window
// drew at another angle than the one it reports (a stale frame) fails, and is the frame named.
TEST_F(PictureCheckTest, TheWindowsOwnFrameIsReadBeforeItsSwapAndCompared) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    zentra::benchmark::BenchWindow bench(TestEnvironment(), kWidth, kHeight);
    ASSERT_TRUE(bench.Created());
    ASSERT_TRUE(bench.Show());
    bench.DrawFrameAt(0);
    zentra::benchmark::CheckedFrame timed;
    ASSERT_TRUE(bench.DrawCheckedFrame(zentra::benchmark::kPictureCheckAngle, &timed));
    ASSERT_TRUE(timed.picture.IsOk());
    EXPECT_EQ(timed.picture.GetWidth(), kWidth);
    EXPECT_EQ(timed.picture.GetHeight(), kHeight);
    EXPECT_EQ(bench.View().Angle(), zentra::benchmark::kPictureCheckAngle);
    // What was read is the frame of that state and angle: the same driver draws it off screen alike
    // (read from the surface itself, not from the screen, where another window may cover it).
    const wxImage same = DrawOffscreen(Offscreen::kGlxPbuffer, timed.state, timed.angle, kWidth, kHeight);
    ASSERT_TRUE(same.IsOk());
    EXPECT_GE(zentra::benchmark::ComparePictures(timed.picture, same, {}, 1).MatchPercent(), kSamePicturePercent);

    const auto surfaces =
        zentra::benchmark::GlxPictureSurfaces(wxGetX11Display(), nullptr, zentra::benchmark::ReferenceRasterizer::kSoftpipe);
    const zentra::benchmark::PictureCheckResult check =
        zentra::benchmark::RunPictureCheck(surfaces, timed, "llvmpipe (the window's)");
    ASSERT_EQ(check.outcome, zentra::benchmark::PictureCheckResult::Outcome::kCompared) << check.reason;
    ASSERT_EQ(check.frames.size(), 2u);
    EXPECT_EQ(check.frames[0].name, "timed frame");
    EXPECT_EQ(check.frames[0].reference.GetWidth(), kWidth);
    EXPECT_EQ(check.frames[1].name, "overlap view");
    for (const zentra::benchmark::FrameCheck& frame : check.frames) {
        SCOPED_TRACE(frame.name);
        EXPECT_TRUE(frame.Ok()) << zentra::benchmark::DescribeDifferences(frame.comparison);
    }
    EXPECT_TRUE(check.Ok());

    zentra::benchmark::CheckedFrame stale = timed;
    stale.angle = zentra::benchmark::kPictureCheckAngle + 10;  // the reference draws 10 degrees on
    const zentra::benchmark::PictureCheckResult staleCheck =
        zentra::benchmark::RunPictureCheck(surfaces, stale, "llvmpipe (the window's)");
    ASSERT_EQ(staleCheck.outcome, zentra::benchmark::PictureCheckResult::Outcome::kCompared) << staleCheck.reason;
    EXPECT_FALSE(staleCheck.Ok());
    EXPECT_EQ(staleCheck.frameName, "timed frame");
    bool cubeFails = false;
    for (const zentra::benchmark::ObjectMatch& object : staleCheck.objects) {
        if (!object.Ok() && std::string(object.name).find("cube") != std::string::npos) {
            cubeFails = true;
        }
    }
    EXPECT_TRUE(cubeFails) << "the turned cubes are where a stale frame differs";
}

}  // namespace
