/*
 * Turns raw mouse, wheel and gesture values into camera operations and amounts by plain
 * arithmetic. The zoom targets are unclamped candidates, which IsZoomAccepted can test against the
 * lower limit. Only a zoom gesture carries state between steps, in the caller's GestureZoomState,
 * so its begin step must come first.
 */
#include "navigation/InputBindings.h"

#include <cmath>

namespace zentra::navigation {

DragOperation ChooseDragOperation(bool leftButtonHeld, const ModifierKeys& keys) {
    if (keys.ctrl || leftButtonHeld) {
        return DragOperation::Pan;
    }
    if (keys.shift) {
        return DragOperation::Zoom;
    }
    if (keys.alt) {
        return DragOperation::Spin;
    }
    return DragOperation::Rotate;
}

int CursorOf(DragOperation operation) {
    switch (operation) {
    case DragOperation::Pan:
        return IDC_MOVE;
    case DragOperation::Zoom:
        return IDC_ZOOM;
    case DragOperation::Spin:
        return IDC_ROTATE_Z;
    case DragOperation::Rotate:
        break;
    }
    return IDC_ROTATE;
}

RotationStep RotationForDrag(int dx, int dy, bool spin) {
    RotationStep step;
    if (spin) {
        step.az = kDegreesPerPixel * dx;
    } else {
        step.ay = kDegreesPerPixel * dx;
        step.ax = kDegreesPerPixel * dy;
    }
    return step;
}

bool IsZoomAccepted(double zoom) {
    return zoom > kMinZoomFactor;
}

double DragZoomTarget(double zoom, int dy) {
    return zoom + dy * kZoomPerPixel;
}

double WheelZoomTarget(double zoom, int wheelDelta) {
    return wheelDelta > 0 ? zoom / kWheelZoomStep : zoom * kWheelZoomStep;
}

bool GestureZoomStep(GestureZoomState& state, double change, bool begin, double* ratio) {
    if (begin) {
        state.prevDist = change;
        state.dist = change;
        return false;
    }
    if (change == 0.0) {
        return false;
    }
    state.dist += change;
    // Relative to the previous step, not the start: begin 100, then changes 20 and 12 give 120/100
    // = 1.2 and 132/120 = 1.1.
    const double r = state.dist / state.prevDist;
    state.prevDist = state.dist;
    if (!std::isfinite(r) || r <= 0.0) {
        return false;
    }
    *ratio = r;
    return true;
}

double GestureSpinDegrees(double previousAngle, double angle) {
    constexpr double kPi = 3.14159265358979323846;
    // Without the wrap, passing a full turn would spin the view back almost 360 degrees: from 6.2
    // to 0.1 the raw difference is -6.1, the remainder about 0.183, the result about -10.5
    // degrees.
    double delta = std::remainder(angle - previousAngle, 2.0 * kPi);  // within [-pi, pi]
    return -delta * 180.0 / kPi;
}

}  // namespace zentra::navigation
