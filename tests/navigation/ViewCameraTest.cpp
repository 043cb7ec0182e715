/*
 * Checks the camera mathematics without an OpenGL context: the orthographic box, the fit to a
 * scene, the matrix chain from model to normalised device coordinates (NDC) and the way back. The
 * tests build the projection themselves with OrthoMatrix from the result of ProjectionBox, then
 * pass it with a centre and a rotation to WorldToWindowMatrix. The inverse of that matrix is what
 * ScreenToModel and DirectionsFromWindowToWorld work on, so an error in the chain shows up in
 * both.
 */
#include "navigation/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nav = zentra::navigation;

namespace {

// Compares each component on its own; a tolerance of 0 asks for exact equality.
void ExpectNear(const C3DVector& actual, const C3DVector& expected, double tolerance) {
    EXPECT_NEAR(actual.m_dX, expected.m_dX, tolerance);
    EXPECT_NEAR(actual.m_dY, expected.m_dY, tolerance);
    EXPECT_NEAR(actual.m_dZ, expected.m_dZ, tolerance);
}

// glOrtho's matrix, in OpenGL element order.
void OrthoMatrix(const nav::OrthoBox& b, double m[16]) {
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0;
    }
    m[0] = 2.0 / (b.right - b.left);
    m[5] = 2.0 / (b.top - b.bottom);
    // ProjectionBox gives nearVal = depth and farVal = -depth, so this becomes -2 / (-2 * depth) =
    // 1 / depth. NDC z therefore keeps the sign of eye z, and the view direction is the image of
    // NDC -z.
    m[10] = -2.0 / (b.farVal - b.nearVal);
    m[12] = -(b.right + b.left) / (b.right - b.left);
    m[13] = -(b.top + b.bottom) / (b.top - b.bottom);
    m[14] = -(b.farVal + b.nearVal) / (b.farVal - b.nearVal);
    m[15] = 1.0;
}

// A quarter turn about z (glRotated(90, 0, 0, 1)), in OpenGL element order.
constexpr double kQuarterTurnZ[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

TEST(ViewCameraTest, ProjectionBoxFollowsTheClientShapeAndLimitsDepth) {
    struct Case {
        int width, height;
        double radius, zoom;
        // The shorter client side gets radius * zoom and the longer one is widened by the aspect
        // ratio: at 800x600, halfX is 800 / 600 = 4/3. The depth is 50 * radius up to 1000 and
        // ignores the zoom, so radius 2 with zoom 1.5 gives 100.
        double halfX, halfY, depth;
    } const cases[] = {
        {800, 600, 1.0, 1.0, 4.0 / 3.0, 1.0, 50.0},
        {600, 800, 1.0, 1.0, 1.0, 4.0 / 3.0, 50.0},
        {500, 500, 2.0, 1.5, 3.0, 3.0, 100.0},
        {500, 500, 30.0, 1.0, 30.0, 30.0, 1000.0},  // 50 * 30 = 1500 is limited
        {500, 500, 20.0, 1.0, 20.0, 20.0, 1000.0},  // exactly at the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " R=" << c.radius << " Z=" << c.zoom);
        const nav::OrthoBox box = nav::ProjectionBox(c.width, c.height, c.radius, c.zoom);
        EXPECT_DOUBLE_EQ(box.left, -c.halfX);
        EXPECT_DOUBLE_EQ(box.right, c.halfX);
        EXPECT_DOUBLE_EQ(box.bottom, -c.halfY);
        EXPECT_DOUBLE_EQ(box.top, c.halfY);
        EXPECT_DOUBLE_EQ(box.nearVal, c.depth);
        EXPECT_DOUBLE_EQ(box.farVal, -c.depth);
    }
}

TEST(ViewCameraTest, FitCentresOnTheBoxAndSizesToHalfItsDiagonal) {
    const nav::FitResult fit = nav::FitToBox(nav::kTestSceneMin, nav::kTestSceneMax);
    EXPECT_DOUBLE_EQ(fit.center[0], 0.0);
    EXPECT_DOUBLE_EQ(fit.center[1], 0.0);
    EXPECT_DOUBLE_EQ(fit.center[2], 22.5);
    // The radius is half the box diagonal, sqrt(2425) / 2, or about 24.622.
    EXPECT_DOUBLE_EQ(fit.radius, std::sqrt(2425.0) / 2.0);
    EXPECT_NEAR(fit.radius, 24.622, 5e-4);

    // A point or a box below 1e-8 in diagonal gets radius 1.
    const double point[3] = {3.0, -2.0, 7.0};
    EXPECT_DOUBLE_EQ(nav::FitToBox(point, point).radius, 1.0);
    // The diagonal of 1e-9 is below the limit, so the radius is 1 while the centre is still
    // computed. A radius near 0 would collapse the projection box, whose width is a divisor in
    // OrthoMatrix.
    const double tiny[3] = {3.0, -2.0, 7.0 + 1e-9};
    const nav::FitResult tinyFit = nav::FitToBox(point, tiny);
    EXPECT_DOUBLE_EQ(tinyFit.radius, 1.0);
    EXPECT_DOUBLE_EQ(tinyFit.center[0], 3.0);
}

TEST(ViewCameraTest, DropTranslationKeepsTheRotation) {
    double m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = kQuarterTurnZ[i];
    }
    m[12] = 4.0;
    m[13] = -5.0;
    m[14] = 6.0;
    // The last element is spoiled as well, because DropTranslation must set it back to 1 besides
    // clearing elements 12 to 14.
    m[15] = 2.0;
    nav::DropTranslation(m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], kQuarterTurnZ[i]) << "element " << i;
    }
}

