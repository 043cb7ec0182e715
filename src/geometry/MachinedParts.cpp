#include "geometry/MachinedParts.h"

#include <cmath>
#include <cstdlib>

namespace zentra::geometry {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Which cells carry a hole ('H'), a boss ('B') or nothing ('.'), row by row from y = 0; every
// pattern has kPartFeatures features, so every part has the same counts.
constexpr const char* kPatterns[] = {
    "H.HB" ".B.H" "H.B.",
    "BH.H" "H..B" ".BH.",
    "HHHH" "B..." "..BB",
    ".BB." "HHHH" ".B..",
};
constexpr int kPatternCount = sizeof kPatterns / sizeof kPatterns[0];

struct Point2 {
    double x;
    double y;
};

// Builds one part into a mesh. Points on the boundary of two cells, or of a cell and the fillet,
// are computed by the same expressions from the same grid values, so that they are the same
// numbers on both sides and the surface closes exactly.
class PartBuilder {
public:
    PartBuilder(int segments, const double offset[3], TriangleMesh* mesh)
        : m_n(segments), m_mesh(mesh) {
        for (int i = 0; i < 3; ++i) {
            m_offset[i] = offset[i];
        }
        // Offsets along a cell side of the points where rays at equal angles from the cell's
        // centre meet it: symmetric about the middle by construction.
        const double half = kCellSize / 2.0;
        m_sideOffsets.assign(static_cast<std::size_t>(m_n) + 1, 0.0);
        for (int u = 1; u <= m_n / 2; ++u) {
            const double value = half * std::tan(-kPi / 4.0 + kPi / 2.0 * u / m_n);
            m_sideOffsets[static_cast<std::size_t>(u)] = value;
            m_sideOffsets[static_cast<std::size_t>(m_n - u)] = -value;
        }
        m_sideOffsets[static_cast<std::size_t>(m_n / 2)] = 0.0;
    }

    void Build(const char* pattern) {
        for (int j = 0; j < kPartCellsY; ++j) {
            for (int i = 0; i < kPartCellsX; ++i) {
                switch (pattern[j * kPartCellsX + i]) {
                    case 'H':
                        Hole(i, j);
                        break;
                    case 'B':
                        Boss(i, j);
                        break;
                    default:
                        Plain(i, j);
                        break;
                }
            }
        }
        Border();
    }

private:
    int m_n;
    TriangleMesh* m_mesh;
    double m_offset[3];
    std::vector<double> m_sideOffsets;

    static double GridX(int i) { return i * kCellSize; }
    static double GridY(int j) { return j * kCellSize; }
    static double MiddleX(int i) { return (GridX(i) + GridX(i + 1)) / 2.0; }
    static double MiddleY(int j) { return (GridY(j) + GridY(j + 1)) / 2.0; }

    // Boundary point t (0 .. 4n - 1, counter-clockwise from the lower-right corner) of cell (i, j).
    Point2 CellPoint(int i, int j, int t) const {
        const int side = (t / m_n) % 4;
        const int u = t % m_n;
        const double offset = m_sideOffsets[static_cast<std::size_t>(u)];
        switch (side) {
            case 0:
                return u == 0 ? Point2{GridX(i + 1), GridY(j)} : Point2{GridX(i + 1), MiddleY(j) + offset};
            case 1:
                return u == 0 ? Point2{GridX(i + 1), GridY(j + 1)} : Point2{MiddleX(i) - offset, GridY(j + 1)};
            case 2:
                return u == 0 ? Point2{GridX(i), GridY(j + 1)} : Point2{GridX(i), MiddleY(j) - offset};
            default:
                return u == 0 ? Point2{GridX(i), GridY(j)} : Point2{MiddleX(i) + offset, GridY(j)};
        }
    }

    // Point t of the feature circle of cell (i, j), at the angle of the boundary point t.
    Point2 CirclePoint(int i, int j, int t) const {
        const double angle = -kPi / 4.0 + kPi / 2.0 * t / m_n;
        return {MiddleX(i) + kFeatureRadius * std::cos(angle), MiddleY(j) + kFeatureRadius * std::sin(angle)};
    }

    std::uint32_t Vertex(Point2 p, double z, double nx, double ny, double nz) {
        const auto index = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        m_mesh->positions.push_back(static_cast<float>(p.x + m_offset[0]));
        m_mesh->positions.push_back(static_cast<float>(p.y + m_offset[1]));
        m_mesh->positions.push_back(static_cast<float>(z + m_offset[2]));
        m_mesh->normals.push_back(static_cast<float>(nx));
        m_mesh->normals.push_back(static_cast<float>(ny));
        m_mesh->normals.push_back(static_cast<float>(nz));
        return index;
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_mesh->triangles.push_back(a);
        m_mesh->triangles.push_back(b);
        m_mesh->triangles.push_back(c);
    }

