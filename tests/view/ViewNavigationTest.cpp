#include "ViewTestSupport.h"

#include "navigation/InputBindings.h"
#include "navigation/ViewCamera.h"
#include "platform/XwaylandServer.h"
#include "render/TestScene.h"
#include "view/ViewContextMenu.h"
#include "view/ViewCursors.h"
#include "view/ViewSnapshot.h"
#include "support/WaitFor.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace v = zentra::view;
namespace nav = zentra::navigation;
using zentra::test::Rgb;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Real input on the virtual display through XTest, on a connection of its own. Keys pressed
// through it change the server's key state, which is what the view reads at every move.
class XInput {
public:
    XInput() : m_display(XOpenDisplay(nullptr)) {}
    ~XInput() {
        if (m_display != nullptr) {
            for (const KeySym key : {XK_Control_L, XK_Shift_L, XK_Alt_L}) {
                Key(key, false);
            }
            for (unsigned button = 1; button <= 3; ++button) {
                XTestFakeButtonEvent(m_display, button, False, 0);
            }
            XSync(m_display, False);
            XCloseDisplay(m_display);
        }
    }
    bool ok() const { return m_display != nullptr; }
    void MoveTo(const wxPoint& screen) {
        XTestFakeMotionEvent(m_display, -1, screen.x, screen.y, 0);
        XSync(m_display, False);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(m_display, button, down ? True : False, 0);
        XSync(m_display, False);
    }
    void Key(KeySym key, bool down) {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, 0);
        XSync(m_display, False);
    }

private:
    Display* m_display;
};

// Runs the toolkit's events until `done` holds (false after the time limit).
// The limit only bounds a failure (a loaded machine running the sanitizer build is slow).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    return zentra::test::WaitFor(done, std::chrono::milliseconds(timeoutMs), [] { wxTheApp->Yield(true); });
}
void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The view of these tests: records the context menus it would show and counts list builds.
class NavView : public zentra::test::RecordingView {
public:
    using RecordingView::RecordingView;
    struct Menu {
        wxPoint screenPoint;
        std::vector<std::string> labels;  // the sub-menus' labels, then their items, depth first
    };
    std::vector<Menu> menus;
    int listBuilds = 0;
    bool realMenu = false;  // show the menu for real (the view's own TrackContextMenu)

    void BuildTestSceneLists() override {
        ++listBuilds;
        RecordingView::BuildTestSceneLists();
    }

protected:
    void TrackContextMenu(wxMenu& menu, const wxPoint& screenPoint) override {
        if (realMenu) {
            RecordingView::TrackContextMenu(menu, screenPoint);
            return;
        }
        Menu shown;
        shown.screenPoint = screenPoint;
        Collect(menu, shown.labels);
        menus.push_back(shown);
    }

private:
    static void Collect(const wxMenu& menu, std::vector<std::string>& labels) {
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            if (item->IsSeparator()) {
                labels.push_back("-");
                continue;
            }
            std::string label = item->GetItemLabel().utf8_string();
            if (item->GetId() > 0 && !item->IsSubMenu()) {
                label += "=" + std::to_string(item->GetId() + 0x8000);
                if (item->IsCheckable()) label += "[x]";
            }
            labels.push_back(label);
            if (item->IsSubMenu()) {
                Collect(*item->GetSubMenu(), labels);
            }
        }
    }
};

// Column-major 4x4 matrix (OpenGL order) applied to a direction.
C3DVector Apply(const double m[16], const C3DVector& p) {
    return C3DVector(m[0] * p.m_dX + m[4] * p.m_dY + m[8] * p.m_dZ, m[1] * p.m_dX + m[5] * p.m_dY + m[9] * p.m_dZ,
                     m[2] * p.m_dX + m[6] * p.m_dY + m[10] * p.m_dZ);
}

// Rotation about the eye's y, x and z axes in this order (degrees), as the view composes them.
C3DVector TurnEye(const C3DVector& e, double ay, double ax, double az) {
    const auto rot = [](const C3DVector& p, int axis, double degrees) {
        const double c = std::cos(degrees * kPi / 180.0);
        const double s = std::sin(degrees * kPi / 180.0);
        switch (axis) {
        case 0:
            return C3DVector(p.m_dX, c * p.m_dY - s * p.m_dZ, s * p.m_dY + c * p.m_dZ);
        case 1:
            return C3DVector(c * p.m_dX + s * p.m_dZ, p.m_dY, -s * p.m_dX + c * p.m_dZ);
        default:
            return C3DVector(c * p.m_dX - s * p.m_dY, s * p.m_dX + c * p.m_dY, p.m_dZ);
        }
    };
    // Ry(ay) . Rx(ax) . Rz(az) . v: z first, then x, then y.
    return rot(rot(rot(e, 2, az), 0, ax), 1, ay);
}

