#pragma once

// Small model files written by the tests of --bench --model: one box, (-1,-2,-3) to (1,2,3), in
// each of several formats, so that what the program reads back is known exactly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zentra::test {

// The box's eight corners and its six faces, counter-clockwise seen from outside.
extern const float kBoxCorners[8][3];
extern const int kBoxQuads[6][4];

// Its twelve triangles (two per face, as corner numbers) and a triangle's outward unit normal.
std::vector<std::array<int, 3>> BoxTriangles();
std::array<float, 3> FaceNormal(const std::array<int, 3>& t);

// The box as an ASCII STL.
std::string AsciiStl();
// A binary STL of the box; `claimed` triangles in its header (the real count when 0), and only the
// first `written` of them in the file.
std::string BinaryStl(std::uint32_t claimed = 0, std::size_t written = 12);
// OBJ numbers corners from 1, PLY and OFF from 0; all three keep the quads as quads.
std::string Obj();
std::string Ply();
std::string Off();

}  // namespace zentra::test
