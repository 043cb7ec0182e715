/*
 * Keeps a plane as an origin and three axes, derives the axes that are not given, and turns
 * vectors between world and plane coordinates. The constructors set z first, then x, then y,
 * because each derived axis is a cross product of those already there. The conversions are plain
 * dot products and sums, so they undo each other only while the axes are perpendicular and of unit
 * length.
 */
#include "navigation/C3DWorkPlane.h"

#include "platform/DebugOutput.h"

#include <cmath>
#include <cstdio>

namespace {

// Lengths at or below this count as zero when deriving an axis.
constexpr double kAxisZeroLength = 1e-10;
// The arbitrary-axis rule uses the world y axis when the normal is this close to the world z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

// X axis for the normal z alone: world z x n, or world y x n when n is nearly the world z axis.
C3DVector ArbitraryAxis(const C3DVector& z) {
    if (z.m_dX == 0.0 && z.m_dY == 0.0 && z.m_dZ == 1.0) {
        return {1.0, 0.0, 0.0};
    }
    const double length = z.Length();
    if (length <= kAxisZeroLength) {
        return {1.0, 0.0, 0.0};
    }
    const C3DVector n = z / length;
    C3DVector x;
    // World z x n shrinks to nothing as n nears the z axis, so world y takes over there. A normal
    // of (1, 0, 0) gives x = (0, 1, 0); (0, 0, -1) gives (-1, 0, 0).
    if (std::fabs(n.m_dX) < kArbitraryAxisLimit && std::fabs(n.m_dY) < kArbitraryAxisLimit) {
        x = C3DVector(n.m_dZ, 0.0, -n.m_dX);
    } else {
        x = C3DVector(-n.m_dY, n.m_dX, 0.0);
    }
    const double xLength = x.Length();
    if (xLength <= kAxisZeroLength) {
        return {1.0, 0.0, 0.0};
    }
    return x / xLength;
}

}  // namespace

C3DWorkPlane::C3DWorkPlane(const C3DPoint& origin, const C3DVector& normal)
    : m_ptOrigin(origin), m_vAxisZ(normal) {
    m_vAxisZ.Normalize();
    SetAxisX(nullptr);
    SetAxisY(nullptr);
}

// The given x axis is scaled but not turned, so it must already be perpendicular to zAxis.
C3DWorkPlane::C3DWorkPlane(const C3DPoint& origin, const C3DVector& zAxis, const C3DVector& xAxis)
    : m_ptOrigin(origin), m_vAxisZ(zAxis), m_vAxisX(xAxis) {
    m_vAxisZ.Normalize();
    m_vAxisX.Normalize();
    SetAxisY(nullptr);
}

C3DWorkPlane::C3DWorkPlane(const C3DWorkPlane& other)
    : m_ptOrigin(other.m_ptOrigin),
      m_vAxisZ(other.m_vAxisZ),
      m_vAxisX(other.m_vAxisX),
      m_vAxisY(other.m_vAxisY) {}

// m_strName is not among the copied members, so the target keeps its own name.
C3DWorkPlane& C3DWorkPlane::operator=(const C3DWorkPlane& other) {
    m_ptOrigin = other.m_ptOrigin;
    m_vAxisZ = other.m_vAxisZ;
    m_vAxisX = other.m_vAxisX;
    m_vAxisY = other.m_vAxisY;
    return *this;
}

// Without an argument x comes from y x z if y is set, otherwise from the normal alone. The y axis
// is not updated here; call SetAxisY afterwards to make it follow.
bool C3DWorkPlane::SetAxisX(const C3DVector* pAxis) {
    if (pAxis != nullptr) {
        m_vAxisX = *pAxis;
    } else if (m_vAxisY.m_dX != 0.0 || m_vAxisY.m_dY != 0.0 || m_vAxisY.m_dZ != 0.0) {
        m_vAxisX = m_vAxisY.Cross(m_vAxisZ);
    } else {
        m_vAxisX = ArbitraryAxis(m_vAxisZ);
    }
    m_vAxisX.Normalize();
    return true;
}

// Without an argument y is z x x, which makes the axes right-handed, so z and x must be set
// before.
bool C3DWorkPlane::SetAxisY(const C3DVector* pAxis) {
    m_vAxisY = pAxis != nullptr ? *pAxis : m_vAxisZ.Cross(m_vAxisX);
    m_vAxisX.Normalize();
    m_vAxisY.Normalize();
    m_vAxisZ.Normalize();
    return true;
}

// Each local component is the vector's projection on one axis. The origin plays no part, as a
// direction has no position; `flat` drops the part along the normal.
bool C3DWorkPlane::VectorToLocal(C3DVector& v, bool flat) const {
    const C3DVector world = v;
    v = C3DVector(world.Dot(m_vAxisX), world.Dot(m_vAxisY), flat ? 0.0 : world.Dot(m_vAxisZ));
    return true;
}

bool C3DWorkPlane::VectorToWorld(C3DVector& v, bool flat) const {
    const C3DVector local = v;
    v = m_vAxisX * local.m_dX + m_vAxisY * local.m_dY + m_vAxisZ * (flat ? 0.0 : local.m_dZ);
    return true;
}

void C3DWorkPlane::Dump() const {
    static constexpr char kFormat[] =
        "<C3DWorkPlane> [%s], O(%.3f,%.3f,%.3f), Z(%.3f,%.3f,%.3f), X(%.3f,%.3f,%.3f)\n";
    // A first call without a buffer only measures the text, so a long name is not cut off.
    const int length = std::snprintf(nullptr, 0, kFormat, m_strName.c_str(), m_ptOrigin.m_dX, m_ptOrigin.m_dY,
                                     m_ptOrigin.m_dZ, m_vAxisZ.m_dX, m_vAxisZ.m_dY, m_vAxisZ.m_dZ,
                                     m_vAxisX.m_dX, m_vAxisX.m_dY, m_vAxisX.m_dZ);
    if (length < 0) {
        return;
    }
    // One more than the length, for the terminating null that snprintf writes; the resize below
    // removes it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), kFormat, m_strName.c_str(), m_ptOrigin.m_dX, m_ptOrigin.m_dY,
                  m_ptOrigin.m_dZ, m_vAxisZ.m_dX, m_vAxisZ.m_dY, m_vAxisZ.m_dZ, m_vAxisX.m_dX, m_vAxisX.m_dY,
                  m_vAxisX.m_dZ);
    text.resize(static_cast<std::size_t>(length));
    zentra::platform::DebugOutput(text);
}
