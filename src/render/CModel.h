#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

// A named group of triangles sharing one material.
struct CModelGroup {
    std::string m_strName;
    std::vector<int> m_triangles;  // indices into CModel::m_triangles
    float m_ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_shininess = 0.0f;
};

// The model of the document: the triangle mesh the view draws outside the drawing-test scene.
// Plain data in five lists; the document owns one and fills it, the view only reads it.
class CModel {
public:
    // Elements of m_triangles.
    enum TriangleField { TRI_V0 = 0, TRI_V1, TRI_V2, TRI_N0, TRI_N1, TRI_N2, TRI_FACE_NORMAL, TRI_FIELDS };

    CModel() = default;
    virtual ~CModel() = default;
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    // Empties all five lists; the groups are deleted.
    void Clear();
    // True when no group lists a triangle.
    bool HasNoTriangles() const;

    std::vector<std::array<float, 3>> m_vertices;     // vertex positions
    std::vector<std::array<float, 3>> m_normals;      // per-vertex normals (may be empty)
    std::vector<std::array<float, 3>> m_faceNormals;  // one normal per triangle
    // Three vertex indices, three per-vertex-normal indices, one face-normal index; -1 where not set.
    std::vector<std::array<int, TRI_FIELDS>> m_triangles;
    std::vector<std::unique_ptr<CModelGroup>> m_groups;  // owned
};

// Box of every vertex that a group's triangle uses (positions widened to double). Starts from
// (99999.99999, ...) and (-99999.99999, ...); true when at least one vertex was visited. Indices
// outside the lists are skipped.
bool ModelBox(const CModel& model, double minimum[3], double maximum[3]);
