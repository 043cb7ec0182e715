/*
 * Computes the orthographic camera's values from plain numbers and matrices, keeping no state
 * between calls. FitToBox supplies a centre and radius: the radius sizes the projection box, and
 * the centre starts the model-to-window chain. The remaining functions take the opposite matrix,
 * window to model, and use it to find the view directions and the model point under a pixel.
 */
#include "navigation/ViewCamera.h"

#include "navigation/C3DWorkPlane.h"

#include <algorithm>
#include <cmath>

namespace zentra::navigation {

OrthoBox ProjectionBox(int width, int height, double radius, double zoom) {
    const double m = static_cast<double>(std::min(width, height));
    const double ax = width / m;
    const double ay = height / m;
    // For 800 x 600, radius 10 and zoom 1, the box is about 13.33 by 10 to each side of the centre
    // and the depth 500. Zoom leaves the depth alone, so zooming in does not clip the scene
    // nearer.
    const double depth = std::min(kDepthPerRadius * radius, kMaxDepthRange);
    const double half = radius * zoom;
    OrthoBox box;
    box.left = -ax * half;
    box.right = ax * half;
    box.bottom = -ay * half;
    box.top = ay * half;
    box.nearVal = depth;
    box.farVal = -depth;
    return box;
}

FitResult FitToBox(const double minimum[3], const double maximum[3]) {
    FitResult fit;
    for (int i = 0; i < 3; ++i) {
        fit.center[i] = (minimum[i] + maximum[i]) / 2.0;
    }
    const C3DVector diagonal(minimum[0] - maximum[0], minimum[1] - maximum[1], minimum[2] - maximum[2]);
    fit.radius = diagonal.Length() / 2.0;
    // A box shrunk to a point would otherwise give a projection box of no width, height or depth.
    if (fit.radius <= kMinFitRadius) {
        fit.radius = 1.0;
    }
    return fit;
}

void DropTranslation(double modelView[16]) {
    modelView[12] = 0.0;
    modelView[13] = 0.0;
    modelView[14] = 0.0;
    modelView[15] = 1.0;
}

C3DMatrix WorldToWindowMatrix(const double center[3], const double modelView[16], const double projection[16]) {
    // The leftmost factor acts first, so the centre reaches the origin before the rotation and the
    // view turns about it.
    C3DMatrix chain(C3DVector(-center[0], -center[1], -center[2]));
    chain = chain * C3DMatrix(modelView);
    chain = chain * C3DMatrix(projection);
    return chain;
}

ViewDirections DirectionsFromWindowToWorld(const C3DMatrix& windowToWorld) {
    const C3DVector o = windowToWorld.Transform(C3DVector(0.0, 0.0, 0.0));
    const C3DVector f = windowToWorld.Transform(C3DVector(0.0, 0.0, -10.0));
    const C3DVector r = windowToWorld.Transform(C3DVector(10.0, 0.0, 0.0));
    ViewDirections d;
    // Subtracting the origin's image cancels the matrix's translation and leaves a pure direction.
    d.viewDir = f - o;
    d.viewDir.Normalize();
    d.screenRight = r - o;
    d.screenRight.Normalize();

    const C3DVector& v = d.viewDir;
    if (std::fabs(v.Dot(d.screenRight)) >= 1e-15) {
        // Remove the component along the viewing direction: into the plane facing the viewer and
        // back, both without the normal component.
        const C3DWorkPlane plane(C3DPoint(o), v);
        C3DVector h = d.screenRight;
        plane.VectorToLocal(h, true);
        plane.VectorToWorld(h, true);
        h.Normalize();
        // Then solve one component so that the dot product is exactly zero.
        if (std::fabs(v.m_dY) > 1e-6) {
            if (std::fabs(h.m_dX) <= 1e-8) {
                h.m_dX = 0.0;
            }
            // Solves h.v = 0 for y, dividing by a component known not to be near zero. With v =
            // (0.6, 0.8, 0) and h.x = 0.8, y becomes -0.48 / 0.8 = -0.6. The length is not
            // normalised again afterwards.
            h.m_dY = -(h.m_dX * v.m_dX + h.m_dZ * v.m_dZ) / v.m_dY;
        } else {
            if (std::fabs(h.m_dY) <= 1e-8) {
                h.m_dY = 0.0;
            }
            h.m_dX = -(h.m_dY * v.m_dY + h.m_dZ * v.m_dZ) / v.m_dX;
        }
        d.screenRight = h;
    }
    return d;
}

C3DPoint ClientPointToNdc(int x, int y, int width, int height) {
    return C3DPoint(2.0 * x / width - 1.0, 2.0 * (height - y) / height - 1.0, 0.0);
}

bool ScreenToModel(const C3DMatrix& windowToWorld, int x, int y, int width, int height, C3DPoint& out) {
    // Must precede the mapping, which divides by both sizes.
    if (height <= 0 || width <= 0) {
        return false;
    }
    out = windowToWorld.Transform(ClientPointToNdc(x, y, width, height));
    return true;
}

}  // namespace zentra::navigation
