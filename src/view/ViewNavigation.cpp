// The view's navigation: mouse drags, the wheel and touch gestures turned into camera steps, the
// cursors of the operations, the context menu and the hover poll.
#include "view/C3DModelView.h"

#include "navigation/InputBindings.h"
#include "navigation/WheelSteps.h"
#include "platform/XwaylandServer.h"
#include "view/ViewContextMenu.h"
#include "view/ViewCursors.h"
#include "view/ViewSurface.h"

#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdlib>

namespace nav = zentra::navigation;
namespace view = zentra::view;

namespace {

// The toolkit's own processing of a mouse event continues after the handler.
void DefaultProcessing(wxEvent& event) {
    event.Skip();
}

void ReleaseAnyCapture() {
    if (wxWindow* holder = wxWindow::GetCapture()) {
        holder->ReleaseMouse();
    }
}

}  // namespace

void C3DModelView::BindNavigationInput(wxWindow* target) {
    if (target == nullptr) {
        return;
    }
    if (target == this) {
        m_hoverTimer.SetOwner(this, nav::kHoverTimerId);
        Bind(wxEVT_LEFT_DOWN, &C3DModelView::OnLButtonDown, this);
        Bind(wxEVT_MIDDLE_DOWN, &C3DModelView::OnMButtonDown, this);
        Bind(wxEVT_MOTION, &C3DModelView::OnMouseMove, this);
        Bind(wxEVT_LEFT_UP, &C3DModelView::OnLButtonUp, this);
        Bind(wxEVT_MIDDLE_UP, &C3DModelView::OnMButtonUp, this);
        Bind(wxEVT_LEFT_DCLICK, &C3DModelView::OnLButtonDblClk, this);
        Bind(wxEVT_MIDDLE_DCLICK, &C3DModelView::OnMButtonDblClk, this);
        Bind(wxEVT_RIGHT_DOWN, &C3DModelView::OnRButtonDown, this);
        Bind(wxEVT_RIGHT_UP, &C3DModelView::OnRButtonUp, this);
        Bind(wxEVT_RIGHT_DCLICK, &C3DModelView::OnRButtonDblClk, this);
        Bind(wxEVT_CONTEXT_MENU, &C3DModelView::OnContextMenu, this);
        Bind(wxEVT_MOUSEWHEEL, &C3DModelView::OnMouseWheel, this);
        Bind(wxEVT_TIMER, &C3DModelView::HoverTimerProc, this, nav::kHoverTimerId);
    }
    // The window holding the capture must take the notice of its loss (nothing to do: the next
    // release finds no capture and still ends the drag).
    target->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    // Touch gestures reach the window under the fingers: the canvas once it exists.
    target->EnableTouchEvents(wxTOUCH_ALL_GESTURES);
    target->Bind(wxEVT_GESTURE_ZOOM, &C3DModelView::OnZoomGestureEvent, this);
    target->Bind(wxEVT_GESTURE_PAN, &C3DModelView::OnPanGestureEvent, this);
    target->Bind(wxEVT_GESTURE_ROTATE, &C3DModelView::OnRotateGestureEvent, this);
    target->Bind(wxEVT_TWO_FINGER_TAP, &C3DModelView::OnTwoFingerTapEvent, this);
    target->Bind(wxEVT_PRESS_AND_TAP, &C3DModelView::OnPressAndTapEvent, this);
}

wxWindow* C3DModelView::CaptureTarget() {
    // The canvas covers the view and receives the pointer's events; it holds the capture for it.
    wxWindow* surface = GetGLWindow();
    return surface != nullptr ? surface : this;
}

