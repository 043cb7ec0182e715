#pragma once

#include "geometry/C3DVector.h"

#include <cstdint>
#include <iosfwd>

// 4x4 double-precision transform, stored in exactly the element order in which OpenGL returns and
// accepts a matrix of doubles (glGetDoublev / glLoadMatrixd).
//
// Read as the matrix that maps a row vector (x, y, z, 1) from the left, element e[4r + c] is row r,
// column c: rows 0..2 are the images of the axes (e[3], e[7], e[11] the projective column), row 3 is
// the translation with e[15] the homogeneous weight. In OpenGL's column-vector reading the same
// array is column-major.
//
// Four classification flags describe the upper 3x3 block, the translation row, the projective column
// and e[15]. Products, point mapping and inversion use them to skip work and treat near-identity and
// near-zero parts as exact. Elements must therefore only change through the operations of this
// class, which keep the flags valid.

// Absolute tolerance of the classification (the projective column and e[15] == 0 compare exactly).
inline constexpr double MAT_TOLERANCE = 1e-10;

// Upper 3x3 block (m_nLinearType).
inline constexpr int MAT_LINEAR_IDENTITY = 1;
inline constexpr int MAT_LINEAR_ZERO = 2;
inline constexpr int MAT_LINEAR_GENERAL = 4;
// Translation row e[12], e[13], e[14] (m_nTransType).
inline constexpr int MAT_TRANS_NONE = 32;
inline constexpr int MAT_TRANS_PRESENT = 64;
// Projective column e[3], e[7], e[11] (m_nProjType).
inline constexpr int MAT_PROJ_NONE = 512;
inline constexpr int MAT_PROJ_PRESENT = 1024;
// Homogeneous weight e[15] (m_nWType).
inline constexpr int MAT_W_ONE = 4096;
inline constexpr int MAT_W_ZERO = 8192;
inline constexpr int MAT_W_OTHER = 16384;

class C3DMatrix {
public:
    double m_dElem[16];
    std::int32_t m_nLinearType;
    std::int32_t m_nTransType;
    std::int32_t m_nProjType;
    std::int32_t m_nWType;

    // The zero matrix (not the identity).
    C3DMatrix();
    // Init(nInit): the identity when nInit is 1, else the zero matrix.
    explicit C3DMatrix(int nInit);
    // The sixteen elements of the array, classified. A null pointer gives the zero matrix.
    explicit C3DMatrix(const double* pElem);
    // Translation by t: the identity with e[12], e[13], e[14] = t.
    explicit C3DMatrix(const C3DVector& t);
    C3DMatrix(const C3DMatrix& m) = default;
    ~C3DMatrix() = default;

    C3DMatrix& operator=(const C3DMatrix& m) = default;

    // All elements 0, flags MAT_LINEAR_ZERO, MAT_TRANS_NONE, MAT_PROJ_NONE, MAT_W_ZERO.
    void SetZero();
    // SetZero, then the identity when nInit is 1.
    void Init(int nInit);
    // Copies e[0] .. e[15] and classifies; a null pointer leaves the matrix unchanged.
    void SetElements(const double* pElem);

    // ClassifyLinear, ClassifyTrans, ClassifyProj, ClassifyW in this order.
    void Classify();
    void ClassifyLinear();
    void ClassifyTrans();
    void ClassifyProj();
    void ClassifyW();

    // Product: for points mapped as row vectors, (a * b) maps first by a, then by b (in OpenGL's
    // column-vector reading the matrix product b.a). Flagged parts count as exact.
    C3DMatrix operator*(const C3DMatrix& o) const;
    C3DMatrix& operator*=(const C3DMatrix& o);

    // The inverse, or the zero matrix when this matrix is singular (a row of zeros or a zero pivot).
    C3DMatrix Inverse() const;

    // Image of the point p. A matrix with e[15] == 0 or a projective column maps p to itself.
    C3DVector Transform(const C3DVector& p) const;
    // Replaces p by its image (as Transform, without the short cut for points near the origin,
    // and with the identity block taken as exact).
    void TransformInPlace(C3DVector& p) const;

    // Stores e[0] .. e[15] in that order as 8-byte little-endian IEEE doubles.
    // Returns false when the stream reports a failure.
    bool Serialize(std::ostream& out) const;
    // Loads the sixteen elements stored as above and classifies. When the stream ends early or
    // fails, the matrix is left unchanged and the result is false.
    bool Serialize(std::istream& in);

private:
    // Elimination with scaled partial pivoting of a[i][j] (the matrix read in OpenGL's column-vector
    // order). Stores the multipliers in place, fills perm and returns the signed product of the
    // pivots; *singular is set when a row is all zeros or a pivot is exactly 0 (the result is 0).
    static double Decompose(double a[4][4], int perm[4], bool* singular);
};

// p * m: the image of the point p under m (C3DMatrix::Transform).
C3DVector operator*(const C3DVector& p, const C3DMatrix& m);
// p *= m: p replaced by its image (C3DMatrix::TransformInPlace).
C3DVector& operator*=(C3DVector& p, const C3DMatrix& m);