    void Line(Point2 a, double za, Point2 b, double zb) {
        const double ends[6] = {a.x, a.y, za, b.x, b.y, zb};
        for (int k = 0; k < 6; ++k) {
            m_mesh->lines.push_back(static_cast<float>(ends[k] + m_offset[k % 3]));
        }
    }

    // A flat face between the cell's boundary and its centre, facing up (+1) or down (-1).
    void CellFan(int i, int j, double z, double facing) {
        const int count = 4 * m_n;
        const std::uint32_t centre = Vertex({MiddleX(i), MiddleY(j)}, z, 0.0, 0.0, facing);
        const std::uint32_t first = Vertex(CellPoint(i, j, 0), z, 0.0, 0.0, facing);
        for (int t = 1; t < count; ++t) {
            Vertex(CellPoint(i, j, t), z, 0.0, 0.0, facing);
        }
        for (int t = 0; t < count; ++t) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(t);
            const std::uint32_t b = first + static_cast<std::uint32_t>((t + 1) % count);
            facing > 0 ? Triangle(centre, a, b) : Triangle(centre, b, a);
        }
    }

    // A flat ring between the cell's boundary and its feature circle, facing up or down.
    void CellRing(int i, int j, double z, double facing) {
        const int count = 4 * m_n;
        const auto outer = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        for (int t = 0; t < count; ++t) {
            Vertex(CellPoint(i, j, t), z, 0.0, 0.0, facing);
        }
        const auto inner = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        for (int t = 0; t < count; ++t) {
            Vertex(CirclePoint(i, j, t), z, 0.0, 0.0, facing);
        }
        for (int t = 0; t < count; ++t) {
            const auto a = static_cast<std::uint32_t>(t);
            const auto b = static_cast<std::uint32_t>((t + 1) % count);
            if (facing > 0) {
                Triangle(outer + a, outer + b, inner + b);
                Triangle(outer + a, inner + b, inner + a);
            } else {
                Triangle(outer + a, inner + b, outer + b);
                Triangle(outer + a, inner + a, inner + b);
            }
        }
    }

    // The cylinder of the feature circle from z0 up to z1, its normals pointing away from the axis
    // (+1, a boss) or towards it (-1, a hole); its two rims as lines.
    void Cylinder(int i, int j, double z0, double z1, double facing) {
        const int count = 4 * m_n;
        const auto lower = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        for (int t = 0; t < count; ++t) {
            const double angle = -kPi / 4.0 + kPi / 2.0 * t / m_n;
            Vertex(CirclePoint(i, j, t), z0, facing * std::cos(angle), facing * std::sin(angle), 0.0);
        }
        const auto upper = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        for (int t = 0; t < count; ++t) {
            const double angle = -kPi / 4.0 + kPi / 2.0 * t / m_n;
            Vertex(CirclePoint(i, j, t), z1, facing * std::cos(angle), facing * std::sin(angle), 0.0);
        }
        for (int t = 0; t < count; ++t) {
            const auto a = static_cast<std::uint32_t>(t);
            const auto b = static_cast<std::uint32_t>((t + 1) % count);
            if (facing > 0) {
                Triangle(lower + a, lower + b, upper + b);
                Triangle(lower + a, upper + b, upper + a);
            } else {
                Triangle(upper + a, lower + b, lower + a);
                Triangle(upper + a, upper + b, lower + b);
            }
            Line(CirclePoint(i, j, t), z0, CirclePoint(i, j, (t + 1) % count), z0);
            Line(CirclePoint(i, j, t), z1, CirclePoint(i, j, (t + 1) % count), z1);
        }
    }

    void Plain(int i, int j) {
        CellFan(i, j, kPartHeight, 1.0);
        CellFan(i, j, 0.0, -1.0);
    }

    void Hole(int i, int j) {
        CellRing(i, j, kPartHeight, 1.0);
        Cylinder(i, j, 0.0, kPartHeight, -1.0);
        CellRing(i, j, 0.0, -1.0);
    }

    void Boss(int i, int j) {
        CellRing(i, j, kPartHeight, 1.0);
        Cylinder(i, j, kPartHeight, kPartHeight + kBossHeight, 1.0);
        const int count = 4 * m_n;
        const std::uint32_t centre = Vertex({MiddleX(i), MiddleY(j)}, kPartHeight + kBossHeight, 0.0, 0.0, 1.0);
        const auto first = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
        for (int t = 0; t < count; ++t) {
            Vertex(CirclePoint(i, j, t), kPartHeight + kBossHeight, 0.0, 0.0, 1.0);
        }
        for (int t = 0; t < count; ++t) {
            Triangle(centre, first + static_cast<std::uint32_t>(t), first + static_cast<std::uint32_t>((t + 1) % count));
        }
        CellFan(i, j, 0.0, -1.0);
    }

