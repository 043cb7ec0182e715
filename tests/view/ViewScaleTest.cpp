// The view on a desktop scaled to 200 % (GDK_SCALE=2): its GL surface has twice the logical size in
// pixels, and the picture and the pointer mapping must use all of them.
#include "ViewTestSupport.h"

#include "view/ViewCursors.h"
#include "view/ViewSnapshot.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// GDK's own switch of the window scale, the one GDK_SCALE sets at start (the toolkit's shared
// library; no headers needed).
extern "C" void* gdk_display_get_default();
extern "C" void gdk_x11_display_set_window_scale(void* display, int scale);

namespace v = zentra::view;
using zentra::test::Rgb;

namespace {

// The toolkit starts (in the first test) at the scale a 200 % desktop gives it.
const bool kScaledDesktop = setenv("GDK_SCALE", "2", 1) == 0;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

int Difference(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class ViewScaleTest : public zentra::test::ViewTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kScaledDesktop);
        ViewTest::SetUp();
    }
    void TearDown() override {
        ViewTest::TearDown();
        SetScale(2);
    }
    static void SetScale(int scale) { gdk_x11_display_set_window_scale(gdk_display_get_default(), scale); }

    // A frame whose client area is the view (logical size), at a logical place of the screen.
    zentra::test::RecordingView* OpenAt(const wxPoint& place, int width, int height) {
        m_frame = new wxFrame(nullptr, wxID_ANY, "scale test", place);
        m_frame->SetClientSize(width, height);
        m_view = new zentra::test::RecordingView(TestEnvironment());
        EXPECT_TRUE(m_view->Create(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height)));
        m_view->SetDocumentModel(&m_model);
        m_view->SetAnimate(0);
        m_view->SetDrawingTest(false);
        m_view->StopAnimationTimer();
        m_view->OnInitialUpdate();
        m_frame->Show();
        m_frame->Raise();
        EXPECT_TRUE(v::WaitUntilViewable(*m_view));
        v::DrawFrameNow(*m_view);
        return m_view;
    }
};

}  // namespace

TEST_F(ViewScaleTest, PictureAtScaleTwoMatchesScaleOneAtTheSamePhysicalSize) {
    // The faces and the triad; points and lines, which keep their logical width, are compared in
    // the next test.
    const auto facesOnly = [this] {
        wxCommandEvent command;
        m_view->OnShowLine(command);
        m_view->OnShowVertex(command);
    };
    // 300 x 200 logical pixels at scale 2...
    OpenAt(wxPoint(0, 0), 300, 200);
    facesOnly();
    ASSERT_DOUBLE_EQ(m_view->GetContentScaleFactor(), 2.0) << "GDK_SCALE=2 did not reach the toolkit";
    EXPECT_EQ(m_view->GlClientSize(), wxSize(600, 400));
    EXPECT_EQ(m_view->Viewport()[2], 600);
    EXPECT_EQ(m_view->Viewport()[3], 400);
    const wxImage scaled = Draw(2);
    Close();
    // ...against 600 x 400 at scale 1.
    SetScale(1);
    OpenAt(wxPoint(0, 0), 600, 400);
    ASSERT_DOUBLE_EQ(m_view->GetContentScaleFactor(), 1.0);
    facesOnly();
    const wxImage plain = Draw(2);
    Close();
    ASSERT_TRUE(scaled.IsOk());
    ASSERT_TRUE(plain.IsOk());
    ASSERT_EQ(plain.GetSize(), wxSize(600, 400));
    ASSERT_EQ(scaled.GetSize(), plain.GetSize()) << "the viewport does not cover the physical surface";

    // The axis triad sits 48 logical pixels from the lower-left corner and keeps its logical
    // size: it is left out of the comparison (and compared on its own below).
    const auto inTriadCorner = [](int x, int y) { return x < 200 && y >= 200; };
    int scenePixels = 0;
    int differing = 0;
    int triadScaled = 0;
    int triadPlain = 0;
    const auto isTriad = [](const Rgb& c) {
        // The triad's lit arrows: one strong channel over weak others.
        const int top = std::max({c.r, c.g, c.b});
        const int rest = c.r + c.g + c.b - top;
        return top > 120 && rest < top / 2;
    };
    for (int y = 0; y < 400; ++y) {
        const Rgb background = At(plain, 599, y);
        for (int x = 0; x < 600; ++x) {
            const Rgb a = At(scaled, x, y);
            const Rgb b = At(plain, x, y);
            if (inTriadCorner(x, y)) {
                triadScaled += isTriad(a) ? 1 : 0;
                triadPlain += isTriad(b) ? 1 : 0;
                continue;
            }
            scenePixels += Difference(b, background) > 40 ? 1 : 0;
            differing += Difference(a, b) > 8 ? 1 : 0;
        }
    }
    // The scene fills a good part of the view (not an empty picture)...
    EXPECT_GT(scenePixels, 600 * 400 / 20);
    // ...and both pictures show it alike.
    EXPECT_LE(differing, 600 * 400 / 1000) << "of " << scenePixels << " scene pixels";
    // The triad is twice as long at scale 2: about four times the pixels.
    EXPECT_GT(triadPlain, 50);
    EXPECT_GT(triadScaled, triadPlain * 5 / 2);
    EXPECT_LT(triadScaled, triadPlain * 6);
}

