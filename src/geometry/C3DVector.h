#pragma once

// Double-precision 3D vector and point of the geometry kernel.
//
// Plain value types: no heap memory, no virtual functions, no platform calls. The three tests
// (IsZero, IsPerpendicular, Normalize) compare against a fixed absolute tolerance without scaling
// by the magnitudes involved.

// Absolute tolerance of the length and dot-product tests.
inline constexpr double VEC_TOLERANCE = 1e-6;

class C3DVector {
public:
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;

    C3DVector() = default;
    C3DVector(const C3DVector& v) = default;
    C3DVector(const double& x, const double& y, const double& z) : m_dX(x), m_dY(y), m_dZ(z) {}
    // Components p[0], p[1], p[2]. A null pointer gives the zero vector.
    explicit C3DVector(const double* p);
    ~C3DVector() = default;

    C3DVector& operator=(const C3DVector& v) = default;

    // sqrt(x*x + y*y + z*z).
    double Length() const;
    // Length() < VEC_TOLERANCE.
    bool IsZero() const;
    double Dot(const C3DVector& v) const { return m_dX * v.m_dX + m_dY * v.m_dY + m_dZ * v.m_dZ; }
    // this x v (right-handed).
    C3DVector Cross(const C3DVector& v) const;
    // |Dot(v)| < VEC_TOLERANCE.
    bool IsPerpendicular(const C3DVector& v) const;

    // Scales to unit length and returns true, unless the length is below VEC_TOLERANCE: then the
    // components stay as they are and the result is false.
    bool Normalize();

    C3DVector operator+(const C3DVector& v) const { return {m_dX + v.m_dX, m_dY + v.m_dY, m_dZ + v.m_dZ}; }
    C3DVector operator-(const C3DVector& v) const { return {m_dX - v.m_dX, m_dY - v.m_dY, m_dZ - v.m_dZ}; }
    C3DVector operator-() const { return {-m_dX, -m_dY, -m_dZ}; }
    C3DVector operator*(double s) const { return {m_dX * s, m_dY * s, m_dZ * s}; }
    // No check: a zero divisor gives IEEE infinities or not-a-numbers.
    C3DVector operator/(double s) const { return {m_dX / s, m_dY / s, m_dZ / s}; }

    C3DVector& operator-=(const C3DVector& v);
    C3DVector& operator*=(double s);
    C3DVector& operator/=(double s);
};

// A location, where C3DVector is a direction or displacement. Every vector operation applies to it,
// and it converts to and from C3DVector without change of components.
class C3DPoint : public C3DVector {
public:
    C3DPoint() = default;
    C3DPoint(const C3DPoint& p) = default;
    C3DPoint(const double& x, const double& y, const double& z) : C3DVector(x, y, z) {}
    // Components p[0], p[1], p[2]. A null pointer gives the origin.
    explicit C3DPoint(const double* p) : C3DVector(p) {}
    C3DPoint(const C3DVector& v) : C3DVector(v) {}  // NOLINT: implicit on purpose
    ~C3DPoint() = default;

    C3DPoint& operator=(const C3DPoint& p) = default;
};
