/*
 * Empties a triangle mesh, tells whether its groups use any triangle, and computes its bounding
 * box. Groups index triangles and triangles index vertices; both queries start from the groups, so
 * a triangle that no group lists counts in neither.
 */
#include "render/CModel.h"

void CModel::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_faceNormals.clear();
    m_triangles.clear();
    m_groups.clear();
}

bool CModel::HasNoTriangles() const {
    for (const auto& group : m_groups) {
        if (group != nullptr && !group->m_triangles.empty()) {
            return false;
        }
    }
    return true;
}

bool ModelBox(const CModel& model, double minimum[3], double maximum[3]) {
    for (int i = 0; i < 3; ++i) {
        // The box starts inverted, minimum above maximum, and stays so when the function returns
        // false.
        minimum[i] = 99999.99999;
        maximum[i] = -99999.99999;
    }
    bool visited = false;
    for (const auto& group : model.m_groups) {
        if (group == nullptr) {
            continue;
        }
        for (const int t : group->m_triangles) {
            if (t < 0 || static_cast<std::size_t>(t) >= model.m_triangles.size()) {
                continue;
            }
            const auto& triangle = model.m_triangles[static_cast<std::size_t>(t)];
            // Relies on TRI_V0 to TRI_V2 being consecutive; the normal indices after them are not
            // touched.
            for (int corner = CModel::TRI_V0; corner <= CModel::TRI_V2; ++corner) {
                const int v = triangle[static_cast<std::size_t>(corner)];
                if (v < 0 || static_cast<std::size_t>(v) >= model.m_vertices.size()) {
                    continue;
                }
                const auto& p = model.m_vertices[static_cast<std::size_t>(v)];
                for (int i = 0; i < 3; ++i) {
                    const double c = static_cast<double>(p[static_cast<std::size_t>(i)]);
                    // Two separate tests, because the first vertex has to set both ends: x = 5
                    // makes minimum and maximum 5.
                    if (c < minimum[i]) {
                        minimum[i] = c;
                    }
                    if (c > maximum[i]) {
                        maximum[i] = c;
                    }
                }
                visited = true;
            }
        }
    }
    return visited;
}