void C3DModelView::SetNavigationCursor(int cursorId) {
    if (cursorId == m_nNavigationCursor) {
        return;
    }
    m_nNavigationCursor = cursorId;
    const wxCursor cursor = cursorId != 0 ? view::LoadViewCursor(cursorId) : wxNullCursor;
    SetCursor(cursor);
    if (wxWindow* surface = GetGLWindow()) {
        surface->SetCursor(cursor);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void C3DModelView::OnLButtonDown(wxMouseEvent& event) {
    DefaultProcessing(event);
    m_ptLastMouse = event.GetPosition();
    ReleaseAnyCapture();
    CaptureTarget()->CaptureMouse();
}

void C3DModelView::OnMButtonDown(wxMouseEvent& event) {
    // The press starts a drag as the left one does, but is not passed on: the toolkit's own
    // handling of a middle press with Ctrl and Alt held opens a diagnostic box of its own, where
    // this combination pans the view.
    m_ptLastMouse = event.GetPosition();
    ReleaseAnyCapture();
    CaptureTarget()->CaptureMouse();
}

void C3DModelView::OnLButtonUp(wxMouseEvent& event) {
    ReleaseAnyCapture();
    // Drags run on the compiled lists; the end of every drag (or click) compiles them again and
    // shows the frame at once.
    RebuildDisplayLists();
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
        surface->Update();
    }
    // The operation's cursor lasts as long as the drag.
    SetNavigationCursor(0);
    DefaultProcessing(event);
}

void C3DModelView::OnMButtonUp(wxMouseEvent& event) {
    OnLButtonUp(event);
}

void C3DModelView::OnLButtonDblClk(wxMouseEvent& event) {
    DefaultProcessing(event);
    FitView();
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
    }
}

void C3DModelView::OnMButtonDblClk(wxMouseEvent& event) {
    OnLButtonDblClk(event);
}

void C3DModelView::OnRButtonDown(wxMouseEvent&) {
    CaptureTarget()->SetFocus();
    // Taken here: the toolkit would otherwise open the context menu at the press, while the view
    // opens it at the release (a right drag does nothing until then).
}

void C3DModelView::OnRButtonUp(wxMouseEvent& event) {
    DefaultProcessing(event);
    wxContextMenuEvent menuEvent(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(event.GetPosition()));
    menuEvent.SetEventObject(this);
    GetEventHandler()->ProcessEvent(menuEvent);
}

void C3DModelView::OnRButtonDblClk(wxMouseEvent& event) {
    DefaultProcessing(event);
}

// ---------------------------------------------------------------------------------------------
// Moves

void C3DModelView::OnMouseMove(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    if (wxWindow::GetCapture() != nullptr && (event.LeftIsDown() || event.MiddleIsDown())) {
        DefaultProcessing(event);
        // The keys as they are now on the keyboard, not as the event recorded them.
        nav::ModifierKeys keys;
        keys.ctrl = wxGetKeyState(WXK_CONTROL);
        keys.shift = wxGetKeyState(WXK_SHIFT);
        keys.alt = wxGetKeyState(WXK_ALT);
        const nav::DragOperation operation = nav::ChooseDragOperation(event.LeftIsDown(), keys);
        SetNavigationCursor(nav::CursorOf(operation));
        switch (operation) {
        case nav::DragOperation::Pan:
            PanByMouse(point);
            break;
        case nav::DragOperation::Zoom:
            ZoomByMouse(point.x, point.y);
            break;
        case nav::DragOperation::Spin:
            RotateByMouse(point.x, point.y, true);
            break;
        case nav::DragOperation::Rotate:
            RotateByMouse(point.x, point.y, false);
            break;
        }
    } else {
        m_hoverTimer.Start(nav::kHoverIntervalMs);
        SetNavigationCursor(0);
        DefaultProcessing(event);
    }
    m_ptLastMouse = point;
}

void C3DModelView::RotateByMouse(int x, int y, bool spin) {
    const nav::RotationStep step = nav::RotationForDrag(x - m_ptLastMouse.x, y - m_ptLastMouse.y, spin);
    RotateView(step.ay, step.ax, step.az);
}

void C3DModelView::ZoomByMouse(int, int y) {
    const double zoom = nav::DragZoomTarget(m_dZoomFactor, y - m_ptLastMouse.y);
    // A refused zoom keeps the factor; the projection is applied again either way.
    SetZoomFactor(nav::IsZoomAccepted(zoom) ? zoom : m_dZoomFactor);
}

void C3DModelView::PanByMouse(const wxPoint& point) {
    C3DPoint a(0.0, 0.0, 0.0);
    C3DPoint b(0.0, 0.0, 0.0);
    ScreenToModel(ClientToGlPixels(m_ptLastMouse), a);
    ScreenToModel(ClientToGlPixels(point), b);
    const C3DVector move = b - a;
    MoveCenter(move.m_dX, move.m_dY, move.m_dZ);
}

// ---------------------------------------------------------------------------------------------
// Wheel

