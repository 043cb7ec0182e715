/*
 * Holds the vector operations that are not inline in the header; the length-based tests go through
 * Length.
 */
#include "geometry/C3DVector.h"

#include <cmath>

// A null pointer leaves the zeros of the member initialisers.
C3DVector::C3DVector(const double* p) {
    if (p != nullptr) {
        m_dX = p[0];
        m_dY = p[1];
        m_dZ = p[2];
    }
}

double C3DVector::Length() const {
    return std::sqrt(m_dX * m_dX + m_dY * m_dY + m_dZ * m_dZ);
}

bool C3DVector::IsZero() const {
    return Length() < VEC_TOLERANCE;
}

C3DVector C3DVector::Cross(const C3DVector& v) const {
    return {m_dY * v.m_dZ - m_dZ * v.m_dY, m_dZ * v.m_dX - m_dX * v.m_dZ, m_dX * v.m_dY - m_dY * v.m_dX};
}

bool C3DVector::IsPerpendicular(const C3DVector& v) const {
    // The tolerance is absolute, so short vectors pass easily: (0.0001, 0, 0) with itself gives
    // 1e-8.
    return std::fabs(Dot(v)) < VEC_TOLERANCE;
}

bool C3DVector::Normalize() {
    // Stored once, since each division below changes what Length would return.
    const double length = Length();
    if (length < VEC_TOLERANCE) {
        return false;
    }
    m_dX /= length;
    m_dY /= length;
    m_dZ /= length;
    return true;
}

C3DVector& C3DVector::operator-=(const C3DVector& v) {
    m_dX -= v.m_dX;
    m_dY -= v.m_dY;
    m_dZ -= v.m_dZ;
    return *this;
}

C3DVector& C3DVector::operator*=(double s) {
    m_dX *= s;
    m_dY *= s;
    m_dZ *= s;
    return *this;
}

C3DVector& C3DVector::operator/=(double s) {
    m_dX /= s;
    m_dY /= s;
    m_dZ /= s;
    return *this;
}