// The modelview matrix `after` equals Ry(ay) Rx(ax) Rz(az) `before`.
::testing::AssertionResult TurnedBy(const double before[16], const double after[16], double ay, double ax, double az) {
    for (const C3DVector& p : {C3DVector(1, 0, 0), C3DVector(0, 1, 0), C3DVector(0, 0, 1)}) {
        const C3DVector expected = TurnEye(Apply(before, p), ay, ax, az);
        const C3DVector actual = Apply(after, p);
        if (std::fabs(expected.m_dX - actual.m_dX) > 1e-6 || std::fabs(expected.m_dY - actual.m_dY) > 1e-6 ||
            std::fabs(expected.m_dZ - actual.m_dZ) > 1e-6) {
            return ::testing::AssertionFailure()
                   << "axis (" << p.m_dX << "," << p.m_dY << "," << p.m_dZ << ") maps to (" << actual.m_dX << ","
                   << actual.m_dY << "," << actual.m_dZ << "), expected (" << expected.m_dX << "," << expected.m_dY
                   << "," << expected.m_dZ << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

struct Camera {
    double modelView[16];
    double center[3];
    double zoom;
};

class ViewNavigationTest : public zentra::test::ViewTest {
protected:
    // A screen point outside every window of these tests.
    static inline const wxPoint kParking{1270, 1015};

    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_input = std::make_unique<XInput>();
        ASSERT_TRUE(m_input->ok());
    }
    void TearDown() override {
        m_input.reset();
        if (m_other != nullptr) {
            m_other->Destroy();
            m_other = nullptr;
        }
        ViewTest::TearDown();
    }

    // As ViewTest::Open, with the recording view of these tests; the pointer starts away from it.
    // The frame sits in a corner of the shared display where the windows of tests running beside
    // these (which do not send input) are unlikely to cover it.
    NavView* OpenNav(int width = 400, int height = 300) {
        m_input->MoveTo(kParking);
        m_frame = new wxFrame(nullptr, wxID_ANY, "navigation test", wxPoint(840, 600));
        m_frame->SetClientSize(width, height);
        m_nav = new NavView(TestEnvironment());
        m_view = m_nav;
        EXPECT_TRUE(m_nav->Create(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height)));
        m_nav->SetDocumentModel(&m_model);
        m_nav->SetAnimate(0);
        m_nav->SetDrawingTest(false);
        m_nav->StopAnimationTimer();
        m_nav->OnInitialUpdate();
        m_frame->Show();
        m_frame->Raise();
        EXPECT_TRUE(v::WaitUntilViewable(*m_nav));
        v::DrawFrameNow(*m_nav);
        Pump(50);
        m_nav->listBuilds = 0;
        return m_nav;
    }

    wxPoint Screen(int x, int y) const { return m_nav->ClientToScreen(wxPoint(x, y)); }

    Camera Snapshot() const {
        Camera c;
        std::copy(std::begin(m_nav->ModelView()), std::end(m_nav->ModelView()), c.modelView);
        std::copy(std::begin(m_nav->Center()), std::end(m_nav->Center()), c.center);
        c.zoom = m_nav->ZoomFactor();
        return c;
    }

    // Moves the pointer to client (x, y) and waits until the view has seen the move.
    void MoveTo(int x, int y) {
        m_input->MoveTo(Screen(x, y));
        EXPECT_TRUE(PumpUntil([&] { return m_nav->LastMousePoint() == wxPoint(x, y); }))
            << "move to " << x << "," << y << ", the view saw " << m_nav->LastMousePoint().x << ","
            << m_nav->LastMousePoint().y;
    }
    void Press(unsigned button) {
        m_input->Button(button, true);
        if (button != 3) {
            EXPECT_TRUE(PumpUntil([] { return wxWindow::GetCapture() != nullptr; })) << "press of button " << button;
        } else {
            Pump(50);
        }
    }
    void Release(unsigned button) {
        m_input->Button(button, false);
        if (button != 3) {
            EXPECT_TRUE(PumpUntil([] { return wxWindow::GetCapture() == nullptr; })) << "release of button " << button;
        }
        // Past the double-click time, so that the next press starts a new drag.
        Pump(450);
    }
    void HoldKey(KeySym key, bool down) {
        m_input->Key(key, down);
        Pump(20);
    }

    // Sends a wheel step through the view as the toolkit does.
    void Wheel(const wxPoint& client, int rotation, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetPosition(client);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = axis;
        event.SetEventObject(m_nav);
        m_nav->GetEventHandler()->ProcessEvent(event);
    }

    NavView* m_nav = nullptr;
    wxFrame* m_other = nullptr;
    std::unique_ptr<XInput> m_input;
};

// ---------------------------------------------------------------------------------------------

TEST_F(ViewNavigationTest, MiddleDragRotatesOrSpinsByPointFourDegreesPerPixel) {
    struct Case {
        const char* name;
        KeySym key;  // NoSymbol: none
        int dx, dy;
        double ay, ax, az;
        int cursor;
    } const cases[] = {
        {"right, no key", NoSymbol, 10, 0, 4.0, 0.0, 0.0, nav::IDC_ROTATE},
        {"down, no key", NoSymbol, 0, 10, 0.0, 4.0, 0.0, nav::IDC_ROTATE},
        {"left and up", NoSymbol, -5, -15, -2.0, -6.0, 0.0, nav::IDC_ROTATE},
        {"right with Alt: spin", XK_Alt_L, 10, 0, 0.0, 0.0, 4.0, nav::IDC_ROTATE_Z},
        {"right and down with Alt: dx only", XK_Alt_L, 10, 25, 0.0, 0.0, 4.0, nav::IDC_ROTATE_Z},
    };
    OpenNav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(200, 150);
        if (c.key != NoSymbol) HoldKey(c.key, true);
        Press(2);
        const Camera before = Snapshot();
        MoveTo(200 + c.dx, 150 + c.dy);
        const Camera after = Snapshot();
        EXPECT_TRUE(TurnedBy(before.modelView, after.modelView, c.ay, c.ax, c.az));
        EXPECT_EQ(after.zoom, before.zoom);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after.center[i], before.center[i]);
        ASSERT_NE(m_nav->GetGLWindow(), nullptr);
        EXPECT_EQ(m_nav->NavigationCursor(), c.cursor);
        EXPECT_TRUE(m_nav->GetGLWindow()->GetCursor().IsOk());
        Release(2);
        EXPECT_EQ(m_nav->NavigationCursor(), 0);
        if (c.key != NoSymbol) HoldKey(c.key, false);
    }
}