void C3DModelView::OnMouseWheel(wxMouseEvent& event) {
    // Not passed on: the toolkit would hand an unhandled wheel step to the parent window.
    if (m_pModel == nullptr) {
        return;
    }
    // Smooth scrolling (touchpads, free-spinning wheels) sends parts of a step: they add up to
    // whole steps first. The horizontal axis does not zoom.
    const int steps = m_wheelSteps.Add(event.GetWheelRotation(),
                                       event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL, event.GetWheelDelta());
    wxPoint pointer = ClientToGlPixels(event.GetPosition());
    for (int i = 0; i < std::abs(steps); ++i) {
        if (!WheelZoomStep(pointer, steps > 0 ? nav::kWheelUnitsPerStep : -nav::kWheelUnitsPerStep)) {
            break;
        }
    }
    if (steps != 0) {
        if (wxWindow* surface = GetGLWindow()) {
            surface->Refresh(false);
        }
    }
}

bool C3DModelView::PointerIsCompositors() {
    if (m_nPointerIsCompositors < 0) {
        m_nPointerIsCompositors = zentra::platform::IsXwaylandServer(wxGetX11Display()) ? 1 : 0;
    }
    return m_nPointerIsCompositors != 0;
}

bool C3DModelView::WheelZoomStep(wxPoint& pointer, int rotation) {
    const double zoom = nav::WheelZoomTarget(m_dZoomFactor, rotation);
    if (!nav::IsZoomAccepted(zoom)) {
        return false;
    }
    MakeCurrent(true);
    wxWindow* under = wxFindWindowAtPoint(ClientToScreen(GlPixelsToClient(pointer)));
    if (under == nullptr || (under != this && under != GetGLWindow())) {
        m_dZoomFactor = zoom;
        ApplyProjection();
        UpdateViewTransform();
        return true;
    }
    const wxPoint middle(m_nClientWidth / 2, m_nClientHeight / 2);
    C3DPoint a(0.0, 0.0, 0.0);
    C3DPoint b(0.0, 0.0, 0.0);
    ScreenToModel(pointer, a);
    ScreenToModel(middle, b);
    // The model point under the cursor becomes the view centre...
    const C3DVector shift = b - a;
    m_dCenter[0] -= shift.m_dX;
    m_dCenter[1] -= shift.m_dY;
    m_dCenter[2] -= shift.m_dZ;
    m_dZoomFactor = zoom;
    ApplyProjection();
    UpdateViewTransform();
    // ...and the cursor follows it there. Xwayland leaves the pointer to the compositor (the
    // Xwayland of Debian 12 even ends when asked to move it while the session has no pointer
    // device): there the pointer stays where it is.
    if (!PointerIsCompositors()) {
        const wxPoint middleClient = GlPixelsToClient(middle);
        WarpPointer(middleClient.x, middleClient.y);
    }
    // Where the pointer did not move, the point stays under it instead, and the next step starts
    // from there.
    const wxPoint now = ClientToGlPixels(ScreenToClient(wxGetMousePosition()));
    if (std::abs(now.x - middle.x) > 1 || std::abs(now.y - middle.y) > 1) {
        C3DPoint shown(0.0, 0.0, 0.0);
        ScreenToModel(now, shown);
        const C3DVector back = shown - a;
        m_dCenter[0] -= back.m_dX;
        m_dCenter[1] -= back.m_dY;
        m_dCenter[2] -= back.m_dZ;
        UpdateViewTransform();
        pointer = now;
    } else {
        pointer = middle;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Context menu

void C3DModelView::OnContextMenu(wxContextMenuEvent& event) {
    std::unique_ptr<wxMenu> popup = view::LoadContextSubMenu(view::IDR_CONTEXT_MENU);
    if (popup == nullptr) {
        return;
    }
    if (wxWindow* top = wxGetTopLevelParent(this)) {
        top->Raise();
    }
    TrackContextMenu(*popup, event.GetPosition());
}

void C3DModelView::TrackContextMenu(wxMenu& menu, const wxPoint& screenPoint) {
    // The frame owns the menu, so its commands take the frame's route (view, document, frame).
    wxWindow* owner = GetParent() != nullptr ? GetParent() : this;
    // The keyboard's request carries no point: the menu opens at the pointer.
    const wxPoint where = screenPoint == wxDefaultPosition ? wxDefaultPosition : owner->ScreenToClient(screenPoint);
    owner->PopupMenu(&menu, where);
}

// ---------------------------------------------------------------------------------------------
// Touch gestures

bool C3DModelView::OnGestureZoom(const wxPoint& centre, double change, bool begin) {
    SetNavigationCursor(nav::IDC_ZOOM);
    if (m_pModel == nullptr) {
        return true;
    }
    nav::GestureZoomState distances;
    distances.prevDist = m_dGesturePrevDist;
    distances.dist = m_dGestureDist;
    double ratio = 1.0;
    const bool step = nav::GestureZoomStep(distances, change, begin, &ratio);
    m_dGesturePrevDist = distances.prevDist;
    m_dGestureDist = distances.dist;
    if (!step) {
        return true;
    }
    const double zoom = m_dZoomFactor / ratio;
    if (!nav::IsZoomAccepted(zoom)) {
        return true;
    }
    MakeCurrent(true);
    C3DPoint a(0.0, 0.0, 0.0);
    C3DPoint b(0.0, 0.0, 0.0);
    const wxPoint centrePixel = ClientToGlPixels(centre);
    ScreenToModel(centrePixel, a);
    m_dZoomFactor = zoom;
    ApplyProjection();
    UpdateViewTransform();
    ScreenToModel(centrePixel, b);
    // The model point under the gesture centre stays under it.
    const C3DVector shift = b - a;
    m_dCenter[0] -= shift.m_dX;
    m_dCenter[1] -= shift.m_dY;
    m_dCenter[2] -= shift.m_dZ;
    UpdateViewTransform();
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
    return true;
}

bool C3DModelView::OnGesturePan(const wxPoint& from, const wxPoint& to) {
    m_ptLastMouse = from;
    SetNavigationCursor(nav::IDC_ROTATE);
    RotateByMouse(to.x, to.y, false);
    m_ptLastMouse = to;
    return true;
}

bool C3DModelView::OnGestureRotate(const wxPoint&, double angle) {
    RotateView(0.0, 0.0, angle);
    return true;
}

bool C3DModelView::OnGestureTwoFingerTap(const wxPoint&) {
    FitView();
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
    }
    return true;
}

bool C3DModelView::OnGesturePressAndTap(const wxPoint& point, const wxPoint&) {
    wxContextMenuEvent menuEvent(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(point));
    menuEvent.SetEventObject(this);
    OnContextMenu(menuEvent);
    return true;
}

void C3DModelView::OnZoomGestureEvent(wxZoomGestureEvent& event) {
    // The toolkit reports the scale since the gesture began; as a finger distance in units of a
    // nominal starting distance, the change since the previous step is the difference to the
    // distance accumulated so far.
    const double distance = nav::kNominalGestureDistance * event.GetZoomFactor();
    const bool begin = event.IsGestureStart();
    OnGestureZoom(event.GetPosition(), begin ? distance : distance - m_dGestureDist, begin);
}

void C3DModelView::OnPanGestureEvent(wxPanGestureEvent& event) {
    // The toolkit's pan recogniser also follows a drag of the mouse, which has bindings of its own:
    // only a pan without a mouse button held is a touch gesture.
    const wxMouseState mouse = wxGetMouseState();
    if (mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown()) {
        return;
    }
    const wxPoint to = event.GetPosition();
    OnGesturePan(to - event.GetDelta(), to);
}

void C3DModelView::OnRotateGestureEvent(wxRotateGestureEvent& event) {
    if (event.IsGestureStart()) {
        m_dGesturePrevAngle = 0.0;
    }
    const double degrees = nav::GestureSpinDegrees(m_dGesturePrevAngle, event.GetRotationAngle());
    m_dGesturePrevAngle = event.GetRotationAngle();
    OnGestureRotate(event.GetPosition(), degrees);
}

void C3DModelView::OnTwoFingerTapEvent(wxTwoFingerTapEvent& event) {
    OnGestureTwoFingerTap(event.GetPosition());
}

void C3DModelView::OnPressAndTapEvent(wxPressAndTapEvent& event) {
    OnGesturePressAndTap(event.GetPosition(), wxPoint(0, 0));
}

// ---------------------------------------------------------------------------------------------
// Hover poll

void C3DModelView::HoverTimerProc(wxTimerEvent& event) {
    if (event.GetId() != nav::kHoverTimerId) {
        return;
    }
    const wxPoint screen = wxGetMousePosition();
    wxWindow* under = wxFindWindowAtPoint(screen);
    if (under != nullptr && (under == this || under == GetGLWindow()) &&
        GetClientRect().Contains(ScreenToClient(screen))) {
        return;
    }
    m_hoverTimer.Stop();
}
