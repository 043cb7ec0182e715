#pragma once

#include "geometry/C3DMatrix.h"
#include "geometry/C3DVector.h"

// The arithmetic of the view's orthographic camera, free of OpenGL: the projection box for a client
// size, the fit to a scene box, the model-to-window matrix chain, the view directions derived from
// its inverse, and the mapping of a client pixel into model space. The view reads and writes the
// OpenGL matrices; everything it computes from them is here, so it can be checked with plain values.
namespace zentra::navigation {

// Arguments of glOrtho.
struct OrthoBox {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double nearVal = 0.0;
    double farVal = 0.0;
};

// The depth half-range never exceeds this many model units.
inline constexpr double kMaxDepthRange = 1000.0;
// Depth half-range per unit of view radius.
inline constexpr double kDepthPerRadius = 50.0;

// Box of a width x height client: the smaller dimension spans 2 * radius * zoom, the larger one
// proportionally more; near = D and far = -D with D = 50 * radius limited to 1000 (depth grows
// towards the viewer). Both sizes must be positive.
OrthoBox ProjectionBox(int width, int height, double radius, double zoom);

// Scene box of the drawing-test scene.
inline constexpr double kTestSceneMin[3] = {-15.0, -15.0, 10.0};
inline constexpr double kTestSceneMax[3] = {15.0, 15.0, 35.0};
// A fit radius at or below this becomes 1.
inline constexpr double kMinFitRadius = 1e-8;

struct FitResult {
    double center[3] = {0.0, 0.0, 0.0};
    double radius = 1.0;
};

// Centre of the box and half its diagonal (1 when that is 1e-8 or less).
FitResult FitToBox(const double minimum[3], const double maximum[3]);

// Keeps the rotation of a modelview matrix (OpenGL element order) and drops its translation:
// elements 12, 13, 14 become 0 and element 15 becomes 1.
void DropTranslation(double modelView[16]);

// Model point -> normalised device coordinates: translation by -center, then the modelview matrix,
// then the projection matrix (both in OpenGL element order).
C3DMatrix WorldToWindowMatrix(const double center[3], const double modelView[16], const double projection[16]);

struct ViewDirections {
    C3DVector viewDir;      // from the viewer into the scene, unit length
    C3DVector screenRight;  // the screen's rightward axis, perpendicular to viewDir
};

// Directions in model space from the window-to-model matrix: the images of the NDC points
// (0, 0, 0), (0, 0, -10) and (10, 0, 0) give the viewing and the rightward direction. When they are
// not exactly perpendicular (|dot| >= 1e-15) the rightward one is projected into the plane facing
// the viewer and then solved exactly perpendicular through its y component (through x when the view
// direction has |y| <= 1e-6).
ViewDirections DirectionsFromWindowToWorld(const C3DMatrix& windowToWorld);

// NDC point of client pixel (x, y) (top-left origin, y downwards) of a width x height client, on the
// depth plane z = 0. No half-pixel offset.
C3DPoint ClientPointToNdc(int x, int y, int width, int height);

// Model point shown at client pixel (x, y) on the plane through the view centre facing the viewer.
// False, with `out` unchanged, when the client has no area.
bool ScreenToModel(const C3DMatrix& windowToWorld, int x, int y, int width, int height, C3DPoint& out);

}  // namespace zentra::navigation