TEST(ViewCameraTest, ScreenToModelMapsClientPixelsThroughTheInverseChain) {
    const double center[3] = {0.0, 0.0, 22.5};
    const double radius = std::sqrt(2425.0) / 2.0;
    double projection[16];
    OrthoMatrix(nav::ProjectionBox(800, 600, radius, 1.0), projection);
    const C3DMatrix worldToWindow = nav::WorldToWindowMatrix(center, kQuarterTurnZ, projection);
    const C3DMatrix windowToWorld = worldToWindow.Inverse();

    C3DPoint model;
    // The middle pixel is NDC (0, 0, 0) and must land on the centre of the view. ASSERT stops the
    // test here, since model holds no result after a failure.
    ASSERT_TRUE(nav::ScreenToModel(windowToWorld, 400, 300, 800, 600, model));
    ExpectNear(model, C3DVector(0.0, 0.0, 22.5), 1e-12);

    // Pixel (0, 0) is NDC (-1, 1, 0): eye (-4/3 R, R, 0), turned back a quarter about z.
    ASSERT_TRUE(nav::ScreenToModel(windowToWorld, 0, 0, 800, 600, model));
    // The quarter turn takes (x, y) to (-y, x), so its inverse takes (x, y) to (y, -x), and (-4/3
    // R, R) becomes (R, 4/3 R).
    ExpectNear(model, C3DVector(radius, 4.0 / 3.0 * radius, 22.5), 1e-9);
    ExpectNear(worldToWindow.Transform(model), C3DVector(-1.0, 1.0, 0.0), 1e-12);

    // No client area: false, output untouched.
    C3DPoint untouched(7.0, 8.0, 9.0);
    EXPECT_FALSE(nav::ScreenToModel(windowToWorld, 1, 1, 0, 600, untouched));
    EXPECT_FALSE(nav::ScreenToModel(windowToWorld, 1, 1, 800, 0, untouched));
    ExpectNear(untouched, C3DVector(7.0, 8.0, 9.0), 0.0);
}

TEST(ViewCameraTest, ClientPixelsMapToNdcWithoutHalfPixelOffset) {
    struct Case {
        int x, y;
        C3DVector ndc;
    } const cases[] = {
        {0, 0, {-1.0, 1.0, 0.0}},
        {800, 600, {1.0, -1.0, 0.0}},
        {400, 300, {0.0, 0.0, 0.0}},
        {200, 450, {-0.5, -0.5, 0.0}},
    };
    for (const Case& c : cases) {
        // NDC x is 2x / width - 1 and y is 1 - 2y / height, because pixels count downwards: (200,
        // 450) gives (-0.5, -0.5). A half-pixel offset would shift x by 1/800 and fail the exact
        // comparison.
        ExpectNear(nav::ClientPointToNdc(c.x, c.y, 800, 600), c.ndc, 0.0);
    }
}

TEST(ViewCameraTest, DirectionsOfRotationsAreTheImagesOfTheScreenAxes) {
    // A centre away from the origin shows that the translation does not leak into the directions.
    const double center[3] = {1.0, 2.0, 3.0};
    double projection[16];
    OrthoMatrix(nav::ProjectionBox(640, 480, 5.0, 1.0), projection);
    struct Case {
        const double* modelView;
        C3DVector viewDir, screenRight;
    } const cases[] = {
        {kIdentity, {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}},
        // A quarter turn about z: the model's -y axis points to the screen's right.
        {kQuarterTurnZ, {0.0, 0.0, -1.0}, {0.0, -1.0, 0.0}},
    };
    for (const Case& c : cases) {
        const C3DMatrix inverse = nav::WorldToWindowMatrix(center, c.modelView, projection).Inverse();
        const nav::ViewDirections d = nav::DirectionsFromWindowToWorld(inverse);
        ExpectNear(d.viewDir, c.viewDir, 1e-12);
        ExpectNear(d.screenRight, c.screenRight, 1e-12);
    }
}

TEST(ViewCameraTest, ScreenRightIsMadeExactlyPerpendicularToTheViewDirection) {
    // A skewed window-to-model map: the image of NDC x leans towards the image of NDC z.
    const double elements[16] = {1.0, 0.0, 0.3, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.2, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    const nav::ViewDirections d = nav::DirectionsFromWindowToWorld(C3DMatrix(elements));
    // The image of NDC z is (0, 0.2, 1); reversed and scaled by 10 it points along the view.
    C3DVector view(0.0, -2.0, -10.0);
    view.Normalize();
    ExpectNear(d.viewDir, view, 1e-12);
    EXPECT_NEAR(d.viewDir.Dot(d.screenRight), 0.0, 1e-15);
    // Still the skewed x image with its part along the view direction removed.
    C3DVector right(10.0, 0.0, 3.0);
    right = right - view * right.Dot(view);
    right.Normalize();
    // A zero cross product also holds for opposite vectors, so the dot product below settles the
    // sign.
    EXPECT_NEAR(d.screenRight.Cross(right).Length(), 0.0, 1e-9);
    EXPECT_GT(d.screenRight.Dot(right), 0.0);

    // A view direction without y component solves the x component instead.
    const double flat[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.4, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    const nav::ViewDirections e = nav::DirectionsFromWindowToWorld(C3DMatrix(flat));
    EXPECT_NEAR(e.viewDir.m_dY, 0.0, 1e-15);
    EXPECT_NEAR(e.viewDir.Dot(e.screenRight), 0.0, 1e-15);
    // The x image without its part along the view is about (0.93, 0, -0.37) once normalised, so
    // 0.5 leaves room but still catches a zero or flipped vector.
    EXPECT_GT(e.screenRight.m_dX, 0.5);
}
