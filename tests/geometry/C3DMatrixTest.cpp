/*
 * Checks a 4x4 matrix of doubles and the four flags that summarise its 3x3 linear block,
 * translation, projective column and weight. Points are row vectors, so element 4 * row + column
 * puts the translation in elements 12 to 14, the projective column in 3, 7 and 11, and the weight
 * in 15. Expected values are plain 16-element arrays, which small helpers turn into matrices and
 * back. Table tests pin the corner cases with known numbers, while seeded random tests compare
 * products, point mappings and inverses with plain reference formulas. Expected flags of a
 * computed matrix come from rebuilding a matrix out of its elements, so those checks rest on the
 * classification test.
 */
#include "geometry/C3DMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

using Elements = std::array<double, 16>;

// Bundles the four flags so that one EXPECT_EQ compares and prints them together. The field order
// matters: FlagsOf and the tables fill it by position, and since all four are plain ints, a
// swapped pair would still compile.
struct Flags {
    int linear, trans, proj, w;
};

bool operator==(const Flags& a, const Flags& b) {
    return a.linear == b.linear && a.trans == b.trans && a.proj == b.proj && a.w == b.w;
}

// Found by googletest through the namespace of Flags; without it a failed comparison would print
// raw bytes instead of the four numbers.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "{" << f.linear << ", " << f.trans << ", " << f.proj << ", " << f.w << "}";
}

Flags FlagsOf(const C3DMatrix& m) {
    return {m.m_nLinearType, m.m_nTransType, m.m_nProjType, m.m_nWType};
}

// Expected both for an empty matrix and for the inverse of a singular one, which comes back as the
// zero matrix.
const Flags kZeroFlags{MAT_LINEAR_ZERO, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO};
const Flags kIdentityFlags{MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE};

// Copies the raw storage, so m_dElem must be exactly sixteen doubles: a larger array would write
// past e, a smaller one would leave its tail uninitialised. The result is a snapshot, which lets a
// test compare a matrix before and after an operation.
Elements ElementsOf(const C3DMatrix& m) {
    Elements e;
    std::memcpy(e.data(), m.m_dElem, sizeof m.m_dElem);
    return e;
}

// Goes through the array constructor, so the flags are derived from the elements and cannot be set
// separately by a test.
C3DMatrix Make(const Elements& e) {
    return C3DMatrix(e.data());
}

Elements IdentityElements() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Takes the array by value, so the base passed in stays as it was and can serve for many cases.
// Changes are applied in list order and the last one wins for a repeated index. Indexes are not
// checked and must lie in 0 to 15.
Elements With(Elements e, std::initializer_list<std::pair<int, double>> changes) {
    for (const auto& [index, value] : changes) {
        e[static_cast<std::size_t>(index)] = value;
    }
    return e;
}

std::string Describe(const Elements& e) {
    std::ostringstream out;
    // Seventeen significant digits identify a double uniquely, so a matrix printed by a failed
    // random case can be typed back in as a table case.
    out.precision(17);
    out << "[";
    for (std::size_t i = 0; i < 16; ++i) {
        out << (i ? ", " : "") << e[i];
    }
    return out.str() + "]";
}

// Relative closeness for values that went through different but equivalent sums.
bool Close(double a, double b, double tolerance = 1e-12) {
    // The inner fmax puts a floor of 1 under the scale: the tolerance is relative for large values
    // and absolute below 1. With 1e-12, 1e6 may be off by 1e-6, while 0 and 5e-13 still count as
    // equal. A tolerance of 0 demands equality, and NaN or two equal infinities fail, because
    // their difference is NaN.
    return std::fabs(a - b) <= tolerance * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

void ExpectElementsClose(const Elements& actual, const Elements& expected, double tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 16; ++i) {
        // EXPECT rather than ASSERT, so one run reports each element that is off, with both
        // matrices printed beside it.
        EXPECT_TRUE(Close(actual[i], expected[i], tolerance))
            << what << ": e[" << i << "] = " << actual[i] << ", expected " << expected[i] << "\n  actual   "
            << Describe(actual) << "\n  expected " << Describe(expected);
    }
}

// The ordinary product in the row-vector reading, every term formed.
Elements PlainProduct(const Elements& s, const Elements& o) {
    // Serves as the yardstick for products that skip terms. For example, element 12 is s[12] *
    // o[0] + s[13] * o[4] + s[14] * o[8] + s[15] * o[12]: the left translation goes through the
    // right block, then the right translation is added, scaled by the left weight.
    Elements r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += s[static_cast<std::size_t>(4 * row + k)] * o[static_cast<std::size_t>(4 * k + col)];
            }
            r[static_cast<std::size_t>(4 * row + col)] = sum;
        }
    }
    return r;
}

