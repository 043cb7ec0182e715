#pragma once

#include <cstddef>
#include <vector>

// The feature edges of a triangle model that comes without lines of its own (an STL, a mesh
// export): the edges a CAD program draws over the shaded faces. An edge is a feature where its two
// faces meet at more than a given angle (a crease: the box's edges, a hole's rim), where it has
// only one face (the border of an open surface) or more than two. The edges inside a smooth
// surface (a cylinder's facets, the two triangles of a flat quad) are not. Plain arithmetic.
namespace zentra::geometry {

// The angle between two faces' normals above which their common edge is drawn (degrees).
inline constexpr double kFeatureEdgeAngle = 30.0;

// The feature edges of `triangles` triangles given as their corners (`corners` holds x, y, z of
// corner 0, 1 and 2 of each triangle in turn). Corners with the same coordinates are the same
// vertex, whatever triangle they belong to. Triangles without area are left out. The result holds
// x, y, z of both ends of each edge in turn, in no particular order.
std::vector<float> FeatureEdges(const float* corners, std::size_t triangles, double angleDegrees = kFeatureEdgeAngle);

}  // namespace zentra::geometry