    // A station of the sweep around the grid: a point of the grid's outline and the horizontal
    // direction (angle) the profile is swept out in there.
    struct Station {
        Point2 base;
        double angle;
        bool corner;  // one of the stations turning about a corner of the grid
    };

    // The border: the profile - the fillet's quarter arc from the top face out and down, the
    // vertical wall, the bottom back in - swept around the grid's outline, turning about its corners.
    void Border() {
        // The outline counter-clockwise seen from above: the bottom edge (outward -y), the right
        // (+x), the top (+y) and the left (-x), each starting at its corner.
        std::vector<Station> stations;
        const int k = m_n / 2;
        const double normals[4] = {-kPi / 2.0, 0.0, kPi / 2.0, kPi};
        for (int edge = 0; edge < 4; ++edge) {
            const int cells = edge % 2 == 0 ? kPartCellsX : kPartCellsY;
            for (int c = 0; c < cells; ++c) {
                for (int u = 0; u < m_n; ++u) {
                    Point2 p;
                    switch (edge) {
                        case 0:
                            p = CellPoint(c, 0, 3 * m_n + u);
                            break;
                        case 1:
                            p = CellPoint(kPartCellsX - 1, c, u);
                            break;
                        case 2:
                            p = CellPoint(kPartCellsX - 1 - c, kPartCellsY - 1, m_n + u);
                            break;
                        default:
                            p = CellPoint(0, kPartCellsY - 1 - c, 2 * m_n + u);
                            break;
                    }
                    if (c == 0 && u == 0) {
                        for (int step = 0; step <= k; ++step) {
                            stations.push_back({p, normals[edge] - kPi / 2.0 + kPi / 2.0 * step / k, true});
                        }
                    } else {
                        stations.push_back({p, normals[edge], false});
                    }
                }
            }
        }

        // The profile: (outward offset, height, normal outward, normal up) per point, in groups
        // of one smoothing each.
        struct ProfilePoint {
            double out;
            double z;
            double nOut;
            double nUp;
        };
        std::vector<std::vector<ProfilePoint>> groups(3);
        for (int a = 0; a <= kFilletArcSegments; ++a) {
            const double phi = kPi / 2.0 * a / kFilletArcSegments;
            ProfilePoint p{kFilletRadius * std::sin(phi), kPartHeight - kFilletRadius + kFilletRadius * std::cos(phi),
                           std::sin(phi), std::cos(phi)};
            if (a == 0) {
                p = {0.0, kPartHeight, 0.0, 1.0};
            } else if (a == kFilletArcSegments) {
                p = {kFilletRadius, kPartHeight - kFilletRadius, 1.0, 0.0};
            }
            groups[0].push_back(p);
        }
        groups[1] = {{kFilletRadius, kPartHeight - kFilletRadius, 1.0, 0.0}, {kFilletRadius, 0.0, 1.0, 0.0}};
        groups[2] = {{kFilletRadius, 0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, -1.0}};

        const std::size_t count = stations.size();
        for (const std::vector<ProfilePoint>& group : groups) {
            const auto first = static_cast<std::uint32_t>(m_mesh->positions.size() / 3);
            const auto width = static_cast<std::uint32_t>(group.size());
            for (const Station& s : stations) {
                const double dx = std::cos(s.angle);
                const double dy = std::sin(s.angle);
                for (const ProfilePoint& p : group) {
                    // Points on the outline itself (no offset) are the outline's point exactly.
                    const Point2 at = p.out == 0.0 ? s.base : Point2{s.base.x + p.out * dx, s.base.y + p.out * dy};
                    Vertex(at, p.z, p.nOut * dx, p.nOut * dy, p.nUp);
                }
            }
            for (std::size_t q = 0; q < count; ++q) {
                const std::size_t r = (q + 1) % count;
                // Two stations turning about the same corner share the points without offset.
                const bool sameBase = stations[q].corner && stations[r].corner && stations[q].base.x == stations[r].base.x &&
                                      stations[q].base.y == stations[r].base.y;
                const std::uint32_t a = first + static_cast<std::uint32_t>(q) * width;
                const std::uint32_t b = first + static_cast<std::uint32_t>(r) * width;
                for (std::uint32_t p = 0; p + 1 < width; ++p) {
                    if (!(sameBase && group[p + 1].out == 0.0)) {
                        Triangle(a + p, a + p + 1, b + p + 1);
                    }
                    if (!(sameBase && group[p].out == 0.0)) {
                        Triangle(a + p, b + p + 1, b + p);
                    }
                }
            }
        }

        // Feature lines: the top face's edge (where the fillet starts), the fillet's lower tangent
        // line and the sharp bottom edge.
        for (std::size_t q = 0; q < count; ++q) {
            const Station& s = stations[q];
            const Station& t = stations[(q + 1) % count];
            if (!(s.base.x == t.base.x && s.base.y == t.base.y)) {
                Line(s.base, kPartHeight, t.base, kPartHeight);
            }
            const Point2 sOut{s.base.x + kFilletRadius * std::cos(s.angle), s.base.y + kFilletRadius * std::sin(s.angle)};
            const Point2 tOut{t.base.x + kFilletRadius * std::cos(t.angle), t.base.y + kFilletRadius * std::sin(t.angle)};
            Line(sOut, kPartHeight - kFilletRadius, tOut, kPartHeight - kFilletRadius);
            Line(sOut, 0.0, tOut, 0.0);
        }
    }
};