TEST_F(ViewScaleTest, LinesAndPointsKeepTheirWeightAtScaleTwo) {
    // Only the scene's points and lines (wire sphere, outline cube, diagonals, corner points), no
    // faces, at the same physical size at both scales: at 200 % each line and point is twice as wide
    // in physical pixels, so they cover about twice the pixels. The triad's corner is left out.
    const auto linesOnly = [&](int width, int height) {
        OpenAt(wxPoint(0, 0), width, height);
        wxCommandEvent command;
        m_view->OnShowFace(command);  // faces off
        const wxImage picture = Draw(2);
        const double scale = m_view->GetContentScaleFactor();
        Close();
        return std::make_pair(picture, scale);
    };
    const auto [scaled, two] = linesOnly(300, 200);
    ASSERT_DOUBLE_EQ(two, 2.0);
    SetScale(1);
    const auto [plain, one] = linesOnly(600, 400);
    ASSERT_DOUBLE_EQ(one, 1.0);
    ASSERT_TRUE(scaled.IsOk());
    ASSERT_EQ(scaled.GetSize(), plain.GetSize());
    // A pixel of a line or point differs from the gradient at its row, which both pictures share.
    const auto linePixels = [](const wxImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const Rgb background = At(picture, picture.GetWidth() - 1, y);
            for (int x = 0; x < picture.GetWidth(); ++x) {
                if (x < 200 && y >= 200) {
                    continue;
                }
                count += Difference(At(picture, x, y), background) > 24 ? 1 : 0;
            }
        }
        return count;
    };
    const int plainPixels = linePixels(plain);
    const int scaledPixels = linePixels(scaled);
    EXPECT_GT(plainPixels, 1500) << "the lines are not drawn at all";
    EXPECT_GT(scaledPixels, plainPixels * 17 / 10) << scaledPixels << " against " << plainPixels;
    EXPECT_LT(scaledPixels, plainPixels * 23 / 10) << scaledPixels << " against " << plainPixels;
}

