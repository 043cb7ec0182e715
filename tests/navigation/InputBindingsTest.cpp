/*
 * Runs the rules that turn mouse, wheel and gesture input into view changes on plain numbers,
 * without a window or real events. The tables cover the drag operation with its cursor, rotation
 * angles, zoom targets and the zoom and rotate gestures. The zoom target functions only propose a
 * value, and IsZoomAccepted decides separately whether it may be used. GestureZoomStep carries
 * state from step to step, so its cases are sequences played in order on one GestureZoomState.
 */
#include "navigation/InputBindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nav = zentra::navigation;
using nav::DragOperation;

namespace {

// One row of the drag table. False in left stands for the middle button, and cursor is what
// CursorOf must give for the expected operation.
struct DragCase {
    bool left;
    bool ctrl, shift, alt;
    DragOperation operation;
    int cursor;
};

TEST(InputBindingsTest, DragOperationFollowsTheButtonAndTheKeysByPrecedence) {
    const DragCase cases[] = {
        // The left button pans whatever keys are down.
        {true, false, false, false, DragOperation::Pan, nav::IDC_MOVE},
        {true, false, true, false, DragOperation::Pan, nav::IDC_MOVE},
        {true, false, false, true, DragOperation::Pan, nav::IDC_MOVE},
        {true, true, true, true, DragOperation::Pan, nav::IDC_MOVE},
        // Middle button: Ctrl before Shift before Alt.
        {false, true, false, false, DragOperation::Pan, nav::IDC_MOVE},
        {false, true, true, true, DragOperation::Pan, nav::IDC_MOVE},
        {false, false, true, false, DragOperation::Zoom, nav::IDC_ZOOM},
        {false, false, true, true, DragOperation::Zoom, nav::IDC_ZOOM},
        {false, false, false, true, DragOperation::Spin, nav::IDC_ROTATE_Z},
        {false, false, false, false, DragOperation::Rotate, nav::IDC_ROTATE},
    };
    for (const DragCase& c : cases) {
        nav::ModifierKeys keys;
        keys.ctrl = c.ctrl;
        keys.shift = c.shift;
        keys.alt = c.alt;
        const DragOperation operation = nav::ChooseDragOperation(c.left, keys);
        EXPECT_EQ(operation, c.operation) << "left " << c.left << " ctrl " << c.ctrl << " shift " << c.shift
                                          << " alt " << c.alt;
        EXPECT_EQ(nav::CursorOf(operation), c.cursor);
    }
}

TEST(InputBindingsTest, RotationIsPointFourDegreesPerPixel) {
    struct Case {
        int dx, dy;
        bool spin;
        double ay, ax, az;
    } const cases[] = {
        {10, 0, false, 4.0, 0.0, 0.0},   // rightward: about the screen's vertical axis
        {0, 10, false, 0.0, 4.0, 0.0},   // downward: about the horizontal axis
        {-5, 20, false, -2.0, 8.0, 0.0},
        {10, 0, true, 0.0, 0.0, 4.0},    // spin: dx only, about the viewing axis
        {10, 30, true, 0.0, 0.0, 4.0},
        {0, 0, false, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // At 0.4 degrees a pixel, dx -5 and dy 20 give ay -2 and ax 8. With spin set dy is
        // dropped, so (10, 30) gives the same az of 4 as (10, 0).
        const nav::RotationStep step = nav::RotationForDrag(c.dx, c.dy, c.spin);
        EXPECT_DOUBLE_EQ(step.ay, c.ay) << c.dx << "," << c.dy << " spin " << c.spin;
        EXPECT_DOUBLE_EQ(step.ax, c.ax) << c.dx << "," << c.dy << " spin " << c.spin;
        EXPECT_DOUBLE_EQ(step.az, c.az) << c.dx << "," << c.dy << " spin " << c.spin;
    }
}

TEST(InputBindingsTest, DragAndWheelZoomTargetsAndTheFloor) {
    // The target moves by 0.005 per pixel and is not clamped: 0.5 - 100 * 0.005 comes back as 0,
    // and only IsZoomAccepted turns it down.
    EXPECT_DOUBLE_EQ(nav::DragZoomTarget(1.0, 200), 2.0);    // 200 px down raises Z by 1
    EXPECT_DOUBLE_EQ(nav::DragZoomTarget(0.5, -100), 0.0);   // 100 px up from 0.5 ...
    EXPECT_FALSE(nav::IsZoomAccepted(nav::DragZoomTarget(0.5, -100)));  // ... is refused
    EXPECT_DOUBLE_EQ(nav::WheelZoomTarget(1.0, 120), 0.625);
    // Only the sign of the rotation counts, so 1 unit gives the same target as 120. The backward
    // target 1.6 is the reciprocal of the forward 0.625.
    EXPECT_DOUBLE_EQ(nav::WheelZoomTarget(1.0, 1), 0.625);
    EXPECT_DOUBLE_EQ(nav::WheelZoomTarget(1.0, -120), 1.6);
    EXPECT_DOUBLE_EQ(nav::WheelZoomTarget(1.0, 0), 1.6);     // zero counts as backward
    EXPECT_FALSE(nav::IsZoomAccepted(1e-5));
    EXPECT_TRUE(nav::IsZoomAccepted(1.0000001e-5));
    EXPECT_FALSE(nav::IsZoomAccepted(-1.0));
}

TEST(InputBindingsTest, ZoomGestureGivesTheRatioOfConsecutiveDistances) {
    struct Step {
        // The distance added by this step, or the starting distance when begin is set. The ratio
        // is the new distance over the old one, 125 / 100 = 1.25, and afterwards prevDist and dist
        // are equal because the new distance is the base of the next step.
        double change;
        bool begin;
        bool zooms;
        double ratio;
        double prevDist, dist;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"spread 100 to 125", {{100, true, false, 0, 100, 100}, {25, false, true, 1.25, 125, 125}}},
        {"pinch then spread",
         {{200, true, false, 0, 200, 200}, {-100, false, true, 0.5, 100, 100}, {50, false, true, 1.5, 150, 150}}},
        {"zero change", {{100, true, false, 0, 100, 100}, {0, false, false, 0, 100, 100}}},
        // The accumulated distance reaches 0: no zoom, the distances keep their new values and the
        // next step starts from them again.
        {"accumulated zero",
         {{100, true, false, 0, 100, 100}, {-100, false, false, 0, 0, 0}, {50, false, false, 0, 50, 50},
          {50, false, true, 2.0, 100, 100}}},
        {"begin restarts", {{100, true, false, 0, 100, 100}, {80, true, false, 0, 80, 80}, {20, false, true, 1.25, 100, 100}}},
    };
    for (const Case& c : cases) {
        nav::GestureZoomState state;
        // Leftovers of an earlier gesture. The first step of a case has begin set and must
        // overwrite both, or a change of 100 would end at 109 instead of 100.
        state.prevDist = 7.0;
        state.dist = 9.0;
        int index = 0;
        for (const Step& s : c.steps) {
            double ratio = -1.0;
            EXPECT_EQ(nav::GestureZoomStep(state, s.change, s.begin, &ratio), s.zooms) << c.name << " step " << index;
            // Where no zoom is expected the ratio is not compared, so the 0 in those rows is only
            // a filler.
            if (s.zooms) {
                EXPECT_DOUBLE_EQ(ratio, s.ratio) << c.name << " step " << index;
            }
            EXPECT_DOUBLE_EQ(state.prevDist, s.prevDist) << c.name << " step " << index;
            EXPECT_DOUBLE_EQ(state.dist, s.dist) << c.name << " step " << index;
            ++index;
        }
    }
}

TEST(InputBindingsTest, RotateGestureSpinsByTheChangeInDegreesWithTheFingers) {
    const double pi = 3.14159265358979323846;
    struct Case {
        double previous, angle, degrees;
    } const cases[] = {
        {0.0, 0.0, 0.0},
        {0.0, pi / 18, -10.0},            // 10 degrees clockwise: the picture turns clockwise
        {pi / 18, pi / 9, -10.0},         // the change since the previous step, not the total
        {pi / 9, pi / 18, 10.0},          // turning back
        {2 * pi - pi / 36, pi / 36, -10.0},  // clockwise across the wrap at 2 pi
        {pi / 36, 2 * pi - pi / 36, 10.0},   // counter-clockwise across the wrap
    };
    for (const Case& c : cases) {
        // Across the wrap the short way counts: from 355 to 5 degrees the raw difference is -350,
        // which must be taken as +10 and so gives -10. The tolerance absorbs the rounding of the
        // radian values.
        EXPECT_NEAR(nav::GestureSpinDegrees(c.previous, c.angle), c.degrees, 1e-9) << c.previous << " -> " << c.angle;
    }
}

}  // namespace