TEST_F(ViewNavigationTest, CtrlPressedDuringAMiddleDragSwitchesToPanningAtTheNextMove) {
    OpenNav();
    MoveTo(100, 100);
    Press(2);
    const Camera start = Snapshot();
    MoveTo(110, 100);
    const Camera rotated = Snapshot();
    EXPECT_TRUE(TurnedBy(start.modelView, rotated.modelView, 4.0, 0.0, 0.0));

    // The event flags would still say "no Ctrl" for the press; the key's state counts.
    HoldKey(XK_Control_L, true);
    C3DPoint a, b;
    ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(110, 100), a));
    ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(150, 130), b));
    MoveTo(150, 130);
    const Camera panned = Snapshot();
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(panned.modelView[i], rotated.modelView[i]) << i;
    const C3DVector move = b - a;
    EXPECT_NEAR(panned.center[0], rotated.center[0] - move.m_dX, 1e-9);
    EXPECT_NEAR(panned.center[1], rotated.center[1] - move.m_dY, 1e-9);
    EXPECT_NEAR(panned.center[2], rotated.center[2] - move.m_dZ, 1e-9);
    // The model point that was under the previous position is under the current one.
    C3DPoint under;
    ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(150, 130), under));
    EXPECT_NEAR((under - a).Length(), 0.0, 1e-9);

    // Letting Ctrl go turns the same drag back into rotation.
    HoldKey(XK_Control_L, false);
    MoveTo(150, 140);
    EXPECT_TRUE(TurnedBy(panned.modelView, Snapshot().modelView, 0.0, 4.0, 0.0));
    Release(2);
}

TEST_F(ViewNavigationTest, LeftDragPansWithAnyKeyAndShiftZoomNeedsTheMiddleButton) {
    struct Case {
        const char* name;
        unsigned button;
        KeySym key;
        bool pans;
        double zoomAfter;  // zoom after a 40-pixel move downwards
    } const cases[] = {
        {"left", 1, NoSymbol, true, 1.0},
        {"left with Shift", 1, XK_Shift_L, true, 1.0},
        {"left with Alt", 1, XK_Alt_L, true, 1.0},
        {"middle with Shift", 2, XK_Shift_L, false, 1.2},
    };
    OpenNav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_nav->SetZoomFactor(1.0);
        MoveTo(200, 100);
        if (c.key != NoSymbol) HoldKey(c.key, true);
        Press(c.button);
        const Camera before = Snapshot();
        C3DPoint a, b;
        m_nav->ScreenToModel(wxPoint(200, 100), a);
        m_nav->ScreenToModel(wxPoint(200, 140), b);
        MoveTo(200, 140);
        const Camera after = Snapshot();
        for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(after.modelView[i], before.modelView[i]) << i;
        EXPECT_DOUBLE_EQ(after.zoom, c.zoomAfter);
        EXPECT_EQ(m_nav->NavigationCursor(), c.pans ? nav::IDC_MOVE : nav::IDC_ZOOM);
        const C3DVector move = c.pans ? b - a : C3DVector(0, 0, 0);
        EXPECT_NEAR(after.center[0], before.center[0] - move.m_dX, 1e-9);
        EXPECT_NEAR(after.center[1], before.center[1] - move.m_dY, 1e-9);
        EXPECT_NEAR(after.center[2], before.center[2] - move.m_dZ, 1e-9);
        Release(c.button);
        if (c.key != NoSymbol) HoldKey(c.key, false);
    }
}

