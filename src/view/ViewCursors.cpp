/*
 * Draws the navigation cursors from geometric shapes and hands them out as images or cursors. Each
 * drawing function adds shapes to an InkMask, where a shape is a function telling whether a point
 * is inside it, and the finished mask is converted to an image with an outline. ViewCursorImage
 * picks the drawing by id and attaches the hot spot, and LoadViewCursor wraps the result. Nothing
 * is cached, so each call for a known id draws the picture again.
 */
#include "view/ViewCursors.h"

#include "navigation/InputBindings.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace zentra::view {

namespace {

namespace nav = zentra::navigation;

constexpr double kPi = 3.14159265358979323846;

// A 32 x 32 ink mask built from simple shapes tested at pixel centres.
class InkMask {
public:
    // Shapes only add ink and never erase it, so overlapping shapes merge and their order does not
    // matter. Pixel (17, 15) is tested at (17.5, 15.5).
    void Add(const std::function<bool(double, double)>& shape) {
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                if (shape(x + 0.5, y + 0.5)) {
                    m_ink[Index(x, y)] = true;
                }
            }
        }
    }
    // Positions outside the picture count as blank, which lets ToImage look at the neighbours of
    // border pixels without a range check of its own.
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < kCursorSize && y < kCursorSize && m_ink[Index(x, y)];
    }

    // Black ink, a one-pixel white outline around it, transparent elsewhere.
    wxImage ToImage() const {
        wxImage image(kCursorSize, kCursorSize, true);
        // The alpha channel must exist before SetAlpha is called below.
        image.InitAlpha();
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                bool nearInk = false;
                for (int dy = -1; dy <= 1 && !nearInk; ++dy) {
                    for (int dx = -1; dx <= 1 && !nearInk; ++dx) {
                        nearInk = At(x + dx, y + dy);
                    }
                }
                // Ink is tested first because nearInk is also true for an ink pixel itself; the
                // other order would paint the shapes white.
                if (At(x, y)) {
                    image.SetRGB(x, y, 0, 0, 0);
                    image.SetAlpha(x, y, 255);
                } else if (nearInk) {
                    image.SetRGB(x, y, 255, 255, 255);
                    image.SetAlpha(x, y, 255);
                } else {
                    image.SetRGB(x, y, 0, 0, 0);
                    image.SetAlpha(x, y, 0);
                }
            }
        }
        return image;
    }

private:
    static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kCursorSize + x); }
    std::array<bool, kCursorSize * kCursorSize> m_ink{};
};

// Projects the point onto the line and clamps t to 0..1, so beyond an end the distance is to that
// end point and strokes get round ends. A segment of zero length is treated as the single point a.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    const double length2 = vx * vx + vy * vy;
    double t = length2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / length2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

std::function<bool(double, double)> Segment(double ax, double ay, double bx, double by, double halfWidth) {
    return [=](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) <= halfWidth; };
}

std::function<bool(double, double)> Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    return [=](double x, double y) {
        const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
            return (qx - px) * (ry - py) - (qy - py) * (rx - px);
        };
        const double d1 = side(ax, ay, bx, by, x, y);
        const double d2 = side(bx, by, cx, cy, x, y);
        const double d3 = side(cx, cy, ax, ay, x, y);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        // The point is inside when no two edges disagree on the side it lies on. This works for
        // corners given in either winding order, and points exactly on an edge count as inside.
        return !(negative && positive);
    };
}

// Arc of a ring from angle `from` to angle `to` (radians, counter-clockwise on the screen, y down).
std::function<bool(double, double)> Arc(double cx, double cy, double radius, double halfWidth, double from, double to) {
    return [=](double x, double y) {
        const double dx = x - cx;
        const double dy = cy - y;
        if (std::fabs(std::hypot(dx, dy) - radius) > halfWidth) {
            return false;
        }
        // Measures the angle from the start of the arc and brings it into 0..2 pi, so arcs may
        // cross the angle where atan2 jumps. For an arc from 200 to 330 degrees, a point at 210
        // comes out of atan2 as -150; less 200 that is -350, plus 360 it is 10, within the span of
        // 130.
        double a = std::atan2(dy, dx) - from;
        while (a < 0.0) a += 2.0 * kPi;
        while (a >= 2.0 * kPi) a -= 2.0 * kPi;
        return a <= to - from;
    };
}

// An arrowhead at the end of an arc at angle `at`, pointing along the arc's direction of travel
// (counter-clockwise when `counterClockwise`).
std::function<bool(double, double)> ArcHead(double cx, double cy, double radius, double at, bool counterClockwise,
                                             double length, double halfBase) {
    const double px = cx + radius * std::cos(at);
    const double py = cy - radius * std::sin(at);
    // Tangent of travel in screen coordinates (y down).
    const double sign = counterClockwise ? 1.0 : -1.0;
    // At angle 0, the rightmost point, counter-clockwise travel gives (0, -1), which is up on the
    // screen.
    const double tx = -std::sin(at) * sign;
    const double ty = -std::cos(at) * sign;
    // Unit vector pointing outwards along the radius; the base of the head lies along it, centred
    // on the end of the arc.
    const double nx = std::cos(at);
    const double ny = -std::sin(at);
    return Triangle(px + tx * length, py + ty * length, px + nx * halfBase, py + ny * halfBase, px - nx * halfBase,
                    py - ny * halfBase);
}