// Stations of the border sweep of one part.
std::uint64_t BorderStations(int segments) {
    return 2ull * (kPartCellsX + kPartCellsY) * static_cast<std::uint64_t>(segments) +
           4ull * static_cast<std::uint64_t>(segments / 2);
}

}  // namespace

void TriangleMesh::Clear() {
    positions.clear();
    normals.clear();
    triangles.clear();
    lines.clear();
}

std::uint64_t PartTriangles(int segments) {
    const auto n = static_cast<std::uint64_t>(segments);
    const std::uint64_t cells = kPartCellsX * kPartCellsY;
    // Plain cell: a fan on top and below (4n each); hole: two rings (8n each) and the cylinder
    // (8n); boss: ring, cylinder, cap fan (4n) and the fan below.
    const std::uint64_t cellTriangles = (cells - kPartFeatures) * 8 * n + kPartFeatures * 24 * n;
    // Border: two triangles per profile edge and station gap, less one at each end of the
    // profile between two stations turning about the same corner.
    const std::uint64_t profileEdges = kFilletArcSegments + 2;
    const std::uint64_t cornerGaps = 4ull * (n / 2);
    return cellTriangles + BorderStations(segments) * profileEdges * 2 - cornerGaps * 2;
}

std::uint64_t PartLines(int segments) {
    const auto n = static_cast<std::uint64_t>(segments);
    // Two rims per feature; the top face's edge along the outline; two lines around the border.
    return kPartFeatures * 2 * 4 * n + 2ull * (kPartCellsX + kPartCellsY) * n + 2 * BorderStations(segments);
}

void AppendPart(int segments, int index, const double offset[3], TriangleMesh* mesh) {
    PartBuilder builder(segments, offset, mesh);
    builder.Build(kPatterns[static_cast<unsigned>(index) % kPatternCount]);
}

LadderStep LadderStepAt(int step) {
    // The product segments x parts doubles from step to step; the fineness doubles every other
    // step up to 128 edges per cell side, the number of parts makes up the rest.
    LadderStep s;
    const int fineness = step <= 0 ? 0 : (step + 1) / 2 < 3 ? (step + 1) / 2 : 3;
    s.segments = 16 << fineness;
    s.parts = static_cast<int>((128ull << step) / static_cast<unsigned>(s.segments));
    int columns = 1;
    while (columns * columns < s.parts) {
        columns *= 2;
    }
    s.columns = columns;
    s.rows = s.parts / columns;
    s.triangles = PartTriangles(s.segments) * static_cast<std::uint64_t>(s.parts);
    s.lines = PartLines(s.segments) * static_cast<std::uint64_t>(s.parts);
    const double pitchX = kPartCellsX * kCellSize + 2.0 * kFilletRadius + kPartGap;
    const double pitchY = kPartCellsY * kCellSize + 2.0 * kFilletRadius + kPartGap;
    s.minimum[0] = -kFilletRadius;
    s.minimum[1] = -kFilletRadius;
    s.minimum[2] = 0.0;
    s.maximum[0] = (s.columns - 1) * pitchX + kPartCellsX * kCellSize + kFilletRadius;
    s.maximum[1] = (s.rows - 1) * pitchY + kPartCellsY * kCellSize + kFilletRadius;
    s.maximum[2] = kPartHeight + kBossHeight;
    return s;
}

void LadderPartOffset(const LadderStep& step, int index, double offset[3]) {
    const double pitchX = kPartCellsX * kCellSize + 2.0 * kFilletRadius + kPartGap;
    const double pitchY = kPartCellsY * kCellSize + 2.0 * kFilletRadius + kPartGap;
    offset[0] = (index % step.columns) * pitchX;
    offset[1] = (index / step.columns) * pitchY;
    offset[2] = 0.0;
}

void AppendLadderParts(const LadderStep& step, int first, int count, TriangleMesh* mesh) {
    for (int index = first; index < first + count && index < step.parts; ++index) {
        double offset[3];
        LadderPartOffset(step, index, offset);
        AppendPart(step.segments, index, offset, mesh);
    }
}

}  // namespace zentra::geometry