TEST_F(ViewNavigationTest, ShiftMiddleZoomFollowsTheVerticalMovesAndRefusesTheFloor) {
    struct Case {
        const char* name;
        double zoomBefore;
        int fromY, toY;
        double zoomAfter;
    } const cases[] = {
        {"200 px down raises Z by 1", 1.0, 40, 240, 2.0},
        {"100 px up lowers Z by 0.5", 1.0, 240, 140, 0.5},
        {"from 0.5, 100 px up is refused", 0.5, 240, 140, 0.5},
        {"from 0.5, 99 px up is taken", 0.5, 240, 141, 0.005},
    };
    OpenNav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_nav->SetZoomFactor(c.zoomBefore);
        MoveTo(200, c.fromY);
        HoldKey(XK_Shift_L, true);
        Press(2);
        MoveTo(200, c.toY);
        EXPECT_NEAR(m_nav->ZoomFactor(), c.zoomAfter, 1e-12);
        // The projection of the context follows Z: the smaller client side spans 2 R Z.
        // (The context keeps its matrices in single precision.)
        const double span = 2.0 * m_nav->ViewRadius() * c.zoomAfter;
        EXPECT_NEAR(2.0 / m_nav->Projection()[5], span, span * 1e-6);
        EXPECT_EQ(m_nav->NavigationCursor(), nav::IDC_ZOOM);
        Release(2);
        HoldKey(XK_Shift_L, false);
    }
}

TEST_F(ViewNavigationTest, WheelStepsZoomAndRecentreOnThePointUnderTheCursor) {
    struct Event {
        int rotation;
        wxMouseWheelAxis axis;
    };
    constexpr wxMouseWheelAxis V = wxMOUSE_WHEEL_VERTICAL;
    constexpr wxMouseWheelAxis H = wxMOUSE_WHEEL_HORIZONTAL;
    struct Case {
        const char* name;
        unsigned button;            // a real wheel notch through XTest (buttons 4 to 7), else 0
        std::vector<Event> events;  // else toolkit events with these rotations
        double zoomAfter;           // 1.0: no step, the view stays where it was
    } const cases[] = {
        {"forward notch", 4, {}, 0.625},
        {"backward notch", 5, {}, 1.6},
        {"tilt left does nothing", 6, {}, 1.0},
        {"tilt right does nothing", 7, {}, 1.0},
        {"vertical +120", 0, {{120, V}}, 0.625},
        {"vertical -120", 0, {{-120, V}}, 1.6},
        {"smooth 0.3 four times: one step", 0, {{36, V}, {36, V}, {36, V}, {36, V}}, 0.625},
        {"smooth -0.2: none yet", 0, {{-24, V}}, 1.0},
        {"slow swipe rounding to 0: none", 0, {{0, V}, {0, V}}, 1.0},
        {"horizontal +120: no change", 0, {{120, H}}, 1.0},
        {"horizontal -120: no change", 0, {{-120, H}}, 1.0},
        {"diagonal swipe: only the vertical part counts", 0, {{-80, H}, {-60, V}, {-80, H}, {-60, V}}, 1.6},
    };
    // In a Wayland session (Xwayland) no X program moves the pointer.
    const bool xwayland = zentra::platform::IsXwaylandServer(wxGetX11Display());
    OpenNav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_nav->FitView();
        m_nav->DiscardPartialWheelSteps();
        const Camera before = Snapshot();
        const wxPoint p(120, 90);
        // (The server reports the first move after the warp of the previous step only as a hint.)
        m_input->MoveTo(Screen(60, 60));
        Pump(50);
        MoveTo(p.x, p.y);
        C3DPoint a;
        ASSERT_TRUE(m_nav->ScreenToModel(p, a));
        if (c.button != 0) {
            m_input->Button(c.button, true);
            m_input->Button(c.button, false);
            if (c.zoomAfter != 1.0) {
                EXPECT_TRUE(PumpUntil([&] { return m_nav->ZoomFactor() != 1.0; }));
            } else {
                // The tilt's events reach the view before a move made after them.
                MoveTo(p.x + 1, p.y);
                MoveTo(p.x, p.y);
            }
        } else {
            for (const Event& e : c.events) Wheel(p, e.rotation, e.axis);
        }
        EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), c.zoomAfter);
        if (c.zoomAfter == 1.0) {
            for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(m_nav->Center()[i], before.center[i]);
            EXPECT_EQ(wxGetMousePosition(), Screen(p.x, p.y));
            continue;
        }
        if (xwayland) {
            // The compositor keeps the pointer where it is: the model point stays under it, so
            // that the next step zooms about the same point.
            C3DPoint under;
            ASSERT_TRUE(m_nav->ScreenToModel(p, under));
            EXPECT_NEAR((under - a).Length(), 0.0, 1e-9);
            EXPECT_EQ(wxGetMousePosition(), Screen(p.x, p.y));
            continue;
        }
        // The model point that was under the cursor is now the view centre, shown mid-client...
        EXPECT_NEAR(m_nav->Center()[0], a.m_dX, 1e-9);
        EXPECT_NEAR(m_nav->Center()[1], a.m_dY, 1e-9);
        EXPECT_NEAR(m_nav->Center()[2], a.m_dZ, 1e-9);
        C3DPoint middle;
        ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(200, 150), middle));
        EXPECT_NEAR((middle - a).Length(), 0.0, 1e-9);
        // ...and the cursor has been moved there.
        EXPECT_TRUE(PumpUntil([&] { return wxGetMousePosition() == Screen(200, 150); }))
            << wxGetMousePosition().x << "," << wxGetMousePosition().y;
    }
}