wxImage Magnifier() {
    InkMask mask;
    // The lens is centred on the hot spot.
    const double cx = 17.5, cy = 15.5, r = 8.0;
    mask.Add([=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= 1.1; });
    // The handle starts about 8.5 from the centre, inside the ring's band of 6.9 to 9.1, so the
    // two join without a gap.
    mask.Add(Segment(cx + 6.0, cy + 6.0, 30.5, 30.5, 1.8));
    // Plus in the upper half of the lens, minus below it.
    mask.Add(Segment(cx - 3.0, cy - 2.0, cx + 3.0, cy - 2.0, 0.6));
    mask.Add(Segment(cx, cy - 5.0, cx, cy + 1.0, 0.6));
    // At y = 19 the bar lies between two pixel rows, each 0.5 away, so it is two rows thick; the
    // plus's bar at 13.5 sits on a row centre and is one row thick.
    mask.Add(Segment(cx - 3.0, cy + 3.5, cx + 3.0, cy + 3.5, 0.6));
    return mask.ToImage();
}

wxImage FourWayArrow() {
    InkMask mask;
    const double cx = 17.5, cy = 15.5;
    mask.Add(Segment(cx - 11.0, cy, cx + 11.0, cy, 0.8));
    mask.Add(Segment(cx, cy - 11.0, cx, cy + 11.0, 0.8));
    // Heads begin 9 from the centre and the shafts run to 11, so they overlap.
    mask.Add(Triangle(cx - 14.0, cy, cx - 9.0, cy - 4.5, cx - 9.0, cy + 4.5));
    // The tip at x = 31.5 is the centre of the last pixel column; moved further right, it would be
    // cut off.
    mask.Add(Triangle(cx + 14.0, cy, cx + 9.0, cy - 4.5, cx + 9.0, cy + 4.5));
    mask.Add(Triangle(cx, cy - 14.0, cx - 4.5, cy - 9.0, cx + 4.5, cy - 9.0));
    mask.Add(Triangle(cx, cy + 14.0, cx - 4.5, cy + 9.0, cx + 4.5, cy + 9.0));
    return mask.ToImage();
}

wxImage TwoCircularArrows() {
    InkMask mask;
    const double cx = 16.0, cy = 16.0, r = 10.0;
    // Two arcs of 130 degrees each, half a turn apart, both travelling counter-clockwise.
    const double span = 130.0 * kPi / 180.0;
    for (const double start : {20.0 * kPi / 180.0, 200.0 * kPi / 180.0}) {
        mask.Add(Arc(cx, cy, r, 1.1, start, start + span));
        // The arcs end at 150 and 330 degrees, 50 degrees before the other one starts. A tip 6
        // along the tangent at radius 10 reaches about 31 degrees into that gap, so the arrows
        // stay apart.
        mask.Add(ArcHead(cx, cy, r, start + span, true, 6.0, 4.5));
    }
    return mask.ToImage();
}

wxImage OneCircularArrow() {
    InkMask mask;
    const double cx = 17.0, cy = 15.0, r = 10.0;
    // A 280-degree arc travelling counter-clockwise, open at the top right.
    const double start = 60.0 * kPi / 180.0;
    const double span = 280.0 * kPi / 180.0;
    mask.Add(Arc(cx, cy, r, 1.1, start, start + span));
    mask.Add(ArcHead(cx, cy, r, start + span, true, 6.0, 4.5));
    // A dot marking the axis the view spins about.
    mask.Add([=](double x, double y) { return std::hypot(x - (cx + 0.5), y - (cy + 0.5)) <= 1.6; });
    return mask.ToImage();
}

}  // namespace

wxImage ViewCursorImage(int id) {
    wxImage image;
    // Default hot spot for the pictures drawn around pixel (17, 15); a picture with another centre
    // must override it in its case.
    int hotX = 17;
    int hotY = 15;
    switch (id) {
    case nav::IDC_ZOOM:
        image = Magnifier();
        break;
    case nav::IDC_MOVE:
        image = FourWayArrow();
        break;
    case nav::IDC_ROTATE:
        image = TwoCircularArrows();
        hotX = 16;
        hotY = 16;
        break;
    case nav::IDC_ROTATE_Z:
        image = OneCircularArrow();
        break;
    default:
        return wxImage();
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return image;
}

wxCursor LoadViewCursor(int id) {
    const wxImage image = ViewCursorImage(id);
    if (!image.IsOk()) {
        return wxNullCursor;
    }
    // wxCursor takes the hot spot from the options set on the image.
    return wxCursor(image);
}

}  // namespace zentra::view
