/*
 * Checks how a work plane builds its three axes from a normal and an optional X axis, and how it
 * turns directions into local coordinates and back. The frame is the shared state: the
 * constructors and axis setters fill it, and the conversions then take components along its axes.
 * Two helpers compare vectors by component and print them in full on failure. The remaining tests
 * cover copying, which leaves the name behind, and the exact text of the debug line.
 */
#include "navigation/C3DWorkPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Seventeen significant digits tell any two different doubles apart, so a failure message shows
// even a difference in the last bit.
std::string Text(const C3DVector& v) {
    std::ostringstream out;
    out.precision(17);
    out << "(" << v.m_dX << ", " << v.m_dY << ", " << v.m_dZ << ")";
    return out.str();
}

// The tolerance applies to each component, not to the distance, and a tolerance of 0 demands equal
// values. A NaN fails, since comparisons with it are false. Returning an AssertionResult lets
// EXPECT_TRUE print both vectors.
testing::AssertionResult Near(const C3DVector& actual, const C3DVector& expected, double tolerance = 1e-15) {
    if (std::fabs(actual.m_dX - expected.m_dX) <= tolerance && std::fabs(actual.m_dY - expected.m_dY) <= tolerance &&
        std::fabs(actual.m_dZ - expected.m_dZ) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << Text(actual) << ", expected " << Text(expected);
}

C3DVector Unit(double x, double y, double z) {
    C3DVector v(x, y, z);
    v.Normalize();
    return v;
}

TEST(C3DWorkPlane, AxesFromTheNormalByTheArbitraryAxisRule) {
    struct Case {
        const char* name;
        C3DVector normal;
        C3DVector z, x, y;
    };
    // The X axis is world Y x n when both |n.x| and |n.y| are below 1/64 = 0.015625, otherwise
    // world Z x n; then Y = Z x X. For (0.01,0,1) the first rule gives (1,0,-0.01) before
    // normalising, while for (0.02,0,1) the second gives (0,1,0). A zero normal still yields X =
    // (1,0,0), but Z and Y are zero.
    const Case cases[] = {
        {"normal +z", {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"normal -z: world y x n", {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"normal (0,0,5) normalised first", {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"normal +x: world z x n", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"normal +y", {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"normal (0.01,0,1): |n.x| below 1/64", {0.01, 0, 1}, Unit(0.01, 0, 1), Unit(1, 0, -0.01),
         Unit(0.01, 0, 1).Cross(Unit(1, 0, -0.01))},
        {"normal (0.02,0,1): |n.x| at least 1/64", {0.02, 0, 1}, Unit(0.02, 0, 1), {0, 1, 0},
         Unit(0.02, 0, 1).Cross(C3DVector(0, 1, 0))},
        {"normal (0,0.015,1): both below 1/64", {0, 0.015, 1}, Unit(0, 0.015, 1),
         Unit(1, 0, 0), Unit(0, 0.015, 1).Cross(C3DVector(1, 0, 0))},
        {"normal (0,0,0): zero axes stay zero", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const C3DWorkPlane plane(C3DPoint(1, 2, 3), c.normal);
        EXPECT_TRUE(Near(plane.m_ptOrigin, C3DVector(1, 2, 3), 0));
        EXPECT_TRUE(Near(plane.m_vAxisZ, c.z, 1e-15));
        EXPECT_TRUE(Near(plane.m_vAxisX, c.x, 1e-15));
        EXPECT_TRUE(Near(plane.m_vAxisY, c.y, 1e-15));
        EXPECT_TRUE(plane.m_strName.empty());
        // The zero normal is left out because it has no frame to check: two of its axes have no
        // length.
        if (!c.z.IsZero()) {
            // A right-handed orthonormal frame.
            EXPECT_NEAR(plane.m_vAxisX.Length(), 1.0, 1e-15);
            EXPECT_NEAR(plane.m_vAxisY.Length(), 1.0, 1e-15);
            EXPECT_TRUE(plane.m_vAxisX.IsPerpendicular(plane.m_vAxisZ));
            EXPECT_TRUE(plane.m_vAxisY.IsPerpendicular(plane.m_vAxisZ));
            EXPECT_TRUE(plane.m_vAxisY.IsPerpendicular(plane.m_vAxisX));
            // Unit lengths and right angles would also hold for a left-handed frame; only the
            // cross product settles the handedness.
            EXPECT_TRUE(Near(plane.m_vAxisX.Cross(plane.m_vAxisY), plane.m_vAxisZ, 1e-15));
        }
    }
}

TEST(C3DWorkPlane, GivenXAxisIsOnlyNormalised) {
    // X is taken as given apart from its length, even when it is not perpendicular to Z.
    const C3DWorkPlane plane(C3DPoint(0, 0, 0), C3DVector(0, 0, 2), C3DVector(3, 0, 4));
    // Z x X = (0,0,1) x (0.6,0,0.8) = (0,0.6,0). It is shorter than 1 because X leans towards Z,
    // so Y must be normalised to reach (0,1,0).
    EXPECT_TRUE(Near(plane.m_vAxisZ, C3DVector(0, 0, 1)));
    EXPECT_TRUE(Near(plane.m_vAxisX, C3DVector(0.6, 0, 0.8)));
    EXPECT_TRUE(Near(plane.m_vAxisY, C3DVector(0, 1, 0)));

    // Here X is perpendicular to the normal, and Z x X points along (-1,1,0).
    const C3DWorkPlane skew(C3DPoint(0, 0, 0), C3DVector(1, 1, 0), C3DVector(0, 0, -5));
    EXPECT_TRUE(Near(skew.m_vAxisX, C3DVector(0, 0, -1)));
    EXPECT_TRUE(Near(skew.m_vAxisY, Unit(-1, 1, 0)));
}

TEST(C3DWorkPlane, SetAxisXAndSetAxisY) {
    C3DWorkPlane plane(C3DPoint(0, 0, 0), C3DVector(0, 0, 1));
    // Given axis: taken and normalised.
    const C3DVector given(0, 4, 0);
    EXPECT_TRUE(plane.SetAxisX(&given));
    EXPECT_TRUE(Near(plane.m_vAxisX, C3DVector(0, 1, 0)));
    // Without an axis and with Y set: X = Y x Z.
    const C3DVector y(-1, 0, 0);
    EXPECT_TRUE(plane.SetAxisY(&y));
    // A null pointer asks for the axis to be derived from the other two: (-1,0,0) x (0,0,1) =
    // (0,1,0). Y has to be set beforehand, as it enters the product.
    EXPECT_TRUE(plane.SetAxisX(nullptr));
    EXPECT_TRUE(Near(plane.m_vAxisX, C3DVector(0, 1, 0)));
    EXPECT_TRUE(Near(plane.m_vAxisY, C3DVector(-1, 0, 0)));
    // SetAxisY derives Y = Z x X and normalises all three axes.
    C3DWorkPlane unnormalised(C3DPoint(0, 0, 0), C3DVector(0, 0, 1));
    // The fields are written directly, since the setters would normalise the values. Z x X is then
    // (0,0,3) x (2,0,0) = (0,6,0), which becomes (0,1,0).
    unnormalised.m_vAxisX = C3DVector(2, 0, 0);
    unnormalised.m_vAxisZ = C3DVector(0, 0, 3);
    EXPECT_TRUE(unnormalised.SetAxisY(nullptr));
    EXPECT_TRUE(Near(unnormalised.m_vAxisX, C3DVector(1, 0, 0)));
    EXPECT_TRUE(Near(unnormalised.m_vAxisY, C3DVector(0, 1, 0)));
    EXPECT_TRUE(Near(unnormalised.m_vAxisZ, C3DVector(0, 0, 1)));
}

TEST(C3DWorkPlane, VectorConversionsActOnDirections) {
    // The origins are away from zero on purpose. If the conversion subtracted the origin, as one
    // for points would, (1,2,3) would become (-9,-18,-27) in this plane.
    const C3DWorkPlane flatPlane(C3DPoint(10, 20, 30), C3DVector(0, 0, 1));
    const C3DWorkPlane tilted(C3DPoint(5, 5, 5), C3DVector(1, 0, 0));  // X = (0,1,0), Y = (0,0,1)
    struct Case {
        const char* name;
        const C3DWorkPlane& plane;
        C3DVector v;
        bool flat;
        C3DVector local;
    };
    // Each local component is the dot product with one axis. In the tilted plane (1,2,3) gives 2
    // along X, 3 along Y and 1 along Z; the flat form sets the last to zero.
    const Case cases[] = {
        {"flat plane, flat", flatPlane, {1, 2, 3}, true, {1, 2, 0}},
        {"flat plane, full", flatPlane, {1, 2, 3}, false, {1, 2, 3}},
        {"tilted plane, full", tilted, {1, 2, 3}, false, {2, 3, 1}},
        {"tilted plane, flat", tilted, {1, 2, 3}, true, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversions change their argument, so the row's vector is copied and stays available
        // as the reference for the way back.
        C3DVector v = c.v;
        EXPECT_TRUE(c.plane.VectorToLocal(v, c.flat));
        EXPECT_TRUE(Near(v, c.local));
        EXPECT_TRUE(c.plane.VectorToWorld(v, c.flat));
        // Back in the world: the full conversion restores v, the flat pair projects it into the plane.
        const C3DVector normalPart = c.plane.m_vAxisZ * c.v.Dot(c.plane.m_vAxisZ);
        // For the tilted plane with flat set, the part along the normal is (1,0,0), so (1,2,3)
        // comes back as (0,2,3).
        EXPECT_TRUE(Near(v, c.flat ? c.v - normalPart : c.v));
    }
    // VectorToWorld with flat drops the local z component.
    C3DVector local(1, 2, 3);
    // The result is 1 * X + 2 * Y = (0,1,0) + (0,0,2); the local 3 along the normal is ignored.
    EXPECT_TRUE(tilted.VectorToWorld(local, true));
    EXPECT_TRUE(Near(local, C3DVector(0, 1, 2)));
}

TEST(C3DWorkPlane, ProjectsArbitraryDirectionsIntoAnObliquePlane) {
    // No axis of the frame but X lies in a world coordinate plane here, so mixed-up components
    // cannot hide behind zeros as they might in the axis-aligned cases.
    const C3DWorkPlane plane(C3DPoint(0, 0, 0), C3DVector(1, -2, 0.5));
    const C3DVector directions[] = {{1, 0, 0}, {0, 1, 0}, {-3, 2, 7}, {0.2, -0.1, 0.05}};
    for (const C3DVector& d : directions) {
        C3DVector v = d;
        plane.VectorToLocal(v, true);
        plane.VectorToWorld(v, true);
        // A zero dot product only shows that the result lies in the plane. The next check also
        // requires it to be the direction minus its normal part. The margin is 1e-14 because
        // rounding adds up over two conversions.
        EXPECT_NEAR(v.Dot(plane.m_vAxisZ), 0.0, 1e-14) << Text(d);
        EXPECT_TRUE(Near(v, d - plane.m_vAxisZ * d.Dot(plane.m_vAxisZ), 1e-14)) << Text(d);
    }
}

TEST(C3DWorkPlane, AssignmentAndCopyTakeTheFrameButNotTheName) {
    C3DWorkPlane source(C3DPoint(1, 2, 3), C3DVector(1, 0, 0));
    source.m_strName = "source";
    C3DWorkPlane target(C3DPoint(0, 0, 0), C3DVector(0, 0, 1));
    target.m_strName = "target";
    target = source;
    // Tolerance 0 is used as the frame must be taken over as it is; normalising the axes again
    // could shift a last digit.
    EXPECT_TRUE(Near(target.m_ptOrigin, C3DVector(1, 2, 3), 0));
    EXPECT_TRUE(Near(target.m_vAxisZ, source.m_vAxisZ, 0));
    EXPECT_TRUE(Near(target.m_vAxisX, source.m_vAxisX, 0));
    EXPECT_TRUE(Near(target.m_vAxisY, source.m_vAxisY, 0));
    EXPECT_EQ(target.m_strName, "target");
    const C3DWorkPlane copy(source);
    EXPECT_TRUE(Near(copy.m_vAxisY, source.m_vAxisY, 0));
    // A copy starts with an empty name, so code that needs the name after copying a plane has to
    // set it again.
    EXPECT_EQ(copy.m_strName, "");
}

TEST(C3DWorkPlane, DumpWritesOneLineToTheDebugOutput) {
    struct Case {
        C3DPoint origin;
        C3DVector normal;
        std::string name;
        std::string line;
    };
    // Values are rounded to three decimals: 0.0004 prints as 0.000 and -0.0006 as -0.001. In the
    // last row X is (n.z, 0, -n.x), whose last component is a negative zero and keeps its sign in
    // the text.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "",
         "<C3DWorkPlane> [], O(0.000,0.000,0.000), Z(0.000,0.000,1.000), X(1.000,0.000,0.000)\n"},
        {{1.5, -2.25, 1000}, {1, 0, 0}, "base",
         // X = (-n.y, n.x, 0): a negative zero, printed as such.
         "<C3DWorkPlane> [base], O(1.500,-2.250,1000.000), Z(1.000,0.000,0.000), X(-0.000,1.000,0.000)\n"},
        {{0.0004, -0.0006, 0}, {0, 0, -1}, "",
         "<C3DWorkPlane> [], O(0.000,-0.001,0.000), Z(0.000,0.000,-1.000), X(-1.000,0.000,-0.000)\n"},
    };
    for (const Case& c : cases) {
        C3DWorkPlane plane(c.origin, c.normal);
        plane.m_strName = c.name;
        // Called before the capture begins, so nothing it might print enters the comparison.
        plane.CheckValid();
        // The variable stays set for the rest of the process, so tests that run later in this
        // binary see it too.
        setenv("ZENTRA_CHECKER_DEBUG", "1", 1);  // the debug output is written only with it
        testing::internal::CaptureStderr();
        plane.Dump();
        // Reading the text also ends the capture, which must happen before the next row starts a
        // new one. The whole of stderr is compared, so any additional output from Dump would fail
        // the row.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

}  // namespace
