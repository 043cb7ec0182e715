#pragma once

// Which camera operation a mouse drag, a wheel step or a touch gesture of the view performs, and by
// how much: the bindings as plain functions over the input's values, free of the toolkit.
namespace zentra::navigation {

// Cursors of the navigation operations.
inline constexpr int IDC_ZOOM = 4002;      // magnifier: zoom by drag and zoom gesture
inline constexpr int IDC_MOVE = 4003;      // four-way arrow: pan
inline constexpr int IDC_ROTATE = 4004;    // two circular arrows: rotation by drag and pan gesture
inline constexpr int IDC_ROTATE_Z = 4005;  // one circular arrow: spin about the viewing axis

// The hover poll that watches whether the pointer has left the view.
inline constexpr int kHoverTimerId = 999;
inline constexpr int kHoverIntervalMs = 300;

// Degrees of rotation per pixel of a drag.
inline constexpr double kDegreesPerPixel = 0.4;
// Change of the zoom factor per pixel of a zoom drag (downwards grows).
inline constexpr double kZoomPerPixel = 0.005;
// A zoom factor must stay above this; a step that would reach it is refused.
inline constexpr double kMinZoomFactor = 1e-5;
// One wheel step divides (forward) or multiplies (backward) the zoom factor by this.
inline constexpr double kWheelZoomStep = 1.6;

enum class DragOperation { Pan, Zoom, Spin, Rotate };

// The physical state of the modifier keys at the time of a move.
struct ModifierKeys {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// A drag with the left button always pans (the held left button counts as Ctrl). With the middle
// button: Ctrl pans, else Shift zooms, else Alt spins, else the drag rotates.
DragOperation ChooseDragOperation(bool leftButtonHeld, const ModifierKeys& keys);

// The cursor shown while the operation runs.
int CursorOf(DragOperation operation);

// Arguments of the view's rotation (degrees about the eye's y, x and z axes).
struct RotationStep {
    double ay = 0.0;
    double ax = 0.0;
    double az = 0.0;
};

// A drag step of (dx, dy) pixels: 0.4 degree per pixel; dx about the screen's vertical axis and dy
// about its horizontal one, or with `spin` dx about the viewing axis (rightward: counter-clockwise).
RotationStep RotationForDrag(int dx, int dy, bool spin);

// Whether a new zoom factor may be taken (it must stay above 1e-5).
bool IsZoomAccepted(double zoom);

// Zoom factor after a zoom drag of dy pixels (downwards positive): zoom + 0.005 dy.
double DragZoomTarget(double zoom, int dy);

// Zoom factor after one wheel step: forward (positive delta) divides by 1.6, backward or zero
// multiplies by 1.6.
double WheelZoomTarget(double zoom, int wheelDelta);

// The finger distances of a zoom gesture.
struct GestureZoomState {
    double prevDist = 0.0;  // distance at the previous step
    double dist = 0.0;      // distance accumulated over the gesture
};

// One step of a zoom gesture. The begin step sets both distances to `change` (the starting
// distance) and gives no ratio. A later step adds `change` to the accumulated distance and gives
// the ratio of the new distance to the previous one. Returns false (no zoom) for the begin step, a
// change of 0, and a step whose ratio is not a finite positive number (an accumulated distance of
// 0, or a starting distance of 0); the distances keep their new values then as well.
bool GestureZoomStep(GestureZoomState& state, double change, bool begin, double* ratio);

// Finger distance given to the first step of a zoom gesture when the toolkit reports only the
// scale since the gesture began: a scale s corresponds to the distance s * 100.
inline constexpr double kNominalGestureDistance = 100.0;

// Degrees by which a rotate-gesture step spins the view. The toolkit reports the clockwise angle in
// radians turned since the gesture began, within [0, 2 pi); the step is the change since the
// previous step taken the short way round, converted to degrees and negated, because a positive
// spin of the view turns the picture counter-clockwise: the picture turns with the fingers.
double GestureSpinDegrees(double previousAngle, double angle);

}  // namespace zentra::navigation
