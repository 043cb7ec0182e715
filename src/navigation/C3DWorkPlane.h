#pragma once

#include "geometry/C3DVector.h"

#include <string>

// A local coordinate frame in model space: origin O and three orthonormal axes X, Y, Z (Z is the
// plane's normal, X x Y = Z). Converts directions between model coordinates and the plane's own;
// with `flat` the normal component is dropped, which projects a direction into the plane.
class C3DWorkPlane {
public:
    C3DPoint m_ptOrigin;
    C3DVector m_vAxisZ;
    C3DVector m_vAxisX;
    C3DVector m_vAxisY;
    // Shown by Dump; nothing in the program sets it.
    std::string m_strName;

    // Z = normal (normalised); X derived from Z by the arbitrary-axis rule; Y = Z x X.
    C3DWorkPlane(const C3DPoint& origin, const C3DVector& normal);
    // Z and X as given, each normalised (X is not made perpendicular to Z); Y = Z x X.
    C3DWorkPlane(const C3DPoint& origin, const C3DVector& zAxis, const C3DVector& xAxis);
    // Copies the origin and the axes; the name is not copied.
    C3DWorkPlane(const C3DWorkPlane& other);
    C3DWorkPlane& operator=(const C3DWorkPlane& other);
    ~C3DWorkPlane() = default;

    // X = *pAxis when given; otherwise Y x Z when Y is not exactly zero, else derived from Z alone
    // (the arbitrary-axis rule of the DXF format). X is then normalised. Always true.
    bool SetAxisX(const C3DVector* pAxis);
    // Y = *pAxis when given, otherwise Z x X; then X, Y and Z are normalised. Always true.
    bool SetAxisY(const C3DVector* pAxis);

    // v becomes (v.X, v.Y, flat ? 0 : v.Z). Directions only: the origin is not involved. Always true.
    bool VectorToLocal(C3DVector& v, bool flat) const;
    // v becomes X*v.x + Y*v.y + Z*(flat ? 0 : v.z). Directions only. Always true.
    bool VectorToWorld(C3DVector& v, bool flat) const;

    // Consistency check hook; the plane has nothing to check.
    void CheckValid() const {}
    // Writes one diagnostic line (name, origin, Z and X with three decimals) to the debug output.
    void Dump() const;
};