// (x, y, z, 1) times the matrix, divided by the resulting weight.
C3DVector PlainTransform(const Elements& e, const C3DVector& p) {
    // The caller must make sure that the resulting weight is not zero, as the division below has
    // no check. With an empty projective column, out[3] is just e[15].
    const double in[4] = {p.m_dX, p.m_dY, p.m_dZ, 1.0};
    double out[4] = {0, 0, 0, 0};
    for (int col = 0; col < 4; ++col) {
        for (int k = 0; k < 4; ++k) {
            out[col] += in[k] * e[static_cast<std::size_t>(4 * k + col)];
        }
    }
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// Gauss-Jordan elimination with partial pivoting in extended precision, written independently of
// the code under test. The element array read row-major or column-major inverts to the same array.
bool ReferenceInverse(const Elements& e, Elements& inverse) {
    // Holds the matrix on the left and the identity on the right. The row operations that turn the
    // left half into the identity turn the right half into the inverse.
    long double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = e[static_cast<std::size_t>(4 * r + c)];
            a[r][c + 4] = r == c ? 1.0L : 0.0L;
        }
    }
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        // Looks only at rows k and below, since the rows above already hold finished pivots.
        // Taking the largest candidate keeps the multipliers small, and it finds a usable row when
        // a[k][k] is 0, as in a permutation matrix.
        for (int r = k + 1; r < 4; ++r) {
            if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) {
                pivot = r;
            }
        }
        // If the largest candidate is exactly zero, the column has no pivot and the matrix is
        // singular. The caller's array is left untouched in that case, so it must not be read
        // after a false result. A tiny but nonzero pivot still counts as regular.
        if (a[pivot][k] == 0.0L) {
            return false;
        }
        for (int c = 0; c < 8; ++c) {
            std::swap(a[k][c], a[pivot][c]);
        }
        // Copied first because the loop overwrites a[k][k] with 1 when c reaches k; dividing by
        // the element itself would leave the later columns undivided. The multiplier m below is
        // copied for the same reason.
        const long double p = a[k][k];
        for (int c = 0; c < 8; ++c) {
            a[k][c] /= p;
        }
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // at the end.
        for (int r = 0; r < 4; ++r) {
            if (r != k) {
                const long double m = a[r][k];
                for (int c = 0; c < 8; ++c) {
                    a[r][c] -= m * a[k][c];
                }
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            inverse[static_cast<std::size_t>(4 * r + c)] = static_cast<double>(a[r][c + 4]);
        }
    }
    return true;
}

void ExpectVectorClose(const C3DVector& actual, const C3DVector& expected, double tolerance, const std::string& what) {
    EXPECT_TRUE(Close(actual.m_dX, expected.m_dX, tolerance) && Close(actual.m_dY, expected.m_dY, tolerance) &&
                Close(actual.m_dZ, expected.m_dZ, tolerance))
        << what << ": (" << actual.m_dX << ", " << actual.m_dY << ", " << actual.m_dZ << "), expected ("
        << expected.m_dX << ", " << expected.m_dY << ", " << expected.m_dZ << ")";
}

// For results that must come back with no rounding at all, such as a point that a matrix leaves
// alone. Positive and negative zero still compare equal.
void ExpectVectorEq(const C3DVector& actual, const C3DVector& expected, const std::string& what) {
    EXPECT_TRUE(actual.m_dX == expected.m_dX && actual.m_dY == expected.m_dY && actual.m_dZ == expected.m_dZ)
        << what << ": (" << actual.m_dX << ", " << actual.m_dY << ", " << actual.m_dZ << "), expected exactly ("
        << expected.m_dX << ", " << expected.m_dY << ", " << expected.m_dZ << ")";
}

// Rotation by 90 degrees about z in the row-vector reading: x axis to y axis.
Elements RotationZ90() {
    // Row 0 becomes (0, 1, 0), which is where (1, 0, 0) goes, and row 1 becomes (-1, 0, 0), which
    // is where (0, 1, 0) goes.
    return With(IdentityElements(), {{0, 0}, {1, 1}, {4, -1}, {5, 0}});
}