TEST_F(ViewScaleTest, WheelStepBringsThePointUnderThePointerToTheCentre) {
    Display* input = XOpenDisplay(nullptr);
    ASSERT_NE(input, nullptr);
    const auto moveTo = [&](const wxPoint& logicalScreen) {
        // XTest moves in the server's (physical) pixels.
        XTestFakeMotionEvent(input, -1, logicalScreen.x * 2, logicalScreen.y * 2, 0);
        XSync(input, False);
    };
    // Where the windows of tests running beside this one (which send no input) do not go.
    moveTo(wxPoint(635, 508));
    OpenAt(wxPoint(330, 290), 300, 200);
    ASSERT_DOUBLE_EQ(m_view->GetContentScaleFactor(), 2.0);
    m_view->FitView();
    m_view->UpdateViewTransform();
    ASSERT_EQ(m_view->Viewport()[2], 600);
    ASSERT_EQ(m_view->Viewport()[3], 400);

    // The model point shown at logical (80, 60), physical (160, 120), on the centre's depth plane.
    const wxPoint p(80, 60);
    const C3DPoint a = m_view->WindowToWorld().Transform(C3DVector(160.0 / 300.0 - 1.0, 1.0 - 120.0 / 200.0, 0.0));
    moveTo(m_view->ClientToScreen(p));
    ASSERT_TRUE(PumpUntil([&] { return m_view->ScreenToClient(wxGetMousePosition()) == p; }));
    XTestFakeButtonEvent(input, 4, True, 0);
    XTestFakeButtonEvent(input, 4, False, 0);
    XSync(input, False);
    EXPECT_TRUE(PumpUntil([&] { return m_view->ZoomFactor() != 1.0; }));
    EXPECT_DOUBLE_EQ(m_view->ZoomFactor(), 0.625);
    // That point is now the view centre, shown in the middle of the physical surface...
    EXPECT_NEAR(m_view->Center()[0], a.m_dX, 1e-9);
    EXPECT_NEAR(m_view->Center()[1], a.m_dY, 1e-9);
    EXPECT_NEAR(m_view->Center()[2], a.m_dZ, 1e-9);
    const C3DVector ndc = m_view->WorldToWindow().Transform(a);
    EXPECT_NEAR(ndc.m_dX, 0.0, 1e-9);
    EXPECT_NEAR(ndc.m_dY, 0.0, 1e-9);
    // ...and the pointer is in the middle of the view: logical (150, 100).
    EXPECT_TRUE(PumpUntil([&] { return m_view->ScreenToClient(wxGetMousePosition()) == wxPoint(150, 100); }))
        << m_view->ScreenToClient(wxGetMousePosition()).x << "," << m_view->ScreenToClient(wxGetMousePosition()).y;
    XCloseDisplay(input);
}

// The navigation cursors at 200 %: the server shows them at twice their size, with the hot spot at
// twice its place, so the point that acts is the one the picture points at. Read back from the
// server through XFixes while the pointer is over a window that shows the cursor.
TEST_F(ViewScaleTest, CursorsKeepTheirHotSpotsAtScaleTwo) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(x, &eventBase, &errorBase));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cursor test", wxPoint(60, 60), wxSize(200, 150));
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    for (int id : {4002, 4003, 4004, 4005}) {
        SCOPED_TRACE(id);
        const wxImage image = v::ViewCursorImage(id);
        ASSERT_TRUE(image.IsOk());
        const int hotX = image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X);
        const int hotY = image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y);
        frame->SetCursor(v::LoadViewCursor(id));
        // The pointer over the frame's middle, in the server's (physical) pixels.
        const wxPoint middle = frame->ClientToScreen(wxPoint(100, 75));
        XTestFakeMotionEvent(x, -1, middle.x * 2, middle.y * 2, 0);
        XSync(x, False);
        int width = 0, height = 0, xhot = -1, yhot = -1;
        const bool shown = PumpUntil([&] {
            XFixesCursorImage* cursor = XFixesGetCursorImage(x);
            if (cursor == nullptr) return false;
            width = cursor->width;
            height = cursor->height;
            xhot = cursor->xhot;
            yhot = cursor->yhot;
            XFree(cursor);
            return width == 2 * v::kCursorSize && height == 2 * v::kCursorSize && xhot == 2 * hotX &&
                   yhot == 2 * hotY;
        });
        EXPECT_TRUE(shown) << width << "x" << height << " hot " << xhot << "," << yhot << ", wanted "
                           << 2 * hotX << "," << 2 * hotY;
    }
    frame->Destroy();
    XCloseDisplay(x);
}
