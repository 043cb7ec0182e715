/*
 * Welds the triangles' corners into numbered vertices, gives each face with area a normal, and
 * sorts the faces' edges so that the faces sharing one lie side by side. A last pass walks these
 * runs and keeps an edge by its number of faces or the angle between two of them. Each stage reads
 * the numbers made by the one before, so their order is fixed. Welding is exact: corners that
 * differ in the last bit stay separate vertices, and their edges become borders.
 */
#include "geometry/FeatureEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace zentra::geometry {
namespace {

// A coordinate as the bits that identify it: -0 and +0 are one value.
std::uint32_t Bits(float value) {
    // The comparison is true for -0 as well, so the assignment replaces it by +0 before the bits
    // are taken.
    if (value == 0.0f) {
        value = 0.0f;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Comparing bits instead of floats gives a strict order even with NaN, which std::sort needs. The
// order is not numeric, but only equal keys standing together matters.
std::array<std::uint32_t, 3> Key(const float* corner) {
    return {Bits(corner[0]), Bits(corner[1]), Bits(corner[2])};
}

}  // namespace

std::vector<float> FeatureEdges(const float* corners, std::size_t triangles, double angleDegrees) {
    const std::size_t cornerCount = triangles * 3;
    // Corners welded into vertices: sorted by their coordinates, equal ones get one number.
    std::vector<std::uint32_t> order(cornerCount);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return Key(corners + 3 * static_cast<std::size_t>(a)) < Key(corners + 3 * static_cast<std::size_t>(b));
    });
    std::vector<std::uint32_t> vertex(cornerCount);
    std::vector<std::uint32_t> firstCorner;  // a corner of each vertex, for its coordinates
    for (std::size_t i = 0; i < cornerCount; ++i) {
        if (i == 0 || Key(corners + 3 * static_cast<std::size_t>(order[i])) !=
                          Key(corners + 3 * static_cast<std::size_t>(order[i - 1]))) {
            firstCorner.push_back(order[i]);
        }
        // Sorted keys P, P, Q get the vertices 0, 0, 1.
        vertex[order[i]] = static_cast<std::uint32_t>(firstCorner.size() - 1);
    }
    // Assigning an empty vector gives the memory back, where clear() would keep the capacity.
    order = std::vector<std::uint32_t>();

    // Each face's unit normal; a face without area has none and takes no part.
    std::vector<float> normals(triangles * 3, 0.0f);
    std::vector<bool> usable(triangles, false);
    for (std::size_t t = 0; t < triangles; ++t) {
        const float* p = corners + 9 * t;
        // Widened to double before subtracting, so that the differences of close coordinates are
        // not rounded to float.
        const double u[3] = {double(p[3]) - p[0], double(p[4]) - p[1], double(p[5]) - p[2]};
        const double v[3] = {double(p[6]) - p[0], double(p[7]) - p[1], double(p[8]) - p[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const std::uint32_t a = vertex[3 * t], b = vertex[3 * t + 1], c = vertex[3 * t + 2];
        // Written as a negation so that a NaN length is rejected too. A skipped face adds no
        // edges, so a neighbour that met only this face has a border there.
        if (!(length > 0.0) || !std::isfinite(length) || a == b || b == c || a == c) {
            continue;
        }
        usable[t] = true;
        for (int k = 0; k < 3; ++k) {
            normals[3 * t + static_cast<std::size_t>(k)] = static_cast<float>(n[k] / length);
        }
    }

    // Every face's three edges by their two vertices; the faces of one edge then stand together.
    struct FaceEdge {
        std::uint64_t edge;  // smaller vertex in the high half
        std::uint32_t face;
    };
    std::vector<FaceEdge> edges;
    edges.reserve(cornerCount);
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!usable[t]) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = vertex[3 * t + static_cast<std::size_t>(k)];
            const std::uint32_t b = vertex[3 * t + static_cast<std::size_t>((k + 1) % 3)];
            // Smaller vertex first, so both directions give one key: 7 to 2 and 2 to 7 both become
            // 2 in the high half and 7 in the low.
            edges.push_back({(std::uint64_t{std::min(a, b)} << 32) | std::max(a, b), static_cast<std::uint32_t>(t)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const FaceEdge& x, const FaceEdge& y) {
        return x.edge != y.edge ? x.edge < y.edge : x.face < y.face;
    });

    // The cosine falls as the angle grows, so an angle above the limit is a dot product below this
    // value. At 30 degrees it is about 0.866: a box edge (0) is kept, a flat quad's diagonal (1)
    // is not.
    const double creaseCosine = std::cos(angleDegrees * 3.14159265358979323846 / 180.0);
    std::vector<float> lines;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t end = i + 1;
        while (end < edges.size() && edges[end].edge == edges[i].edge) {
            ++end;
        }
        bool feature = end - i != 2;  // a border, or where more than two faces meet
        if (!feature) {
            // Normals follow the winding, so both faces must be wound alike: a flat pair wound
            // opposite ways gives -1 and counts as a crease.
            const float* n = &normals[3 * static_cast<std::size_t>(edges[i].face)];
            const float* m = &normals[3 * static_cast<std::size_t>(edges[i + 1].face)];
            feature = double(n[0]) * m[0] + double(n[1]) * m[1] + double(n[2]) * m[2] < creaseCosine;
        }
        if (feature) {
            for (const std::uint32_t v : {static_cast<std::uint32_t>(edges[i].edge >> 32),
                                          static_cast<std::uint32_t>(edges[i].edge & 0xFFFFFFFFu)}) {
                const float* p = corners + 3 * static_cast<std::size_t>(firstCorner[v]);
                lines.insert(lines.end(), p, p + 3);
            }
        }
        i = end;
    }
    return lines;
}

}  // namespace zentra::geometry
