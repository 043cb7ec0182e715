/*
 * Keeps a triangle model as one pair of display lists per chunk, so that a turned frame needs no
 * vertices sent again. AddChunk compiles a pair, CompileSceneLists records calls to the pairs
 * between the turning matrices, and DeleteLists frees them. The scene lists hold calls, not
 * copies, so the chunk lists must still exist when a frame is drawn.
 */
#include "render/MeshScene.h"

#include "render/TestScene.h"

namespace zentra::render {
namespace {

// A machined part's grey, a little blue.
const GLfloat kPartAmbient[4] = {0.25f, 0.27f, 0.30f, 1.0f};
const GLfloat kPartDiffuse[4] = {0.62f, 0.66f, 0.72f, 1.0f};
const GLfloat kPartSpecular[4] = {0.35f, 0.35f, 0.35f, 1.0f};
const GLfloat kPartShininess = 40.0f;

// The limit of 16 ends the loop even where glGetError keeps returning an error, as it may without
// a current context.
bool OutOfMemoryReported() {
    bool outOfMemory = false;
    // Drains every error flag the compilation set.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        outOfMemory = outOfMemory || error == GL_OUT_OF_MEMORY;
    }
    return outOfMemory;
}

}  // namespace

void MeshScene::SetBox(const double minimum[3], const double maximum[3]) {
    for (int k = 0; k < 3; ++k) {
        m_minimum[k] = minimum[k];
        m_maximum[k] = maximum[k];
    }
}

bool MeshScene::AddChunk(const geometry::TriangleMesh& mesh) {
    OutOfMemoryReported();  // errors from before are not this chunk's
    const GLuint lists = glGenLists(2);
    if (lists == 0) {
        return false;
    }
    // The arrays are read while the lists are compiled; the lists keep their own copy.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glNewList(lists, GL_COMPILE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kPartAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kPartDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kPartSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kPartShininess);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.triangles.size()), GL_UNSIGNED_INT, mesh.triangles.data());
    glEndList();
    // The line vertices bring no normals; left enabled, the normal array would be read at their
    // indices, perhaps past its end.
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.lines.data());
    glNewList(lists + 1, GL_COMPILE);
    glColor3f(0.12f, 0.12f, 0.14f);
    // Three floats make a vertex: one segment is 6 floats and gives a count of 2.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(mesh.lines.size() / 3));
    glEndList();
    glPopClientAttrib();
    if (OutOfMemoryReported()) {
        glDeleteLists(lists, 2);
        return false;
    }
    m_lists.push_back({lists});
    return true;
}

void MeshScene::CompileSceneLists(GLuint base, unsigned angle) const {
    const double centre[3] = {(m_minimum[0] + m_maximum[0]) / 2.0, (m_minimum[1] + m_maximum[1]) / 2.0,
                              (m_minimum[2] + m_maximum[2]) / 2.0};
    for (GLuint which = 0; which < 2; ++which) {
        glNewList(base + which, GL_COMPILE);
        glPushMatrix();
        // The last call acts first: the centre goes to the origin, the model turns, and the centre
        // goes back. For x from 0 to 10 the centre stays at 5.
        glTranslated(centre[0], centre[1], centre[2]);
        glRotated(angle, kTurnAxis[0], kTurnAxis[1], kTurnAxis[2]);
        glTranslated(-centre[0], -centre[1], -centre[2]);
        for (const ChunkLists& chunk : m_lists) {
            glCallList(chunk.faces + which);
        }
        glPopMatrix();
        glEndList();
    }
}

void MeshScene::DeleteLists() {
    for (const ChunkLists& chunk : m_lists) {
        glDeleteLists(chunk.faces, 2);
    }
    // Emptying the vector keeps a second call from deleting names that may be in use again.
    m_lists.clear();
}

}  // namespace zentra::render
