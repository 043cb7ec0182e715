/*
 * Checks the double-precision vector and point types against tables of inputs and expected
 * results, from construction and conversion through normalising and products to operators and
 * division by zero. Most tests loop over a local table and pass a row name or the operands as the
 * failure message, so a broken row can be found without a debugger. Components are compared
 * exactly wherever the expected value can be represented or is merely copied, and with a narrow
 * margin where a square root or a division rounds. The tolerance of 1e-6 runs through normalising,
 * the zero test and the perpendicular test, so rows sit on both sides of it and exactly on it.
 */
#include "geometry/C3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Compares with exact equality, so it suits values that are copied or computed without rounding. A
// negative zero passes as zero, but a NaN never equals itself and would fail even when expected.
// The checks are non-fatal, so one failure still reports the other components.
void ExpectComponents(const C3DVector& v, double x, double y, double z, const std::string& what) {
    EXPECT_EQ(v.m_dX, x) << what;
    EXPECT_EQ(v.m_dY, y) << what;
    EXPECT_EQ(v.m_dZ, z) << what;
}

// A function that takes a vector, to see what arrives when a point is passed.
C3DVector PassThrough(const C3DVector& v) {
    return v;
}

TEST(C3DVector, ConstructorsGiveTheirComponents) {
    const double array[3] = {1.5, -2.5, 3.25};
    const C3DVector copySource(7.0, 8.0, 9.0);
    const C3DVector fromVector(4.0, -5.0, 6.0);
    struct Case {
        const char* name;
        C3DVector value;
        double x, y, z;
    };
    // The value column is a C3DVector, so the C3DPoint rows also pass through the conversion to a
    // vector. The null rows expect three zeros, and their cast fixes the argument type as a
    // pointer to double.
    const Case cases[] = {
        {"C3DVector()", C3DVector(), 0, 0, 0},
        {"C3DPoint()", C3DPoint(), 0, 0, 0},
        {"C3DVector(x,y,z)", C3DVector(1.0, -2.0, 3.0), 1, -2, 3},
        {"C3DPoint(x,y,z)", C3DPoint(1.0, -2.0, 3.0), 1, -2, 3},
        {"C3DVector(array)", C3DVector(array), 1.5, -2.5, 3.25},
        {"C3DPoint(array)", C3DPoint(array), 1.5, -2.5, 3.25},
        {"C3DVector(null)", C3DVector(static_cast<const double*>(nullptr)), 0, 0, 0},
        {"C3DPoint(null)", C3DPoint(static_cast<const double*>(nullptr)), 0, 0, 0},
        {"C3DVector(copy)", C3DVector(copySource), 7, 8, 9},
        {"C3DPoint(copy)", C3DPoint(C3DPoint(7.0, 8.0, 9.0)), 7, 8, 9},
        {"C3DPoint(vector)", C3DPoint(fromVector), 4, -5, 6},
    };
    for (const Case& c : cases) {
        ExpectComponents(c.value, c.x, c.y, c.z, c.name);
    }
    EXPECT_TRUE(C3DVector().IsZero());
    EXPECT_TRUE(C3DPoint().IsZero());
}

TEST(C3DVector, PointAndVectorConvertWithoutChange) {
    // The extreme magnitudes show that nothing narrows the values: as a float, 1e300 would become
    // infinite and -1e-300 would become zero.
    const C3DPoint p(1.25, -2.5, 1e300);
    ExpectComponents(PassThrough(p), 1.25, -2.5, 1e300, "point passed as vector");
    const C3DVector v(-3.0, 0.5, -1e-300);
    C3DPoint q;
    // The point exists before this line, so it is assignment from a vector that is tested here and
    // not construction.
    q = v;
    ExpectComponents(q, -3.0, 0.5, -1e-300, "vector assigned to point");
    // Vector algebra on points yields vectors that convert back to points.
    const C3DPoint sum = C3DPoint(1, 2, 3) + C3DPoint(10, 20, 30);
    ExpectComponents(sum, 11, 22, 33, "point + point");
}

