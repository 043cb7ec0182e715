#pragma once

#include <cstdint>
#include <vector>

// Generated CAD-like models of growing size, as plain data (no OpenGL): machined parts - a block
// with filleted outer edges, through-holes and bosses, tessellated as finely as asked - arrayed
// into assemblies. The model ladder draws them in steps that double the triangle count; the counts
// of a step are known without building it, and a step is built part by part so that the largest
// one never has to exist in memory at once.
//
// A part stands on the plane z = 0: a grid of 4 x 3 square cells of 10 units, 8 units high, with
// a fillet of radius 3 around the top and the vertical corners (so its outline is the grid's
// rectangle widened by 3, with rounded corners). Seven cells carry a feature - a through-hole or a
// boss of radius 3 and height 4 - the other five are plain. Each cell side has `segments` edges
// (the fineness), so a hole or a boss is a 4 x segments-gon; the fillet's quarter arc has four
// edges, and each rounded corner segments / 2 steps. Every part is one closed surface, its
// triangles counter-clockwise seen from outside, with a normal per vertex (flat faces flat,
// fillets and cylinders smooth).
namespace zentra::geometry {

// Triangles with per-vertex normals, and line segments drawn over them (the feature edges: the
// fillets' tangent lines, the sharp bottom edge, the rims of holes and bosses).
struct TriangleMesh {
    std::vector<float> positions;       // x, y, z per vertex
    std::vector<float> normals;         // x, y, z per vertex, unit length
    std::vector<std::uint32_t> triangles;  // three vertex indices per triangle
    std::vector<float> lines;           // x, y, z of both ends per segment

    std::size_t TriangleCount() const { return triangles.size() / 3; }
    std::size_t LineCount() const { return lines.size() / 6; }
    std::size_t VertexCount() const { return positions.size() / 3; }
    void Clear();
};

// Size of one part (model units).
inline constexpr int kPartCellsX = 4;
inline constexpr int kPartCellsY = 3;
inline constexpr int kPartFeatures = 7;     // cells with a hole or a boss
inline constexpr double kCellSize = 10.0;
inline constexpr double kPartHeight = 8.0;
inline constexpr double kFilletRadius = 3.0;
inline constexpr int kFilletArcSegments = 4;
inline constexpr double kFeatureRadius = 3.0;
inline constexpr double kBossHeight = 4.0;
inline constexpr double kPartGap = 6.0;     // between neighbouring parts of an assembly

// Triangles and lines of one part at a fineness of `segments` edges per cell side (even, at least 2).
std::uint64_t PartTriangles(int segments);
std::uint64_t PartLines(int segments);

// Appends part number `index` of an assembly (which cells have holes and which bosses follows
// from the index) at `segments` edges per cell side, moved by `offset`.
void AppendPart(int segments, int index, const double offset[3], TriangleMesh* mesh);

// The ladder of assemblies: step 0 has about 50 thousand triangles, each step twice as many as
// the one before, the last about 51 million.
inline constexpr int kLadderSteps = 11;

struct LadderStep {
    int segments = 0;  // fineness of every part
    int parts = 0;     // parts in the assembly
    int columns = 0;   // arranged in columns x rows
    int rows = 0;
    std::uint64_t triangles = 0;
    std::uint64_t lines = 0;
    double minimum[3] = {0.0, 0.0, 0.0};  // the assembly's box
    double maximum[3] = {0.0, 0.0, 0.0};
};

// Step `step` (0 .. kLadderSteps - 1), computed without building it.
LadderStep LadderStepAt(int step);

// Where part `index` of a step's assembly stands (its offset for AppendPart).
void LadderPartOffset(const LadderStep& step, int index, double offset[3]);

// Appends parts [first, first + count) of the step's assembly.
void AppendLadderParts(const LadderStep& step, int first, int count, TriangleMesh* mesh);

}  // namespace zentra::geometry