TEST_F(ViewNavigationTest, CtrlAltMiddleDragPansAndOpensNoToolkitBox) {
    OpenNav();
    // Every modal box about to open (the toolkit's message boxes too) is recorded and refused.
    struct BoxRecorder : wxModalDialogHook {
        std::vector<std::string> titles;
        int Enter(wxDialog* dialog) override {
            titles.push_back(dialog->GetTitle().utf8_string());
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } boxes;
    boxes.Register();
    MoveTo(110, 100);
    HoldKey(XK_Control_L, true);
    HoldKey(XK_Alt_L, true);
    const Camera start = Snapshot();
    C3DPoint a, b;
    ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(110, 100), a));
    ASSERT_TRUE(m_nav->ScreenToModel(wxPoint(150, 130), b));
    Press(2);
    MoveTo(150, 130);
    EXPECT_EQ(m_nav->NavigationCursor(), nav::IDC_MOVE);
    const Camera panned = Snapshot();
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(panned.modelView[i], start.modelView[i]) << i;
    const C3DVector move = b - a;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(panned.center[i], start.center[i] - (i == 0 ? move.m_dX : i == 1 ? move.m_dY : move.m_dZ), 1e-9);
    }
    Release(2);
    HoldKey(XK_Alt_L, false);
    HoldKey(XK_Control_L, false);
    Pump(100);
    boxes.Unregister();
    EXPECT_TRUE(boxes.titles.empty()) << "a box appeared: " << boxes.titles.front();
}

TEST_F(ViewNavigationTest, WheelStepWithTheCursorOverAnotherWindowZoomsAboutTheViewCentre) {
    OpenNav();
    m_other = new wxFrame(nullptr, wxID_ANY, "other window", wxPoint(840, 300), wxSize(200, 200));
    m_other->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_other->IsShownOnScreen(); }));
    Pump(100);
    const Camera before = Snapshot();
    // The view holds the pointer (as during a drag), so the step reaches it from the other window.
    m_nav->GetGLWindow()->CaptureMouse();
    const wxPoint outside = m_other->ClientToScreen(wxPoint(100, 100));
    m_input->MoveTo(outside);
    Pump(50);
    ASSERT_EQ(wxFindWindowAtPoint(outside), m_other);
    m_input->Button(4, true);
    m_input->Button(4, false);
    EXPECT_TRUE(PumpUntil([&] { return m_nav->ZoomFactor() != before.zoom; }));
    m_nav->GetGLWindow()->ReleaseMouse();
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), before.zoom / 1.6);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(m_nav->Center()[i], before.center[i]);
    Pump(100);
    EXPECT_EQ(wxGetMousePosition(), outside);
}

TEST_F(ViewNavigationTest, WheelWithoutDocumentAndAtTheFloorChangesNothing) {
    OpenNav();
    m_nav->SetZoomFactor(1.5e-5);
    Wheel(wxPoint(200, 150), 120);  // 1.5e-5 / 1.6 is below the floor
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), 1.5e-5);
    m_nav->SetZoomFactor(1.0);
    m_nav->SetDocumentModel(nullptr);
    Wheel(wxPoint(200, 150), -120);
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), 1.0);
    m_nav->SetDocumentModel(&m_model);
}

TEST_F(ViewNavigationTest, RightDragDoesNothingUntilTheReleaseShowsTheContextMenu) {
    OpenNav();
    MoveTo(50, 60);
    const Camera before = Snapshot();
    Press(3);
    MoveTo(150, 100);
    MoveTo(160, 120);
    EXPECT_TRUE(m_nav->menus.empty());
    const Camera during = Snapshot();
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(during.modelView[i], before.modelView[i]);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(during.center[i], before.center[i]);
    EXPECT_DOUBLE_EQ(during.zoom, before.zoom);
    Release(3);
    ASSERT_TRUE(PumpUntil([&] { return !m_nav->menus.empty(); }));
    ASSERT_EQ(m_nav->menus.size(), 1u);
    EXPECT_EQ(m_nav->menus[0].screenPoint, Screen(160, 120));
    const std::vector<std::string> expected = {
        "表示(&V)", "ｱﾆﾒｰﾄ(&A)=32771[x]", "表示ﾏｽｸ", "ﾊﾞｰﾃｯｸｽ=32774[x]", "ﾗｲﾝ=32775[x]", "ﾌｪｲｽ=32776[x]",
        "ｵﾌﾟｼｮﾝ(&O)", "表示設定(&V)...=32773", "-", "描画ﾃｽﾄ(&T)...=32777", "ｲﾝﾌｫﾒｰｼｮﾝ(&I)...=32772"};
    EXPECT_EQ(m_nav->menus[0].labels, expected);
    EXPECT_EQ(m_nav->listBuilds, 0);
}

