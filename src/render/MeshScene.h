#pragma once

#include "geometry/MachinedParts.h"

#include <GL/gl.h>

#include <vector>

// A model of triangles with normals and feature lines drawn in the view's pipeline: compiled once
// into display lists, chunk by chunk (a large model need never be in memory whole), and called
// from the two scene lists that each frame compiles anew, turned by the animation's angle as the
// drawing test turns its cubes. Faces are lit with the context's lights and a CAD part's grey;
// the lines are drawn over them unlit (the frame's polygon offset keeps them in front), the usual
// "shaded with edges" picture of a CAD program. Plain OpenGL 1.1 into the current context.
namespace zentra::render {

class MeshScene {
public:
    MeshScene() = default;
    MeshScene(const MeshScene&) = delete;
    MeshScene& operator=(const MeshScene&) = delete;

    // The model's box: the view is fitted to it and the model turns about its centre.
    void SetBox(const double minimum[3], const double maximum[3]);
    const double* Minimum() const { return m_minimum; }
    const double* Maximum() const { return m_maximum; }

    // Compiles `mesh` into a face list and a line list of the current context. False when the
    // driver reported GL_OUT_OF_MEMORY (that chunk's lists are deleted again) or gave no lists.
    bool AddChunk(const geometry::TriangleMesh& mesh);

    // Compiles the scene lists base+0 (faces) and base+1 (lines) for one frame: every chunk's list
    // turned by `angle` degrees about the drawing test's turn axis through the box's centre.
    void CompileSceneLists(GLuint base, unsigned angle) const;

    // Deletes every chunk's lists (in the context they were compiled in).
    void DeleteLists();

    std::size_t Chunks() const { return m_lists.size(); }

private:
    struct ChunkLists {
        GLuint faces;  // faces, then lines at faces + 1
    };
    std::vector<ChunkLists> m_lists;
    double m_minimum[3] = {0.0, 0.0, 0.0};
    double m_maximum[3] = {0.0, 0.0, 0.0};
};

}  // namespace zentra::render
