/*
 * Builds the contents of box model files in memory, as strings, from one table of corners and one
 * of four-cornered faces. The STL writers take the path through BoxTriangles and FaceNormal, since
 * STL stores separate triangles with a normal each; the OBJ, PLY and OFF writers print the two
 * tables through small text helpers. A change to either table therefore reaches each format at
 * once. The tables are const, so it is the extern declarations in the included header that make
 * them visible to other sources.
 */
#include "benchmark/ModelFixtures.h"

#include <cmath>

namespace zentra::test {

// The box from (-1,-2,-3) to (1,2,3): eight corners, six faces counter-clockwise seen from outside.
const float kBoxCorners[8][3] = {{-1, -2, -3}, {1, -2, -3}, {1, 2, -3}, {-1, 2, -3},
                                   {-1, -2, 3},  {1, -2, 3},  {1, 2, 3},  {-1, 2, 3}};
const int kBoxQuads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Splits each quad along the diagonal from its first corner, which keeps the winding: {0, 3, 2, 1}
// becomes {0, 3, 2} and {0, 2, 1}.
std::vector<std::array<int, 3>> BoxTriangles() {
    std::vector<std::array<int, 3>> triangles;
    for (const auto& q : kBoxQuads) {
        triangles.push_back({q[0], q[1], q[2]});
        triangles.push_back({q[0], q[2], q[3]});
    }
    return triangles;
}

// The normal is the cross product of the edges from the first corner, so the winding decides its
// sign. For {0, 3, 2} the edges are (0,4,0) and (2,4,0), the product is (0,0,-8), and the result
// (0,0,-1) points out of the face at z = -3. A triangle without area would divide by zero.
std::array<float, 3> FaceNormal(const std::array<int, 3>& t) {
    const float* a = kBoxCorners[t[0]];
    const float* b = kBoxCorners[t[1]];
    const float* c = kBoxCorners[t[2]];
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n) {
        x /= length;
    }
    return n;
}

std::string AsciiStl() {
    std::string text = "solid box\n";
    for (const auto& t : BoxTriangles()) {
        const auto n = FaceNormal(t);
        text += "facet normal " + std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]) +
                "\nouter loop\n";
        for (const int i : t) {
            text += "vertex " + std::to_string(kBoxCorners[i][0]) + " " + std::to_string(kBoxCorners[i][1]) + " " +
                    std::to_string(kBoxCorners[i][2]) + "\n";
        }
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid box\n";
}

// A binary STL of the box; `claimed` triangles in its header (the real count when 0), and only the
// first `written` of them in the file.
std::string BinaryStl(std::uint32_t claimed, std::size_t written) {
    const auto triangles = BoxTriangles();
    std::string data(80, '\0');
    const std::uint32_t count = claimed != 0 ? claimed : static_cast<std::uint32_t>(triangles.size());
    data.append(reinterpret_cast<const char*>(&count), 4);  // little-endian, as this machine
    // The index wraps round, so asking for more than twelve records repeats the box. Each record
    // is 50 bytes: normal 12, corners 36 and the two closing bytes; the plain box takes 84 + 12 *
    // 50 = 684 bytes.
    for (std::size_t k = 0; k < written; ++k) {
        const auto& t = triangles[k % triangles.size()];
        const auto n = FaceNormal(t);
        data.append(reinterpret_cast<const char*>(n.data()), 12);
        for (const int i : t) {
            data.append(reinterpret_cast<const char*>(kBoxCorners[i]), 12);
        }
        data.append(2, '\0');
    }
    return data;
}

namespace {

std::string Corners(const char* prefix) {
    std::string text;
    for (const auto& c : kBoxCorners) {
        text += prefix + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    }
    return text;
}

}  // namespace

// OBJ numbers corners from 1, PLY and OFF from 0; all three keep the quads as quads.
std::string Obj() {
    std::string text = "# box\no box\n" + Corners("v ");
    // The first quad, {0, 3, 2, 1}, is written as "f 1 4 3 2".
    for (const auto& q : kBoxQuads) {
        text += "f " + std::to_string(q[0] + 1) + " " + std::to_string(q[1] + 1) + " " + std::to_string(q[2] + 1) +
                " " + std::to_string(q[3] + 1) + "\n";
    }
    return text;
}

namespace {

std::string QuadList(const char* prefix) {
    std::string text;
    for (const auto& q : kBoxQuads) {
        text += std::string(prefix) + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) +
                " " + std::to_string(q[3]) + "\n";
    }
    return text;
}

}  // namespace

std::string Ply() {
    // The counts 8 and 6 are fixed text and must match the lines that Corners and QuadList write.
    // The prefix "4 " is the length that starts each face's list.
    return "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 6\nproperty list uchar int vertex_indices\nend_header\n" +
           Corners("") + QuadList("4 ");
}

std::string Off() {
    return "OFF\n8 6 0\n" + Corners("") + QuadList("4 ");
}

}  // namespace zentra::test