TEST_F(ViewNavigationTest, ContextMenuOpensOnTheDisplayAndSendsItsCommandToTheFrame) {
    struct Case {
        const char* name;
        std::vector<KeySym> keys;  // typed while the menu is open
        int command;               // 0: the menu closes without a command
    } const cases[] = {
        {"animate", {XK_Down, XK_Right, XK_Return}, 32771},
        {"faces through the mask sub-menu", {XK_Down, XK_Right, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return}, 32776},
        {"information", {XK_Down, XK_Down, XK_Right, XK_Up, XK_Return}, 32772},
        {"escape", {XK_Escape}, 0},
    };
    OpenNav();
    m_nav->realMenu = true;
    std::vector<int> commands;
    m_frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        // The keys are typed from a timer while the menu runs its own event loop.
        std::size_t next = 0;
        int ticks = 0;
        wxTimer typist;
        typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (++ticks < 3) return;  // let the menu appear
            if (next < c.keys.size()) {
                m_input->Key(c.keys[next], true);
                m_input->Key(c.keys[next], false);
                ++next;
            } else if (ticks > 40) {
                m_input->Key(XK_Escape, true);  // the menu should have closed long ago
                m_input->Key(XK_Escape, false);
            }
        });
        typist.Start(100);
        MoveTo(100, 100);
        m_input->Button(3, true);
        Pump(50);
        m_input->Button(3, false);
        EXPECT_TRUE(PumpUntil([&] { return next == c.keys.size(); }, 8000));
        typist.Stop();
        Pump(300);
        if (c.command != 0) {
            // The frame gets the command under the number the toolkit takes (top bit off).
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0], c.command - 0x8000);
        } else {
            EXPECT_TRUE(commands.empty());
        }
    }
}

TEST_F(ViewNavigationTest, ReleaseRebuildsTheListsOnceEvenWithoutMovement) {
    OpenNav();
    for (const unsigned button : {1u, 2u}) {
        SCOPED_TRACE(button);
        m_nav->listBuilds = 0;
        MoveTo(220, 160);
        const Camera before = Snapshot();
        Press(button);
        EXPECT_EQ(m_nav->listBuilds, 0);
        Release(button);
        EXPECT_EQ(m_nav->listBuilds, 1);
        const Camera after = Snapshot();
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after.center[i], before.center[i]);
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    }
}

TEST_F(ViewNavigationTest, DoubleClickFitsTheView) {
    OpenNav();
    for (const unsigned button : {1u, 2u}) {
        SCOPED_TRACE(button);
        // Away from the fitted view: zoomed, and the centre moved 7 units along x.
        m_nav->SetZoomFactor(3.0);
        m_nav->MoveCenter(m_nav->Center()[0] - 7.0, 0.0, 0.0);
        ASSERT_DOUBLE_EQ(m_nav->Center()[0], 7.0);
        MoveTo(200, 150);
        m_input->Button(button, true);
        m_input->Button(button, false);
        m_input->Button(button, true);
        m_input->Button(button, false);
        EXPECT_TRUE(PumpUntil([&] { return m_nav->ZoomFactor() == 1.0; }));
        EXPECT_DOUBLE_EQ(m_nav->Center()[0], 0.0);
        EXPECT_DOUBLE_EQ(m_nav->Center()[2], 22.5);
        Pump(400);
    }
}

TEST_F(ViewNavigationTest, HoverTimerRunsWhileThePointerIsOverTheViewAndStopsOnceItLeaves) {
    OpenNav();
    EXPECT_FALSE(m_nav->IsHoverTimerRunning());
    MoveTo(30, 40);
    EXPECT_TRUE(m_nav->IsHoverTimerRunning());
    Pump(700);  // two polls with the pointer inside: it keeps running
    EXPECT_TRUE(m_nav->IsHoverTimerRunning());
    m_input->MoveTo(kParking);
    EXPECT_TRUE(PumpUntil([&] { return !m_nav->IsHoverTimerRunning(); }, 2000));
}

TEST_F(ViewNavigationTest, ResizeToZeroKeepsTheStoredSizeAndProjection) {
    OpenNav();
    Resize(320, 200);
    double projection[16];
    std::copy(std::begin(m_nav->Projection()), std::end(m_nav->Projection()), projection);
    for (const wxSize zero : {wxSize(0, 0), wxSize(320, 0), wxSize(0, 200)}) {
        SCOPED_TRACE(std::to_string(zero.x) + "x" + std::to_string(zero.y));
        m_nav->SetSize(zero);
        wxSizeEvent event(zero, m_nav->GetId());
        event.SetEventObject(m_nav);
        m_nav->GetEventHandler()->ProcessEvent(event);
        Pump(30);
        EXPECT_EQ(m_nav->GlClientSize(), wxSize(320, 200));
        for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(m_nav->Projection()[i], projection[i]) << i;
        m_nav->SetSize(320, 200);
        Pump(30);
    }
}

// ---------------------------------------------------------------------------------------------
// Gestures, fed with the toolkit's gesture events as a touch screen would produce them.