TEST(C3DMatrix, ConstructorsSetElementsAndFlags) {
    const Elements translation = With(IdentityElements(), {{12, 1}, {13, -2}, {14, 3}});
    const Elements diag = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        C3DMatrix m;
        Elements elements;
        Flags flags;
    };
    // An integer other than 1 gives the zero matrix, not a scaled identity. The cast on the null
    // pointer selects the array constructor. The tiny translation of 5e-11 is stored as given but
    // flagged as absent, so elements and flags are checked separately.
    const Case cases[] = {
        {"C3DMatrix()", C3DMatrix(), Elements{}, kZeroFlags},
        {"C3DMatrix(1)", C3DMatrix(1), IdentityElements(), kIdentityFlags},
        {"C3DMatrix(0)", C3DMatrix(0), Elements{}, kZeroFlags},
        {"C3DMatrix(7)", C3DMatrix(7), Elements{}, kZeroFlags},
        {"C3DMatrix(-1)", C3DMatrix(-1), Elements{}, kZeroFlags},
        {"C3DMatrix(null array)", C3DMatrix(static_cast<const double*>(nullptr)), Elements{}, kZeroFlags},
        {"C3DMatrix(array)", Make(diag), diag, {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        {"C3DMatrix(t)", C3DMatrix(C3DVector(1, -2, 3)), translation,
         {MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}},
        {"C3DMatrix(zero t)", C3DMatrix(C3DVector(0, 0, 0)), IdentityElements(), kIdentityFlags},
        {"C3DMatrix(tiny t)", C3DMatrix(C3DVector(5e-11, 0, 0)), With(IdentityElements(), {{12, 5e-11}}),
         kIdentityFlags},
        {"copy", C3DMatrix(C3DMatrix(C3DVector(1, -2, 3))), translation,
         {MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElementsOf(c.m), c.elements) << c.name;
        EXPECT_EQ(FlagsOf(c.m), c.flags) << c.name;
    }
    // These sums tie the flag constants to fixed numbers: renumbering one of them would fail here
    // even though the comparisons by name above still pass.
    EXPECT_EQ(MAT_LINEAR_IDENTITY + MAT_TRANS_NONE + MAT_PROJ_NONE + MAT_W_ONE, 4641);
    EXPECT_EQ(MAT_LINEAR_ZERO + MAT_TRANS_NONE + MAT_PROJ_NONE + MAT_W_ZERO, 8738);
}

TEST(C3DMatrix, ClassificationFollowsTolerancesAndExactZeros) {
    const Elements id = IdentityElements();
    const Elements zero{};
    struct Case {
        const char* name;
        Elements e;
        Flags flags;
    };
    // The parts follow different rules. The linear block has a tolerance: 5e-11 off is still
    // identity or zero, 2e-10 off is general. A translation counts from 1e-10 on, while 9e-11 is
    // ignored. The projective column is compared with exact zero, so 1e-300 counts and -0.0 does
    // not. The weight is one within tolerance, but zero only when exactly 0, so 1e-300 is classed
    // as other.
    const Case cases[] = {
        {"identity", id, kIdentityFlags},
        {"e0 = 1 + 5e-11", With(id, {{0, 1 + 5e-11}}), kIdentityFlags},
        {"e0 = 1 + 2e-10", With(id, {{0, 1 + 2e-10}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        {"e10 = 1 - 2e-10", With(id, {{10, 1 - 2e-10}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        {"off-diagonal e6 = 5e-11", With(id, {{6, 5e-11}}), kIdentityFlags},
        {"off-diagonal e9 = 2e-10", With(id, {{9, 2e-10}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        {"zero block, e0 = 5e-11", With(zero, {{0, 5e-11}}), kZeroFlags},
        {"zero diagonal, e8 = 1", With(zero, {{8, 1}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO}},
        {"e0 = 0, e5 = 1", With(zero, {{5, 1}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO}},
        {"e0 = 1 only", With(zero, {{0, 1}}), {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO}},
        {"translation 9e-11", With(id, {{13, -9e-11}}), kIdentityFlags},
        {"translation 1e-10", With(id, {{13, 1e-10}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}},
        {"e3 = 1e-300", With(id, {{3, 1e-300}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_PRESENT, MAT_W_ONE}},
        {"e11 = -1", With(id, {{11, -1}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_PRESENT, MAT_W_ONE}},
        {"e7 = -0.0", With(id, {{7, -0.0}}), kIdentityFlags},
        {"e15 = 0", With(id, {{15, 0}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO}},
        {"e15 = 1e-300", With(id, {{15, 1e-300}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_OTHER}},
        {"e15 = 1 - 5e-11", With(id, {{15, 1 - 5e-11}}), kIdentityFlags},
        {"e15 = 2", With(id, {{15, 2}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_OTHER}},
        {"e15 = -1", With(id, {{15, -1}}), {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_OTHER}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlagsOf(Make(c.e)), c.flags) << c.name;
        // Classify recomputes the same flags from elements whatever the flags held before.
        C3DMatrix m = Make(c.e);
        // The value -1 matches none of the expected flags, so a flag that Classify failed to write
        // would show up.
        m.m_nLinearType = m.m_nTransType = m.m_nProjType = m.m_nWType = -1;
        m.Classify();
        EXPECT_EQ(FlagsOf(m), c.flags) << c.name << " (Classify)";
        // Classification only describes: a diagonal of 1 + 5e-11 is flagged as identity but is not
        // rounded to 1.
        EXPECT_EQ(ElementsOf(m), c.e) << c.name << " (elements kept as given)";
    }
}

TEST(C3DMatrix, SetZeroInitAndSetElements) {
    const Elements general = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, 1, 1, 1};
    C3DMatrix m = Make(general);
    // Differs from the constructor, where a null array gives the zero matrix; here the previous
    // elements and flags both survive.
    m.SetElements(nullptr);
    EXPECT_EQ(ElementsOf(m), general) << "a null array leaves the matrix unchanged";
    EXPECT_EQ(FlagsOf(m), (Flags{MAT_LINEAR_GENERAL, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}));

    const int inits[] = {1, 0, 2, -1};
    for (int init : inits) {
        C3DMatrix n = Make(general);
        n.Init(init);
        EXPECT_EQ(ElementsOf(n), init == 1 ? IdentityElements() : Elements{}) << "Init(" << init << ")";
        EXPECT_EQ(FlagsOf(n), init == 1 ? kIdentityFlags : kZeroFlags) << "Init(" << init << ")";
    }
    C3DMatrix z = Make(general);
    z.SetZero();
    EXPECT_EQ(ElementsOf(z), Elements{});
    EXPECT_EQ(FlagsOf(z), kZeroFlags);

    // Declared first and assigned on the next line, because an initialisation would run a
    // constructor instead of the assignment operator.
    C3DMatrix a;
    a = Make(general);
    EXPECT_EQ(ElementsOf(a), general);
    EXPECT_EQ(FlagsOf(a), FlagsOf(Make(general)));
}

TEST(C3DMatrix, TransformMapsPointsByTheFlaggedPlan) {
    const Elements id = IdentityElements();
    // Maps (x, y, z) to (-y, 2x, 3z), so (1, 1, 1) goes to (-1, 2, 3). With translation (1, 2, 1)
    // and weight 4 the sum (0, 4, 4) is divided to (0, 1, 1).
    const Elements general = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};  // rotate, scale
    // Two expected results are needed because the two ways of mapping differ on small inputs.
    // Transform takes a point as small as 5e-7 for the origin and returns the bare translation,
    // while the in-place form still multiplies it: 2 * 5e-7 gives the 1e-6 in the table.
    struct Case {
        const char* name;
        Elements m;
        C3DVector p;
        C3DVector transformed;   // Transform and p * m
        C3DVector inPlace;       // TransformInPlace and p *= m
    };
    const Case cases[] = {
        {"zero matrix leaves the point", Elements{}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"e15 = 0 with translation leaves the point", With(id, {{12, 5}, {15, 0}}), {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"projective column 1e-300 leaves the point", With(id, {{3, 1e-300}}), {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"translation (10,0,0)", With(id, {{12, 10}}), {1, 2, 3}, {11, 2, 3}, {11, 2, 3}},
        {"point below tolerance, translating", With(general, {{12, 4}, {13, 5}, {14, 6}}), {5e-7, 0, 0}, {4, 5, 6},
         {4, 5 + 1e-6, 6}},
        {"point below tolerance, not translating", general, {5e-7, 0, 0}, {0, 0, 0}, {0, 1e-6, 0}},
        {"point below tolerance, identity", id, {0, 5e-7, 0}, {0, 0, 0}, {0, 5e-7, 0}},
        {"identity block, e15 = 2", With(id, {{15, 2}}), {2, 4, 6}, {1, 2, 3}, {1, 2, 3}},
        {"identity block, translation, e15 = 2", With(id, {{12, 2}, {13, 2}, {14, 2}, {15, 2}}), {2, 4, 6},
         {2, 3, 4}, {2, 3, 4}},
        {"general block", general, {1, 1, 1}, {-1, 2, 3}, {-1, 2, 3}},
        {"general block, translation, e15 = 4", With(general, {{12, 1}, {13, 2}, {14, 1}, {15, 4}}), {1, 1, 1},
         {0, 1, 1}, {0, 1, 1}},
        {"zero block with translation", With(Elements{}, {{12, 7}, {13, 8}, {14, 9}, {15, 1}}), {1, 2, 3},
         {7, 8, 9}, {7, 8, 9}},
        {"zero block, no translation", With(Elements{}, {{15, 1}}), {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
        // An identity block within tolerance: Transform multiplies by the diagonal, the in-place
        // mapping takes the block as exact.
        {"near-identity diagonal", With(id, {{0, 1 + 5e-11}}), {1, 0, 0}, {1 + 5e-11, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const C3DMatrix m = Make(c.m);
        const C3DVector original = c.p;
        // The tolerance has to stay far below 5e-11, or the near-identity case could no longer
        // tell the two mappings apart.
        ExpectVectorClose(m.Transform(c.p), c.transformed, 1e-15, std::string(c.name) + " (Transform)");
        ExpectVectorClose(c.p * m, c.transformed, 1e-15, std::string(c.name) + " (p * m)");
        ExpectVectorEq(c.p, original, std::string(c.name) + " (Transform leaves p)");
        C3DVector q = c.p;
        m.TransformInPlace(q);
        ExpectVectorClose(q, c.inPlace, 1e-15, std::string(c.name) + " (TransformInPlace)");
        C3DPoint r = c.p;
        C3DVector& returned = (r *= m);
        // The operator must return a reference to its own operand, not to a copy, so addresses are
        // compared here and not values.
        EXPECT_EQ(&returned, static_cast<C3DVector*>(&r)) << c.name;
        ExpectVectorClose(r, c.inPlace, 1e-15, std::string(c.name) + " (p *= m)");
        EXPECT_EQ(ElementsOf(m), c.m) << c.name << ": the matrix is not changed";
    }
    // The exact cases of the short cuts.
    ExpectVectorEq(Make(With(general, {{12, 4}, {13, 5}, {14, 6}})).Transform({5e-7, 0, 0}), {4, 5, 6},
                   "exactly the translation");
    // The table's tolerance would let a little rounding pass; these two require the short cut to
    // return the translation or the origin with no arithmetic on the point.
    ExpectVectorEq(Make(general).Transform({5e-7, 0, 0}), {0, 0, 0}, "exactly the origin");
}

TEST(C3DMatrix, ProductsOfKnownTransforms) {
    const C3DMatrix t123(C3DVector(1, 2, 3));
    const C3DMatrix t456(C3DVector(4, 5, 6));
    const C3DMatrix sum = t123 * t456;
    EXPECT_EQ(ElementsOf(sum), ElementsOf(C3DMatrix(C3DVector(5, 7, 9))));
    EXPECT_EQ(FlagsOf(sum), (Flags{MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}));

    // The sums 1 - 1, 2 - 2 and 3 - 3 are zero, so the product's flags must reflect its own
    // elements: both operands are flagged as translating, the result is not.
    const C3DMatrix back = t123 * C3DMatrix(C3DVector(-1, -2, -3));
    EXPECT_EQ(FlagsOf(back), kIdentityFlags) << "translations that cancel leave no translation";

    // Row-vector order: first the rotation, then the translation.
    const C3DMatrix rotateThenMove = Make(RotationZ90()) * C3DMatrix(C3DVector(1, 0, 0));
    ExpectVectorClose(rotateThenMove.Transform({1, 0, 0}), {1, 1, 0}, 1e-15, "rotation then translation");
    const C3DMatrix moveThenRotate = C3DMatrix(C3DVector(1, 0, 0)) * Make(RotationZ90());
    ExpectVectorClose(moveThenRotate.Transform({1, 0, 0}), {0, 2, 0}, 1e-15, "translation then rotation");

    // An identity block within tolerance counts as exact: the other operand's block is taken over.
    const Elements general = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 0, 0, 0, 1};
    const C3DMatrix nearIdentity = Make(With(IdentityElements(), {{0, 1 + 5e-11}, {5, 1 - 5e-11}}));
    // Exact comparison is the point: a real multiplication would turn the 2 in element 0 into
    // about 2.0000000001.
    EXPECT_EQ(ElementsOf(nearIdentity * Make(general)), general);
    EXPECT_EQ(ElementsOf(Make(general) * nearIdentity), general);
    const C3DMatrix bothNear = nearIdentity * nearIdentity;
    EXPECT_EQ(ElementsOf(bothNear), IdentityElements()) << "two identity blocks give the exact identity";

    // Operands are unchanged; *= replaces the left operand, also with itself.
    const C3DMatrix a = Make(general);
    const C3DMatrix b = Make(RotationZ90());
    const C3DMatrix ab = a * b;
    EXPECT_EQ(ElementsOf(a), general);
    EXPECT_EQ(ElementsOf(b), RotationZ90());
    C3DMatrix c = a;
    c *= b;
    EXPECT_EQ(ElementsOf(c), ElementsOf(ab));
    C3DMatrix d = a;
    // With both operands the same object, the product must be complete before any element is
    // overwritten. The entries are small integers, so the plain product is exact and can be
    // compared with equality.
    d *= d;
    EXPECT_EQ(ElementsOf(d), PlainProduct(general, general));
}

TEST(C3DMatrix, ProductWhereTheProjectiveColumnMeetsTheTranslation) {
    // S has a zero block and a projective column; O translates. Only the outer products remain.
    const Elements s = With(Elements{}, {{3, 1}, {7, 2}});
    const Elements o = With(IdentityElements(), {{12, 2}, {13, 3}, {14, 4}});
    const C3DMatrix r = Make(s) * Make(o);
    ExpectElementsClose(ElementsOf(r), PlainProduct(s, o), 0, "zero block times translation");
    EXPECT_EQ(FlagsOf(r), FlagsOf(Make(PlainProduct(s, o))));
    // Row 0 is 1 * (2, 3, 4, 1) and row 1 is 2 * (2, 3, 4, 1), so the block fills up although the
    // left block is zero. Deriving the block's flag from the two blocks alone would miss this.
    EXPECT_EQ(r.m_nLinearType, MAT_LINEAR_GENERAL);

    // A perspective matrix times a translation: the translation enters the upper block and e[15].
    const Elements frustum = {1.5, 0, 0, 0, 0, 2, 0, 0, 0.1, 0.2, -1.2, -1, 0, 0, -2.2, 0};
    const C3DMatrix f = Make(frustum);
    EXPECT_EQ(FlagsOf(f), (Flags{MAT_LINEAR_GENERAL, MAT_TRANS_PRESENT, MAT_PROJ_PRESENT, MAT_W_ZERO}));
    // Row 2 gains -1 times the translation; for example, element 8 becomes 0.1 - 2 = -1.9.
    ExpectElementsClose(ElementsOf(f * Make(o)), PlainProduct(frustum, o), 1e-15, "frustum times translation");
    // Here the weight changes: row (2, 3, 4, 1) times column (0, 0, -1, 0) gives -4, although the
    // frustum's own weight is 0.
    ExpectElementsClose(ElementsOf(Make(o) * f), PlainProduct(o, frustum), 1e-15, "translation times frustum");
}

// Matrices with every combination of flagged parts, their parts exactly identity, zero, one or
// general, for comparing the short cuts with the plain formulas.
class StructuredMatrices {
public:
    // A fixed seed makes a failing case repeatable with the same standard library. Each draw
    // advances the one shared engine, so adding or reordering draws changes all later matrices.
    explicit StructuredMatrices(unsigned seed) : m_random(seed) {}

    Elements Next() {
        Elements e{};
        // Chooses identity (0), zero (1) or general (2) with equal chance; for 1 the initial v =
        // 0.0 is simply kept.
        const int linear = Pick(3);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                double v = 0.0;
                if (linear == 0) {
                    v = r == c ? 1.0 : 0.0;
                } else if (linear == 2) {
                    v = Value();
                }
                e[static_cast<std::size_t>(4 * r + c)] = v;
            }
        }
        if (Pick(2) == 1) {
            e[12] = Value();
            e[13] = Value();
            e[14] = Value();
        }
        if (Pick(3) == 0) {  // projective column less often: it disables point mapping
            e[3] = Value();
            e[7] = Value();
            e[11] = Value();
        }
        const int w = Pick(3);
        // A third each of weight one, zero and other. The last has a magnitude from 0.5 to 2 and
        // either sign, so dividing by it stays harmless to precision.
        e[15] = w == 0 ? 1.0 : (w == 1 ? 0.0 : Sign() * (0.5 + Unit() * 1.5));
        return e;
    }

    // Coordinates have magnitudes from 0.75 to 6.75, far above the tiny points that Transform
    // treats as the origin, so both mappings can be held to the same plain formula.
    C3DVector Point() { return {Value() * 3, Value() * 3, Value() * 3}; }

private:
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    double Sign() { return Pick(2) == 0 ? -1.0 : 1.0; }
    // Magnitudes well away from the tolerances.
    double Value() { return Sign() * (0.25 + 2.0 * Unit()); }

    std::mt19937 m_random;
};

TEST(C3DMatrix, FlaggedProductEqualsThePlainProduct) {
    StructuredMatrices source(20240611u);
    for (int i = 0; i < 4000; ++i) {
        const Elements s = source.Next();
        const Elements o = source.Next();
        const C3DMatrix r = Make(s) * Make(o);
        const Elements plain = PlainProduct(s, o);
        const std::string what = "S = " + Describe(s) + "\nO = " + Describe(o);
        ExpectElementsClose(ElementsOf(r), plain, 1e-14, what);
        // Compares the flags with a fresh classification of the product's own elements, not of the
        // plain product, so rounding between the two cannot cause a false mismatch.
        EXPECT_EQ(FlagsOf(r), FlagsOf(Make(ElementsOf(r)))) << "flags describe the product\n" << what;
        // Stops at the first bad matrix, so that one fault does not print thousands of dumps.
        if (HasFailure()) {
            return;
        }
    }
}

TEST(C3DMatrix, FlaggedPointMappingEqualsThePlainFormula) {
    StructuredMatrices source(77u);
    for (int i = 0; i < 4000; ++i) {
        const Elements e = source.Next();
        const C3DMatrix m = Make(e);
        const C3DVector p = source.Point();
        const std::string what = "M = " + Describe(e);
        C3DVector inPlace = p;
        m.TransformInPlace(inPlace);
        // Exact comparisons, matching how the weight and projective column are classified. Such a
        // matrix must leave the point bit for bit, so the plain formula, which might divide by
        // zero, is not asked.
        if (e[15] == 0.0 || e[3] != 0.0 || e[7] != 0.0 || e[11] != 0.0) {
            ExpectVectorEq(m.Transform(p), p, what + " (not applied)");
            ExpectVectorEq(inPlace, p, what + " (not applied in place)");
        } else {
            ExpectVectorClose(m.Transform(p), PlainTransform(e, p), 1e-14, what);
            ExpectVectorClose(inPlace, PlainTransform(e, p), 1e-14, what + " (in place)");
        }
        if (HasFailure()) {
            return;
        }
    }
}

TEST(C3DMatrix, CompositionMapsFirstByTheLeftOperand) {
    StructuredMatrices source(99u);
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        const Elements a = source.Next();
        const Elements b = source.Next();
        const bool mappable = [](const Elements& e) { return e[15] != 0 && e[3] == 0 && e[7] == 0 && e[11] == 0; }(a) &&
                              b[15] != 0 && b[3] == 0 && b[7] == 0 && b[11] == 0;
        // A matrix that cannot map points returns them unchanged, so mapping in two steps would
        // not match the product. For two mappable operands the projective column of the product
        // stays zero and its weight is a[15] * b[15], which is nonzero.
        if (!mappable) {
            continue;
        }
        const C3DVector p = source.Point();
        ExpectVectorClose((Make(a) * Make(b)).Transform(p), Make(b).Transform(Make(a).Transform(p)), 1e-12,
                          "a = " + Describe(a) + "\nb = " + Describe(b));
        ++checked;
        if (HasFailure()) {
            return;
        }
    }
    // Guards against a loop that skips nearly everything. A matrix is mappable with chance 2/3 *
    // 2/3 = 4/9, a pair with 16/81, so about 790 of 4000 pairs are expected.
    EXPECT_GT(checked, 500);
}

TEST(C3DMatrix, InverseOfKnownMatrices) {
    const Elements id = IdentityElements();
    struct Case {
        const char* name;
        Elements m;
        Elements inverse;
        Flags flags;
    };
    // With an identity block the inverse translation is -t / w: (2, 4, 6) with weight 2 gives (-1,
    // -2, -3) and weight 0.5. Singular inputs expect the zero matrix, whose zero weight leaves
    // points in place. The entries of 1e-90 are far below the tolerance for a zero block, so
    // Inverse must not conclude from the flags that such a matrix is singular.
    const Case cases[] = {
        {"translation (1,2,3)", With(id, {{12, 1}, {13, 2}, {14, 3}}), With(id, {{12, -1}, {13, -2}, {14, -3}}),
         {MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}},
        {"identity", id, id, kIdentityFlags},
        {"diag(2,4,5,1)", With(id, {{0, 2}, {5, 4}, {10, 5}}), With(id, {{0, 0.5}, {5, 0.25}, {10, 0.2}}),
         {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        {"identity block, translation (2,4,6), e15 = 2", With(id, {{12, 2}, {13, 4}, {14, 6}, {15, 2}}),
         With(id, {{12, -1}, {13, -2}, {14, -3}, {15, 0.5}}),
         {MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_OTHER}},
        {"identity block, e15 = 4", With(id, {{15, 4}}), With(id, {{15, 0.25}}),
         {MAT_LINEAR_IDENTITY, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_OTHER}},
        // Row 1 of the elimination, (e1, e5, e9, e13), is all zeros.
        {"zero row", With(id, {{4, 3}, {5, 0}}), Elements{}, kZeroFlags},
        // No zero row, but the second and third rows of the elimination are equal: a zero pivot.
        {"zero pivot", With(id, {{6, 1}, {9, 1}, {10, 1}, {5, 1}}), Elements{}, kZeroFlags},
        {"zero matrix", Elements{}, Elements{}, kZeroFlags},
        {"identity block with e15 = 0", With(id, {{15, 0}}), Elements{}, kZeroFlags},
        // The first pivot candidate is 0: only pivoting finds the inverse (a permutation: its transpose).
        {"permutation", {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
         {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ONE}},
        // Regular but tiny: the product of the pivots underflows to 0, the matrix still inverts.
        {"diag(1e-90) x 4", With(Elements{}, {{0, 1e-90}, {5, 1e-90}, {10, 1e-90}, {15, 1e-90}}),
         With(Elements{}, {{0, 1e90}, {5, 1e90}, {10, 1e90}, {15, 1e90}}),
         {MAT_LINEAR_GENERAL, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_OTHER}},
    };
    for (const Case& c : cases) {
        const C3DMatrix m = Make(c.m);
        const C3DMatrix inverse = m.Inverse();
        ExpectElementsClose(ElementsOf(inverse), c.inverse, 1e-15, c.name);
        EXPECT_EQ(FlagsOf(inverse), c.flags) << c.name;
        EXPECT_EQ(ElementsOf(m), c.m) << c.name << ": the matrix itself is unchanged";
    }
    // A singular matrix's inverse maps points to themselves.
    ExpectVectorEq(Make(With(id, {{4, 3}, {5, 0}})).Inverse().Transform({1, 2, 3}), {1, 2, 3},
                   "singular inverse");
}

double MaxAbs(const Elements& e) {
    double largest = 0.0;
    for (double v : e) {
        largest = std::fmax(largest, std::fabs(v));
    }
    return largest;
}

// The tolerance is absolute, which suits a target made up of zeros and ones.
bool IsNearIdentity(const Elements& e, double tolerance) {
    const Elements id = IdentityElements();
    for (std::size_t i = 0; i < 16; ++i) {
        if (std::fabs(e[i] - id[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

TEST(C3DMatrix, InverseOfWellConditionedMatricesGivesTheIdentity) {
    std::mt19937 random(4242u);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 0; i < 2000; ++i) {
        // Diagonally dominant, so well conditioned; every other matrix also has a projective column.
        Elements e;
        for (std::size_t k = 0; k < 16; ++k) {
            e[k] = value(random);
        }
        // Pushes each diagonal entry away from zero, so -0.5 becomes -4.5 and 0.5 becomes 4.5. Its
        // magnitude is then at least 4, while the other three entries of a row add up to at most
        // 3, which guarantees an inverse.
        for (std::size_t k : {0u, 5u, 10u, 15u}) {
            e[k] += e[k] < 0 ? -4.0 : 4.0;
        }
        if (i % 2 == 0) {
            e[3] = e[7] = e[11] = 0.0;
        }
        const C3DMatrix m = Make(e);
        const C3DMatrix inverse = m.Inverse();
        const std::string what = "M = " + Describe(e);
        // Both orders are checked, since the two products take their sums over different elements
        // and round differently.
        EXPECT_TRUE(IsNearIdentity(ElementsOf(m * inverse), 1e-14)) << what << "\nM * inverse = "
                                                                  << Describe(ElementsOf(m * inverse));
        EXPECT_TRUE(IsNearIdentity(ElementsOf(inverse * m), 1e-14)) << what << "\ninverse * M = "
                                                                  << Describe(ElementsOf(inverse * m));
        Elements reference;
        // ASSERT, because reference is uninitialised until the call succeeds.
        ASSERT_TRUE(ReferenceInverse(e, reference));
        ExpectElementsClose(ElementsOf(inverse), reference, 1e-13, what);
        EXPECT_EQ(FlagsOf(inverse), FlagsOf(Make(ElementsOf(inverse)))) << what;
        if (HasFailure()) {
            return;
        }
    }
}

TEST(C3DMatrix, InverseShortCutEqualsTheGeneralInverse) {
    StructuredMatrices source(5150u);
    int closedForm = 0;
    int general = 0;
    for (int i = 0; i < 4000; ++i) {
        const Elements e = source.Next();
        const C3DMatrix m = Make(e);
        const C3DMatrix inverse = m.Inverse();
        Elements reference;
        const std::string what = "M = " + Describe(e);
        // The generator produces singular matrices too, for instance a zero block with no
        // translation. For these the elements must be exactly zero, not merely small.
        if (!ReferenceInverse(e, reference)) {
            EXPECT_EQ(ElementsOf(inverse), Elements{}) << what;
            EXPECT_EQ(FlagsOf(inverse), kZeroFlags) << what;
        } else {
            // Random blocks are sometimes badly conditioned: allow rounding in proportion.
            const double condition = 4.0 * std::fmax(1.0, MaxAbs(e)) * std::fmax(1.0, MaxAbs(reference));
            // With a largest entry of 2 and a largest inverse entry of 50, condition is 4 * 2 * 50
            // = 400 and the tolerance 4e-13. Close then scales it again by the size of the
            // compared values.
            ExpectElementsClose(ElementsOf(inverse), reference, 1e-15 * condition, what);
            EXPECT_EQ(FlagsOf(inverse), FlagsOf(Make(ElementsOf(inverse)))) << what;
            // Sorts the case by the flags of the input, not by the path Inverse really took. The
            // counts below then show that both kinds occurred; the short-cut kind has chance 1/3 *
            // 2/3 * 2/3, about 590 of 4000.
            const bool shortCut = m.m_nLinearType == MAT_LINEAR_IDENTITY && m.m_nProjType == MAT_PROJ_NONE &&
                                  m.m_nWType != MAT_W_ZERO;
            ++(shortCut ? closedForm : general);
        }
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(closedForm, 200);
    EXPECT_GT(general, 200);
}

TEST(C3DMatrix, SerializeStoresSixteenLittleEndianDoublesAndReclassifiesOnLoad) {
    const Elements e = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2.5, 0, 1e-300, 1};
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    // A stringstream is both an input and an output stream, so the cast is needed to choose
    // between saving and loading.
    ASSERT_TRUE(Make(e).Serialize(static_cast<std::ostream&>(stream)));
    const std::string bytes = stream.str();
    // Sixteen doubles of 8 bytes each leave no room for flags, which is why loading has to
    // classify again. Element 12 starts at byte 12 * 8 = 96. The expected strings below are given
    // an explicit length, because their zero bytes would otherwise end them early.
    ASSERT_EQ(bytes.size(), 128u);
    // 1.0 is 0x3FF0000000000000, least significant byte first.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
    // -2.5 (e[12]) is 0xC004000000000000.
    EXPECT_EQ(bytes.substr(96, 8), std::string("\x00\x00\x00\x00\x00\x00\x04\xC0", 8));

    C3DMatrix loaded;
    ASSERT_TRUE(loaded.Serialize(static_cast<std::istream&>(stream)));
    EXPECT_EQ(ElementsOf(loaded), e);
    EXPECT_EQ(FlagsOf(loaded), (Flags{MAT_LINEAR_IDENTITY, MAT_TRANS_PRESENT, MAT_PROJ_NONE, MAT_W_ONE}));

    // A stream that ends early loads nothing.
    std::stringstream shortStream(bytes.substr(0, 120), std::ios::in | std::ios::binary);
    // Starts as the identity rather than zero. The 120 bytes hold fifteen whole doubles, including
    // the -2.5 of element 12, so a load that stored values before noticing the short stream would
    // be seen.
    C3DMatrix untouched(1);
    EXPECT_FALSE(untouched.Serialize(static_cast<std::istream&>(shortStream)));
    EXPECT_EQ(ElementsOf(untouched), IdentityElements());
    EXPECT_EQ(FlagsOf(untouched), kIdentityFlags);
}

}  // namespace
