// The feature edges of triangle models that come without lines: creases beyond 30 degrees, open
// borders and edges of more than two faces are drawn; the edges inside flat or smoothly curved
// surfaces are not, whatever the triangles' order or the corners' duplication in the file.
#include "geometry/FeatureEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using zentra::geometry::FeatureEdges;
using Point = std::array<float, 3>;
using Soup = std::vector<float>;  // corners of triangles, as a model file gives them

void Add(Soup* soup, const Point& a, const Point& b, const Point& c) {
    for (const Point* p : {&a, &b, &c}) {
        soup->insert(soup->end(), p->begin(), p->end());
    }
}

// A quad a b c d (counter-clockwise) as two triangles split along a-c.
void Quad(Soup* soup, const Point& a, const Point& b, const Point& c, const Point& d) {
    Add(soup, a, b, c);
    Add(soup, a, c, d);
}

Soup Box(float sx, float sy, float sz) {
    const Point p[8] = {{0, 0, 0}, {sx, 0, 0}, {sx, sy, 0}, {0, sy, 0}, {0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}};
    Soup soup;
    Quad(&soup, p[0], p[3], p[2], p[1]);
    Quad(&soup, p[4], p[5], p[6], p[7]);
    Quad(&soup, p[0], p[1], p[5], p[4]);
    Quad(&soup, p[1], p[2], p[6], p[5]);
    Quad(&soup, p[2], p[3], p[7], p[6]);
    Quad(&soup, p[3], p[0], p[4], p[7]);
    return soup;
}

// A closed prism of `sides` facets around the z axis (radius 1, height 1) with fan-shaped caps.
Soup Prism(int sides) {
    Soup soup;
    const auto at = [&](int i, float z) {
        const double a = 2.0 * 3.14159265358979323846 * (i % sides) / sides;
        return Point{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), z};
    };
    for (int i = 0; i < sides; ++i) {
        Quad(&soup, at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i, 1));
        Add(&soup, Point{0, 0, 1}, at(i, 1), at(i + 1, 1));
        Add(&soup, Point{0, 0, 0}, at(i + 1, 0), at(i, 0));
    }
    return soup;
}

// Two unit squares meeting along the y axis, the second folded up by `degrees`.
Soup Fold(double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const Point x{static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a))};
    Soup soup;
    Quad(&soup, {-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 1, 0});
    Quad(&soup, {0, 0, 0}, x, {x[0], 1, x[2]}, {0, 1, 0});
    return soup;
}

// The edges as sorted pairs of sorted end points, so that sets of edges compare.
std::set<std::pair<Point, Point>> EdgeSet(const std::vector<float>& lines) {
    std::set<std::pair<Point, Point>> edges;
    for (std::size_t i = 0; i + 6 <= lines.size(); i += 6) {
        const Point a{lines[i], lines[i + 1], lines[i + 2]};
        const Point b{lines[i + 3], lines[i + 4], lines[i + 5]};
        edges.insert(std::minmax(a, b));
    }
    return edges;
}

TEST(FeatureEdgesTest, CreasesBordersAndJunctionsAreEdgesSmoothAndFlatJoinsAreNot) {
    Soup boxWithSliver = Box(2, 4, 6);
    Add(&boxWithSliver, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});  // no area: no part of the model's edges
    Soup fin = Box(1, 1, 1);
    Add(&fin, {0, 0, 0}, {1, 0, 0}, {0.5f, -1, 0});  // a third face on a box edge ...
    Soup reversed = Box(1, 1, 1);
    // ... and the box's faces in the opposite order: the corners' order in the file does not count.
    for (std::size_t t = 0; t < reversed.size() / 9 / 2; ++t) {
        std::swap_ranges(reversed.begin() + 9 * t, reversed.begin() + 9 * t + 9, reversed.end() - 9 * (t + 1));
    }
    const struct {
        const char* name;
        Soup soup;
        std::size_t edges;
    } cases[] = {
        {"box: its 12 edges, not the faces' diagonals", Box(2, 4, 6), 12},
        {"box with a triangle of no area", boxWithSliver, 12},
        {"box in reverse order", reversed, 12},
        {"a third face on an edge: that edge, and the fin's own two borders", fin, 14},
        {"prism of 32 facets (11.25 degrees): the two rims only", Prism(32), 64},
        {"prism of 8 facets (45 degrees): the rims and the 8 side edges", Prism(8), 24},
        {"flat pair of squares: the outline only", Fold(0), 6},
        {"folded by 20 degrees: still the outline only", Fold(20), 6},
        {"folded by 45 degrees: the fold too", Fold(45), 7},
        {"a single triangle: its three borders", Soup{0, 0, 0, 1, 0, 0, 0, 1, 0}, 3},
        {"nothing", Soup{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> lines = FeatureEdges(c.soup.data(), c.soup.size() / 9);
        ASSERT_EQ(lines.size() % 6, 0u);
        EXPECT_EQ(lines.size() / 6, c.edges);
        EXPECT_EQ(EdgeSet(lines).size(), c.edges) << "each edge once";
    }
}

TEST(FeatureEdgesTest, TheBoxEdgesAreItsTwelveAxisParallelSides) {
    const Soup box = Box(2, 4, 6);
    int lengths[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const auto& [a, b] : EdgeSet(FeatureEdges(box.data(), box.size() / 9))) {
        int changed = 0;
        for (int k = 0; k < 3; ++k) {
            changed += a[static_cast<std::size_t>(k)] != b[static_cast<std::size_t>(k)] ? 1 : 0;
        }
        EXPECT_EQ(changed, 1) << "an edge along one axis";
        const float length = std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
        ++lengths[static_cast<int>(length)];
    }
    EXPECT_EQ(lengths[2], 4);
    EXPECT_EQ(lengths[4], 4);
    EXPECT_EQ(lengths[6], 4);
}

}  // namespace
