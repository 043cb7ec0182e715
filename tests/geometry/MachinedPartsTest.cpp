// The generated machined parts and the ladder's assemblies: counts per step as designed, every
// part a closed surface consistently turned outward, its normals agreeing, its feature lines on it.
#include "geometry/MachinedParts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace zentra::geometry;

struct StepCase {
    int step;
    int segments;
    int parts;
    std::uint64_t triangles;
    std::uint64_t lines;
};

// About 50 thousand triangles doubled ten times; the fineness doubles every other step up to 128.
constexpr StepCase kSteps[] = {
    {0, 16, 8, 50688, 13056},
    {1, 32, 8, 101376, 26112},
    {2, 32, 16, 202752, 52224},
    {3, 64, 16, 405504, 104448},
    {4, 64, 32, 811008, 208896},
    {5, 128, 32, 1622016, 417792},
    {6, 128, 64, 3244032, 835584},
    {7, 128, 128, 6488064, 1671168},
    {8, 128, 256, 12976128, 3342336},
    {9, 128, 512, 25952256, 6684672},
    {10, 128, 1024, 51904512, 13369344},
};

TEST(MachinedPartsTest, LadderStepsHaveTheDesignedCounts) {
    ASSERT_EQ(sizeof kSteps / sizeof kSteps[0], static_cast<std::size_t>(kLadderSteps));
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.step);
        const LadderStep s = LadderStepAt(c.step);
        EXPECT_EQ(s.segments, c.segments);
        EXPECT_EQ(s.parts, c.parts);
        EXPECT_EQ(s.columns * s.rows, c.parts);
        EXPECT_EQ(s.triangles, c.triangles);
        EXPECT_EQ(s.lines, c.lines);
    }
}

using Position = std::array<float, 3>;

// Vertex ids by position: the parts share no vertex between faces of different smoothing, so the
// surface is checked on positions.
struct Welded {
    std::map<Position, int> ids;
    int Id(const float* p) {
        const Position key{p[0], p[1], p[2]};
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
};

// Every edge of the surface is used once in each direction (two faces, opposite windings), and no
// triangle has two corners at one point.
void ExpectClosedAndOriented(const TriangleMesh& mesh) {
    Welded welded;
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        int id[3];
        for (int c = 0; c < 3; ++c) {
            id[c] = welded.Id(&mesh.positions[3 * mesh.triangles[3 * t + static_cast<std::size_t>(c)]]);
        }
        ASSERT_TRUE(id[0] != id[1] && id[1] != id[2] && id[0] != id[2]) << "triangle " << t << " is degenerate";
        for (int c = 0; c < 3; ++c) {
            ++directed[{id[c], id[(c + 1) % 3]}];
        }
    }
    std::size_t bad = 0;
    for (const auto& [edge, uses] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (uses != 1 || reverse == directed.end() || reverse->second != 1) {
            ++bad;
        }
    }
    EXPECT_EQ(bad, 0u) << "of " << directed.size() << " directed edges";
}

// The triangle's winding and its vertices' normals point the same way; returns the signed volume
// the triangles enclose (positive when they face outward).
double CheckNormalsAndVolume(const TriangleMesh& mesh) {
    double volume = 0.0;
    std::size_t disagreeing = 0;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        double p[3][3];
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                p[c][k] = mesh.positions[3 * mesh.triangles[3 * t + static_cast<std::size_t>(c)] + static_cast<std::size_t>(k)];
            }
        }
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                   p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                  6.0;
        for (int c = 0; c < 3; ++c) {
            const float* normal = &mesh.normals[3 * mesh.triangles[3 * t + static_cast<std::size_t>(c)]];
            const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            if (std::fabs(length - 1.0) > 1e-5 || n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2] <= 0.0) {
                ++disagreeing;
            }
        }
    }
    EXPECT_EQ(disagreeing, 0u);
    return volume;
}

// The exact volume of part 0 (four holes, three bosses): the core block, the border's profile (a
// rectangle and a quarter disc) along the straight edges and turned about the four corners.
double ExactPartZeroVolume() {
    const double pi = std::acos(-1.0);
    const double r = kFilletRadius;
    const double w = kPartCellsX * kCellSize;
    const double d = kPartCellsY * kCellSize;
    const double h = kPartHeight;
    const double core = w * d * h;
    const double profileArea = r * (h - r) + pi * r * r / 4.0;
    const double sides = 2.0 * (w + d) * profileArea;
    const double corners = 2.0 * pi * ((h - r) * r * r / 2.0 + r * r * r / 3.0);  // four quarter turns
    const double feature = pi * kFeatureRadius * kFeatureRadius;
    return core + sides + corners - 4.0 * feature * h + 3.0 * feature * kBossHeight;
}

TEST(MachinedPartsTest, PartsAreClosedOutwardAndCountedAsDesigned) {
    const double origin[3] = {0.0, 0.0, 0.0};
    for (const int segments : {2, 4, 16, 32}) {
        for (int index = 0; index < 4; ++index) {
            SCOPED_TRACE(testing::Message() << "segments " << segments << ", part " << index);
            TriangleMesh mesh;
            AppendPart(segments, index, origin, &mesh);
            EXPECT_EQ(mesh.TriangleCount(), PartTriangles(segments));
            EXPECT_EQ(mesh.LineCount(), PartLines(segments));
            EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
            ExpectClosedAndOriented(mesh);
            const double volume = CheckNormalsAndVolume(mesh);
            EXPECT_GT(volume, 0.0);
            if (index == 0 && segments >= 16) {
                // Inscribed polygons lose a little of the round shapes, never more than 1 %.
                EXPECT_NEAR(volume, ExactPartZeroVolume(), 0.01 * ExactPartZeroVolume());
                EXPECT_LT(volume, ExactPartZeroVolume());
            }
        }
    }
}

// The first two steps built whole: the counts of the step, every vertex inside the step's box
// (the box the view is fitted to), every feature line's ends on the surface's points.
TEST(MachinedPartsTest, SmallStepsBuildWhatTheirCountsSay) {
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        const LadderStep s = LadderStepAt(step);
        TriangleMesh mesh;
        // Built in two halves, as the ladder builds a step chunk by chunk.
        AppendLadderParts(s, 0, s.parts / 2, &mesh);
        AppendLadderParts(s, s.parts / 2, s.parts, &mesh);
        EXPECT_EQ(mesh.TriangleCount(), s.triangles);
        EXPECT_EQ(mesh.LineCount(), s.lines);
        ExpectClosedAndOriented(mesh);
        EXPECT_GT(CheckNormalsAndVolume(mesh), 0.0);

        float low[3] = {1e30f, 1e30f, 1e30f};
        float high[3] = {-1e30f, -1e30f, -1e30f};
        std::set<Position> points;
        for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], mesh.positions[3 * v + static_cast<std::size_t>(k)]);
                high[k] = std::max(high[k], mesh.positions[3 * v + static_cast<std::size_t>(k)]);
            }
            points.insert({mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]});
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(low[k], s.minimum[k], 1e-4);
            EXPECT_NEAR(high[k], s.maximum[k], 1e-4);
        }
        std::size_t offSurface = 0;
        for (std::size_t e = 0; e < 2 * mesh.LineCount(); ++e) {
            const Position end{mesh.lines[3 * e], mesh.lines[3 * e + 1], mesh.lines[3 * e + 2]};
            offSurface += points.count(end) == 0 ? 1 : 0;
        }
        EXPECT_EQ(offSurface, 0u);
    }
}

}  // namespace