TEST_F(ViewNavigationTest, ZoomGestureDividesZByTheRatioOfFingerDistancesAboutItsCentre) {
    struct Step {
        bool start;
        double factor;  // scale since the gesture began
        double zoomAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"begin changes nothing", {{true, 1.0, 1.0}}},
        {"spread 100 to 125", {{true, 1.0, 1.0}, {false, 1.25, 0.8}}},
        {"spread then pinch back", {{true, 1.0, 1.0}, {false, 2.0, 0.5}, {false, 1.0, 1.0}}},
        {"a step without change", {{true, 1.0, 1.0}, {false, 1.25, 0.8}, {false, 1.25, 0.8}}},
        {"fingers together: ignored", {{true, 1.0, 1.0}, {false, 0.0, 1.0}, {false, 0.5, 1.0}, {false, 1.0, 0.5}}},
    };
    OpenNav();
    const wxPoint centre(90, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_nav->FitView();
        C3DPoint a;
        ASSERT_TRUE(m_nav->ScreenToModel(centre, a));
        for (const Step& s : c.steps) {
            wxZoomGestureEvent event(m_nav->GetGLWindow()->GetId());
            event.SetEventObject(m_nav->GetGLWindow());
            event.SetPosition(centre);
            event.SetGestureStart(s.start);
            event.SetZoomFactor(s.factor);
            m_nav->GetGLWindow()->GetEventHandler()->ProcessEvent(event);
            EXPECT_NEAR(m_nav->ZoomFactor(), s.zoomAfter, 1e-12) << "factor " << s.factor;
            C3DPoint under;
            ASSERT_TRUE(m_nav->ScreenToModel(centre, under));
            EXPECT_NEAR((under - a).Length(), 0.0, 1e-9);
        }
        EXPECT_EQ(m_nav->NavigationCursor(), nav::IDC_ZOOM);
    }
    // The spread of 100 to 125 pixels as the handler's own step arguments.
    m_nav->FitView();
    m_nav->OnGestureZoom(centre, 100.0, true);
    m_nav->OnGestureZoom(centre, 25.0, false);
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), 1.0 / 1.25);
    // Without a document nothing changes.
    m_nav->SetDocumentModel(nullptr);
    m_nav->OnGestureZoom(centre, 25.0, false);
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), 1.0 / 1.25);
    m_nav->SetDocumentModel(&m_model);
}

TEST_F(ViewNavigationTest, PanRotateTapAndPressAndTapGestures) {
    OpenNav();
    wxWindow* canvas = m_nav->GetGLWindow();
    ASSERT_NE(canvas, nullptr);
    const auto send = [canvas](wxGestureEvent& event, const wxPoint& position, bool start) {
        event.SetEventObject(canvas);
        event.SetPosition(position);
        event.SetGestureStart(start);
        canvas->GetEventHandler()->ProcessEvent(event);
    };

    // Pan: rotation as by a middle drag of the same distance.
    Camera before = Snapshot();
    wxPanGestureEvent pan(canvas->GetId());
    pan.SetDelta(wxPoint(10, -5));
    send(pan, wxPoint(110, 95), false);
    EXPECT_TRUE(TurnedBy(before.modelView, Snapshot().modelView, 4.0, -2.0, 0.0));
    EXPECT_EQ(m_nav->LastMousePoint(), wxPoint(110, 95));
    EXPECT_EQ(m_nav->NavigationCursor(), nav::IDC_ROTATE);

    // Rotate: each step spins by the change since the previous one, with the fingers.
    struct RotateStep {
        bool start;
        double angle;    // clockwise radians since the gesture began
        double degrees;  // spin of the view (counter-clockwise positive)
    } const steps[] = {{true, 0.0, 0.0}, {false, kPi / 18, -10.0}, {false, kPi / 12, -5.0}, {false, kPi / 36, 10.0},
                       {true, 0.0, 0.0}, {false, 2 * kPi - kPi / 18, 10.0}};
    for (const RotateStep& s : steps) {
        before = Snapshot();
        wxRotateGestureEvent rotate(canvas->GetId());
        rotate.SetRotationAngle(s.angle);
        send(rotate, wxPoint(200, 150), s.start);
        EXPECT_TRUE(TurnedBy(before.modelView, Snapshot().modelView, 0.0, 0.0, s.degrees)) << "angle " << s.angle;
    }

    // Two-finger tap: fit.
    m_nav->SetZoomFactor(2.5);
    m_nav->MoveCenter(0.0, m_nav->Center()[1] + 3.0, 0.0);
    ASSERT_DOUBLE_EQ(m_nav->Center()[1], -3.0);
    wxTwoFingerTapEvent tap(canvas->GetId());
    send(tap, wxPoint(200, 150), true);
    EXPECT_DOUBLE_EQ(m_nav->ZoomFactor(), 1.0);
    EXPECT_DOUBLE_EQ(m_nav->Center()[1], 0.0);

    // Press and tap: the context menu at the press point.
    wxPressAndTapEvent pressAndTap(canvas->GetId());
    send(pressAndTap, wxPoint(40, 70), true);
    ASSERT_EQ(m_nav->menus.size(), 1u);
    EXPECT_EQ(m_nav->menus[0].screenPoint, Screen(40, 70));
}