TEST(C3DVector, NormalizeScalesToUnitLengthUnlessBelowTolerance) {
    struct Case {
        C3DVector in;
        bool scaled;
        C3DVector out;
    };
    // The length decides whether a vector is scaled: 5e-7 is below 1e-6 and stays, while (3,4,0)
    // has length 5 and becomes (0.6,0.8,0). In the last row 1e150 squared is 1e300, which a double
    // still holds, so a length taken from squares does not overflow.
    const Case cases[] = {
        {{0, 0, 0}, false, {0, 0, 0}},
        {{5e-7, 0, 0}, false, {5e-7, 0, 0}},
        {{0, -9.99e-7, 0}, false, {0, -9.99e-7, 0}},
        {{1e-6, 0, 0}, true, {1, 0, 0}},  // exactly the tolerance is normalised
        {{3, 4, 0}, true, {0.6, 0.8, 0}},
        {{0, 0, -2}, true, {0, 0, -1}},
        {{0, 1e150, 0}, true, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Normalize works in place, so it gets a copy and the input remains available for the
        // comparison below.
        C3DVector v = c.in;
        const std::string what = "Normalize of (" + std::to_string(c.in.m_dX) + ", " + std::to_string(c.in.m_dY) +
                                 ", " + std::to_string(c.in.m_dZ) + ")";
        EXPECT_EQ(v.Normalize(), c.scaled) << what;
        EXPECT_NEAR(v.m_dX, c.out.m_dX, 1e-15) << what;
        EXPECT_NEAR(v.m_dY, c.out.m_dY, 1e-15) << what;
        EXPECT_NEAR(v.m_dZ, c.out.m_dZ, 1e-15) << what;
        // A vector below the tolerance must come back bit for bit in value. The margin of 1e-15
        // above would let a tiny change through, so this case is compared exactly.
        if (!c.scaled) {
            ExpectComponents(v, c.in.m_dX, c.in.m_dY, c.in.m_dZ, what + " leaves the vector as it was");
        } else {
            EXPECT_NEAR(v.Length(), 1.0, 1e-15) << what;
        }
    }
}

TEST(C3DVector, LengthAndIsZeroUseAStrictAbsoluteTolerance) {
    struct Case {
        C3DVector v;
        double length;
        bool zero;
    };
    // A length of exactly 1e-6 does not count as zero, 9.99e-7 does. The (3,4,12) row gives 9 + 16
    // + 144 = 169, hence 13.
    const Case cases[] = {
        {{1e-6, 0, 0}, 1e-6, false},
        {{0, 0, -1e-6}, 1e-6, false},
        {{9.99e-7, 0, 0}, 9.99e-7, true},
        {{0, 0, 0}, 0, true},
        {{3, 4, 12}, 13, false},
        {{-2, 0, 0}, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.v.Length(), c.length) << c.v.m_dX << " " << c.v.m_dY << " " << c.v.m_dZ;
        EXPECT_EQ(c.v.IsZero(), c.zero) << c.v.m_dX << " " << c.v.m_dY << " " << c.v.m_dZ;
    }
}

TEST(C3DVector, DotCrossAndPerpendicular) {
    struct Case {
        C3DVector a, b;
        double dot;
        C3DVector cross;
        bool perpendicular;
    };
    // For (1,2,3) and (4,5,6) the dot product is 4 + 10 + 18 = 32 and the cross product is (12-15,
    // 12-6, 5-8) = (-3,6,-3). The first two rows swap their operands to pin the sign of the cross
    // product. Perpendicular means a dot product smaller in size than 1e-6, with no division by
    // the lengths.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, {0, 0, 1}, true},
        {{0, 1, 0}, {1, 0, 0}, 0, {0, 0, -1}, true},
        {{0, 1, 0}, {0, 0, 1}, 0, {1, 0, 0}, true},
        {{0, 0, 1}, {1, 0, 0}, 0, {0, 1, 0}, true},
        {{1, 2, 3}, {4, 5, 6}, 32, {-3, 6, -3}, false},
        {{1, 0, 0}, {1e-7, 1, 0}, 1e-7, {0, 0, 1}, true},
        {{1000, 0, 0}, {1e-8, 1, 0}, 1e-5, {0, 0, 1000}, false},  // absolute tolerance: long vectors are strict
        {{1, 0, 0}, {1e-6, 1, 0}, 1e-6, {0, 0, 1}, false},        // strict comparison
        {{1, 0, 0}, {-9e-7, 1, 0}, -9e-7, {0, 0, 1}, true},
        {{2, 2, 2}, {2, 2, 2}, 12, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const std::string what = "a=(" + std::to_string(c.a.m_dX) + "," + std::to_string(c.a.m_dY) + "," +
                                 std::to_string(c.a.m_dZ) + ") b=(" + std::to_string(c.b.m_dX) + "," +
                                 std::to_string(c.b.m_dY) + "," + std::to_string(c.b.m_dZ) + ")";
        // The dot product may differ by a few units in the last place, as decimal inputs such as
        // 1e-8 are already rounded; the cross products in the table come out exact.
        EXPECT_DOUBLE_EQ(c.a.Dot(c.b), c.dot) << what;
        ExpectComponents(c.a.Cross(c.b), c.cross.m_dX, c.cross.m_dY, c.cross.m_dZ, what);
        EXPECT_EQ(c.a.IsPerpendicular(c.b), c.perpendicular) << what;
    }
}

TEST(C3DVector, OperatorsReturnNewValuesAndLeaveOperands) {
    const C3DVector a(1, -2, 3);
    const C3DVector b(0.5, 4, -6);
    struct Case {
        const char* name;
        C3DVector result;
        double x, y, z;
    };
    // The operands and results are sums of powers of two, such as -2 / 4 = -0.5, which is why
    // exact comparison works here.
    const Case cases[] = {
        {"a + b", a + b, 1.5, 2, -3},
        {"a - b", a - b, 0.5, -6, 9},
        {"-a", -a, -1, 2, -3},
        {"a * 2.5", a * 2.5, 2.5, -5, 7.5},
        {"a / 4", a / 4.0, 0.25, -0.5, 0.75},
    };
    for (const Case& c : cases) {
        ExpectComponents(c.result, c.x, c.y, c.z, c.name);
    }
    ExpectComponents(a, 1, -2, 3, "left operand unchanged");
    ExpectComponents(b, 0.5, 4, -6, "right operand unchanged");
}

TEST(C3DVector, CompoundOperatorsChangeTheLeftOperandAndReturnIt) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They must spell
        // out the reference return type: a deduced one would be a value, and the lambda would no
        // longer convert to this pointer.
        C3DVector& (*apply)(C3DVector&);
        double x, y, z;
    };
    const Case cases[] = {
        {"-= (0.5,4,-6)", [](C3DVector& v) -> C3DVector& { return v -= C3DVector(0.5, 4, -6); }, 0.5, -6, 9},
        {"*= -2", [](C3DVector& v) -> C3DVector& { return v *= -2.0; }, -2, 4, -6},
        {"/= 2", [](C3DVector& v) -> C3DVector& { return v /= 2.0; }, 0.5, -1, 1.5},
        {"= (7,8,9)", [](C3DVector& v) -> C3DVector& { return v = C3DVector(7, 8, 9); }, 7, 8, 9},
    };
    for (const Case& c : cases) {
        C3DVector v(1, -2, 3);
        C3DVector& returned = c.apply(v);
        // Comparing addresses proves that the operator returns the operand itself; a returned copy
        // with equal components would pass a comparison by value.
        EXPECT_EQ(&returned, &v) << c.name;
        ExpectComponents(v, c.x, c.y, c.z, c.name);
    }
}

TEST(C3DVector, DivisionByZeroGivesIeeeValuesWithoutFailure) {
    const double inf = std::numeric_limits<double>::infinity();
    ExpectComponents(C3DVector(1, 2, 3) / 0.0, inf, inf, inf, "(1,2,3) / 0");
    ExpectComponents(C3DVector(-1, 2, -3) / 0.0, -inf, inf, -inf, "(-1,2,-3) / 0");
    C3DVector v(1, 2, 3);
    v /= 0.0;
    ExpectComponents(v, inf, inf, inf, "(1,2,3) /= 0");
    const C3DVector nan = C3DVector(0, 0, 0) / 0.0;
    // 0 / 0 is NaN, which is unequal to everything including itself, so ExpectComponents cannot be
    // used.
    EXPECT_TRUE(std::isnan(nan.m_dX) && std::isnan(nan.m_dY) && std::isnan(nan.m_dZ));
}

}  // namespace