// ---------------------------------------------------------------------------------------------

TEST_F(ViewNavigationTest, PictureAfterADragShowsTheSceneTurnedWhereTheBindingsSay) {
    OpenNav();
    const double* sphere = zentra::render::kSphereAPosition;
    const C3DVector sphereA(sphere[0], sphere[1], sphere[2]);
    const auto pinkish = [](const Rgb& c) { return c.r > 150 && c.r > c.g + 15 && std::abs(c.g - c.b) < 12; };
    const Camera start = Snapshot();
    const wxPoint startPixel = PixelOf(sphereA);
    const Rgb before = At(Draw(), startPixel);
    EXPECT_TRUE(pinkish(before)) << before.r << "," << before.g << "," << before.b;

    // A middle drag of 100 px to the right in steps of 10, then 50 px down: ten turns of 4 degrees
    // about the screen's vertical axis, then five of 4 degrees about its horizontal axis.
    MoveTo(100, 100);
    Press(2);
    for (int i = 1; i <= 10; ++i) MoveTo(100 + 10 * i, 100);
    for (int i = 1; i <= 5; ++i) MoveTo(200, 100 + 10 * i);
    Release(2);

    // Rx(20) . Ry(40) . MV0, computed here from the matrix before the drag.
    double composed[16];
    for (int col = 0; col < 4; ++col) {
        C3DVector column(start.modelView[col * 4], start.modelView[col * 4 + 1], start.modelView[col * 4 + 2]);
        column = TurnEye(TurnEye(column, 40.0, 0.0, 0.0), 0.0, 20.0, 0.0);
        composed[col * 4] = column.m_dX;
        composed[col * 4 + 1] = column.m_dY;
        composed[col * 4 + 2] = column.m_dZ;
        composed[col * 4 + 3] = start.modelView[col * 4 + 3];
    }
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m_nav->ModelView()[i], composed[i], 1e-5) << i;
    const C3DMatrix world = nav::WorldToWindowMatrix(start.center, composed, m_nav->Projection());
    const C3DVector ndc = world.Transform(sphereA);
    const wxSize size = m_nav->GlClientSize();
    const wxPoint expected(static_cast<int>(std::floor((ndc.m_dX + 1.0) / 2.0 * size.GetWidth())),
                           static_cast<int>(std::floor((1.0 - ndc.m_dY) / 2.0 * size.GetHeight())));
    // The sphere has moved well away from its old place and is drawn where the math puts it.
    EXPECT_GT(std::abs(expected.x - startPixel.x) + std::abs(expected.y - startPixel.y), 15)
        << expected.x << "," << expected.y << " from " << startPixel.x << "," << startPixel.y;
    const wxImage picture = Draw();
    const Rgb there = At(picture, expected);
    EXPECT_TRUE(pinkish(there)) << there.r << "," << there.g << "," << there.b << " at " << expected.x << ","
                                << expected.y;
    const Rgb vacated = At(picture, startPixel);
    EXPECT_FALSE(pinkish(vacated)) << "sphere A still at " << startPixel.x << "," << startPixel.y;
}

// ---------------------------------------------------------------------------------------------

TEST_F(ViewNavigationTest, CursorsAre32By32PicturesWithTheirHotSpots) {
    struct Case {
        int id;
        wxPoint hotSpot;
    } const cases[] = {{nav::IDC_ZOOM, {17, 15}}, {nav::IDC_MOVE, {17, 15}}, {nav::IDC_ROTATE, {16, 16}},
                       {nav::IDC_ROTATE_Z, {17, 15}}};
    std::vector<std::vector<unsigned char>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const wxImage image = v::ViewCursorImage(c.id);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(image.GetHeight(), 32);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), c.hotSpot.x);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), c.hotSpot.y);
        int black = 0, white = 0, clear = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (image.GetAlpha(x, y) == 0) {
                    ++clear;
                } else if (image.GetRed(x, y) == 0) {
                    ++black;
                } else {
                    ++white;
                }
            }
        }
        // A drawn shape with its outline on a transparent ground.
        EXPECT_GT(black, 40);
        EXPECT_GT(white, 40);
        EXPECT_GT(clear, 400);
        const wxCursor cursor = v::LoadViewCursor(c.id);
        EXPECT_TRUE(cursor.IsOk());
        seen.emplace_back(image.GetAlpha(), image.GetAlpha() + 32 * 32);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
    }
    EXPECT_FALSE(v::ViewCursorImage(4006).IsOk());
    EXPECT_FALSE(v::LoadViewCursor(0).IsOk());
}

TEST(ViewContextMenuTest, MenuResourceHasOnePopupAndNoOtherMenus) {
    const std::vector<v::ContextMenuEntry> menu = v::ContextMenuResource(130);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_TRUE(menu[0].IsPopup());
    EXPECT_EQ(menu[0].text, "Popup1");
    EXPECT_TRUE(v::ContextMenuResource(128).empty());
    EXPECT_EQ(v::LoadContextSubMenu(131), nullptr);
}

}  // namespace
