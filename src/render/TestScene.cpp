/*
 * Compiles the drawing-test scene, or a loaded CModel, into the two display lists `base` and `base
 * + 1`. Faces go into the first and lines into the second; the points go with the lines for the
 * test scene but with the faces for a model. The scene's normal picture and its object-id picture
 * run through the same CompileScene, and Paint alone decides the colours, so their geometry and
 * drawing order match. Angle, masks and pixel scale are fixed when the lists are compiled: a
 * change to one of them shows only after compiling again.
 */
#include "render/TestScene.h"

#include "geometry/C3DUtility.h"
#include "render/CModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zentra::render {

// Corners 0 to 3 go round the z = -5 side, and corner i + 4 lies opposite corner i at z = +5.
// kCubeBCorners keeps the same order, so the faces index either cube.
const double kCubeACorners[8][3] = {
    {-5, -5, -5}, {5, -5, -5}, {5, 5, -5}, {-5, 5, -5}, {-5, -5, 5}, {5, -5, 5}, {5, 5, 5}, {-5, 5, 5},
};
const double kCubeBCorners[8][3] = {
    {-2.5, -2.5, -2.5}, {2.5, -2.5, -2.5}, {2.5, 2.5, -2.5}, {-2.5, 2.5, -2.5},
    {-2.5, -2.5, 2.5},  {2.5, -2.5, 2.5},  {2.5, 2.5, 2.5},  {-2.5, 2.5, 2.5},
};
// Each face is wound clockwise seen from outside: 0, 1, 2 runs counterclockwise about +z, while
// that face's normal is -z. The corner order decides what counts as a front face for culling, the
// stored normal decides the lighting, and OutlineFaces relies on the order too.
const CubeFace kCubeFaces[6] = {
    {{0, 1, 2, 3}, {0, 0, -1}}, {{1, 5, 6, 2}, {1, 0, 0}},  {{5, 4, 7, 6}, {0, 0, 1}},
    {{4, 0, 3, 7}, {-1, 0, 0}}, {{4, 5, 1, 0}, {0, -1, 0}}, {{3, 2, 6, 7}, {0, 1, 0}},
};
// Two crossing diagonals on the x = +5 side (1-6 and 5-2) and two on the x = -5 side (4-3 and
// 0-7).
const int kDiagonals[4][2] = {{1, 6}, {5, 2}, {4, 3}, {0, 7}};

const SceneMaterial kSphereAMaterial = {
    {0.25f, 0.20725f, 0.20725f, 1.0f}, {1.0f, 0.829f, 0.829f, 1.0f}, {0.296648f, 0.296648f, 0.296648f, 1.0f}, 10.24f};
const SceneMaterial kSphereBMaterial = {
    {0.135f, 0.2225f, 0.1575f, 1.0f}, {0.54f, 0.89f, 0.63f, 1.0f}, {0.316228f, 0.316228f, 0.316228f, 1.0f}, 12.8f};
const SceneMaterial kCubeAMaterial = {
    {0.0f, 0.1f, 0.06f, 1.0f}, {0.0f, 0.5098039f, 0.5098039f, 1.0f}, {0.50196075f, 0.50196075f, 0.50196075f, 1.0f},
    32.0f};
// The 0.4 is the one alpha below 1 among these materials; it shows as translucency only while
// blending is on.
const SceneMaterial kCubeBMaterial = {
    {0.1745f, 0.01175f, 0.01175f, 1.0f}, {0.61424f, 0.04136f, 0.04136f, 0.4f}, {0.727811f, 0.626959f, 0.626959f, 1.0f},
    76.8f};
const SceneMaterial kPointsMaterial = {
    {0.05f, 0.05f, 0.05f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 10.0f};
const SceneMaterial kLinesMaterial = {
    {0.02f, 0.02f, 0.02f, 1.0f}, {0.01f, 0.01f, 0.01f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}, 10.0f};
const SceneMaterial kWireSphereMaterial = {
    {0.24725f, 0.1995f, 0.0745f, 1.0f}, {0.75164f, 0.60648f, 0.22648f, 1.0f}, {0.628281f, 0.555802f, 0.366065f, 1.0f},
    51.2f};

namespace {

// How the objects are painted: with their materials and colours, or each in its flat id colour.
struct Paint {
    // True sends only id colours and no materials, so the lists must then be drawn with lighting
    // off.
    bool ids = false;
};

void ApplyMaterial(const SceneMaterial& material, GLenum faces = GL_FRONT_AND_BACK) {
    glMaterialfv(faces, GL_AMBIENT, material.ambient);
    glMaterialfv(faces, GL_DIFFUSE, material.diffuse);
    glMaterialfv(faces, GL_SPECULAR, material.specular);
    glMaterialf(faces, GL_SHININESS, material.shininess);
}

void Turn(double angle) {
    glRotated(angle, kTurnAxis[0], kTurnAxis[1], kTurnAxis[2]);
}

// The object's material (and, for the unlit points and lines, `colour`), or its id colour.
void PaintObject(const Paint& paint, SceneObject object, const SceneMaterial* material, const float* colour = nullptr,
                 GLenum faces = GL_FRONT_AND_BACK) {
    // Returning here keeps `material` and `colour` out of the id picture, whatever the caller
    // passes.
    if (paint.ids) {
        unsigned char rgb[3];
        SceneObjectIdColour(object, rgb);
        glColor3ubv(rgb);
        return;
    }
    if (material != nullptr) {
        ApplyMaterial(*material, faces);
    }
    if (colour != nullptr) {
        glColor3fv(colour);
    }
}

void Sphere(const Paint& paint, SceneObject object, const SceneMaterial& material, const double position[3]) {
    glPushMatrix();
    // Popping the matrix does not bring back the old material, so each object has to set its own.
    PaintObject(paint, object, &material);
    glTranslated(position[0], position[1], position[2]);
    C3DUtility::SolidSphere(kSphereRadius, kSphereSlices, kSphereStacks);
    glPopMatrix();
}

void CubeQuads(const double corners[8][3]) {
    glBegin(GL_QUADS);
    for (const CubeFace& face : kCubeFaces) {
        // A vertex takes the normal current when it is issued, so the normal comes before its four
        // corners. The faces share no vertices: 6 x 4 = 24 are sent, which keeps the shading flat
        // across each face.
        glNormal3dv(face.normal);
        for (const int corner : face.corners) {
            glVertex3dv(corners[corner]);
        }
    }
    glEnd();
}

void Cube(const Paint& paint, SceneObject object, const SceneMaterial& material, const double position[3], double angle,
          const double corners[8][3]) {
    glPushMatrix();
    PaintObject(paint, object, &material);
    // The turn acts on the corners before the move, so the cube spins about its own centre instead
    // of swinging around the scene's origin.
    glTranslated(position[0], position[1], position[2]);
    Turn(angle);
    CubeQuads(corners);
    glPopMatrix();
}

// The corners of cube A's faces at the outline's place, turned by `angle`, one primitive of `mode`
// per face (points or line strips).
void OutlineFaces(GLenum mode, double angle) {
    glPushMatrix();
    glTranslated(kOutlinePosition[0], kOutlinePosition[1], kOutlinePosition[2]);
    Turn(angle);
    for (const CubeFace& face : kCubeFaces) {
        // A strip of four corners draws three edges and is not closed. The six strips give 18
        // segments, which cover all 12 edges of the cube, six of them twice; another corner order
        // in kCubeFaces could leave an edge out. As GL_POINTS, each corner is drawn three times.
        glBegin(mode);
        for (const int corner : face.corners) {
            glVertex3dv(kCubeACorners[corner]);
        }
        glEnd();
    }
    glPopMatrix();
}

template <typename T>
bool InRange(int index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// A triangle whose three vertex indices are all valid.
const std::array<int, CModel::TRI_FIELDS>* DrawableTriangle(const CModel& model, int index) {
    if (!InRange(index, model.m_triangles)) {
        return nullptr;
    }
    const auto& triangle = model.m_triangles[static_cast<std::size_t>(index)];
    // The loop counts from TRI_V0 to TRI_V2, so those fields must stay next to each other.
    for (int corner = CModel::TRI_V0; corner <= CModel::TRI_V2; ++corner) {
        if (!InRange(triangle[static_cast<std::size_t>(corner)], model.m_vertices)) {
            return nullptr;
        }
    }
    return &triangle;
}

void ModelVertex(const CModel& model, const std::array<int, CModel::TRI_FIELDS>& triangle, int corner) {
    glVertex3fv(model.m_vertices[static_cast<std::size_t>(triangle[static_cast<std::size_t>(corner)])].data());
}

// Every triangle of every group as three vertices of one GL_TRIANGLES batch.
void ModelCorners(const CModel& model) {
    // The caller's polygon mode turns these triangles into points or edges. A rejected triangle is
    // skipped as a whole, because a single missing vertex would shift the grouping by threes for
    // the rest of the batch.
    glBegin(GL_TRIANGLES);
    for (const auto& group : model.m_groups) {
        if (group == nullptr) {
            continue;
        }
        for (const int t : group->m_triangles) {
            const auto* triangle = DrawableTriangle(model, t);
            if (triangle == nullptr) {
                continue;
            }
            for (int corner = CModel::TRI_V0; corner <= CModel::TRI_V2; ++corner) {
                ModelVertex(model, *triangle, corner);
            }
        }
    }
    glEnd();
}

}  // namespace

const char* SceneObjectName(SceneObject object) {
    switch (object) {
        case SceneObject::kSphereA:
            return "sphere A";
        case SceneObject::kSphereB:
            return "sphere B";
        case SceneObject::kCubeA:
            return "cube A";
        case SceneObject::kCubeB:
            return "translucent cube";
        case SceneObject::kPoints:
            return "points";
        case SceneObject::kWireSphere:
            return "wire sphere";
        case SceneObject::kOutline:
            return "outline cube";
        case SceneObject::kDiagonals:
            return "diagonals";
    }
    return "";
}

void SceneObjectIdColour(SceneObject object, unsigned char rgb[3]) {
    const int index = static_cast<int>(object);
    // Index 0 gives (30, 255, 128) and index 7 gives (240, 45, 128). Index 8 would wrap red from
    // 270 to 14. Blue stays at 128, so no id colour is black and a black background matches no
    // object.
    rgb[0] = static_cast<unsigned char>(30 * (index + 1));
    rgb[1] = static_cast<unsigned char>(255 - 30 * index);
    rgb[2] = 128;
}

bool SceneObjectOfIdColour(const unsigned char rgb[3], SceneObject* object) {
    // Compares with each object's colour in turn and needs an exact match: (90, 195, 128) is index
    // 2, while a value one step off finds nothing. `object` is written only on success.
    for (int index = 0; index < kSceneObjectCount; ++index) {
        unsigned char id[3];
        SceneObjectIdColour(static_cast<SceneObject>(index), id);
        if (rgb[0] == id[0] && rgb[1] == id[1] && rgb[2] == id[2]) {
            *object = static_cast<SceneObject>(index);
            return true;
        }
    }
    return false;
}

namespace {

void CompileScene(GLuint base, const SceneMasks& masks, unsigned angle, double pixelScale, const Paint& paint) {
    static const float kGrey[3] = {0.5f, 0.5f, 0.5f};
    const double a = static_cast<double>(angle);
    // glDeleteLists ignores names without a list, so the first compilation can pass here too.
    glDeleteLists(base, 1);
    glDeleteLists(base + 1, 1);

    glNewList(base, GL_COMPILE);
    // A hidden part leaves its list empty but still defined, so calling it draws nothing.
    if (masks.showFace != 0) {
        // The push and the matching pop are recorded in the list and run on each call; they keep
        // the polygon mode, materials and colours from reaching whatever is drawn next.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        Sphere(paint, SceneObject::kSphereA, kSphereAMaterial, kSphereAPosition);
        Sphere(paint, SceneObject::kSphereB, kSphereBMaterial, kSphereBPosition);
        Cube(paint, SceneObject::kCubeA, kCubeAMaterial, kCubeAPosition, a, kCubeACorners);
        // The translucent cube comes last of the faces, so that blending finds the opaque objects
        // already in the colour buffer.
        Cube(paint, SceneObject::kCubeB, kCubeBMaterial, kCubeBPosition, a, kCubeBCorners);
        glPopAttrib();
    }
    glEndList();

    glNewList(base + 1, GL_COMPILE);
    if (masks.showVertex != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        glPointSize(ScaledSize(4.0f, pixelScale));
        // The material counts when the list is drawn lit, the grey when it is drawn unlit.
        PaintObject(paint, SceneObject::kPoints, &kPointsMaterial, kGrey);
        OutlineFaces(GL_POINTS, a);
        glPopAttrib();
    }
    if (masks.showLine != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        if (!paint.ids) {
            ApplyMaterial(kLinesMaterial);
        }
        glLineWidth(ScaledSize(1.0f, pixelScale));
        // Outside id mode the outline and the diagonals set no colour of their own and rely on
        // this grey when unlit.
        PaintObject(paint, SceneObject::kWireSphere, nullptr, kGrey);

        glPushMatrix();
        // Only the front faces change material; the back faces keep kLinesMaterial from above. In
        // id mode this just sets the same id colour again.
        PaintObject(paint, SceneObject::kWireSphere, &kWireSphereMaterial, nullptr, GL_FRONT);
        glTranslated(kWireSpherePosition[0], kWireSpherePosition[1], kWireSpherePosition[2]);
        C3DUtility::SolidSphere(kSphereRadius, kSphereSlices, kSphereStacks);
        glPopMatrix();

        PaintObject(paint, SceneObject::kOutline, &kCubeBMaterial);
        OutlineFaces(GL_LINE_STRIP, a);

        // Without ids this call changes nothing, and the diagonals keep the outline's material;
        // with ids it gives them their own colour.
        PaintObject(paint, SceneObject::kDiagonals, nullptr);
        glPushMatrix();
        glTranslated(kOutlinePosition[0], kOutlinePosition[1], kOutlinePosition[2]);
        Turn(a);
        glEnable(GL_LINE_STIPPLE);
        // The factor stretches each bit of the pattern over that many pixels, so the dashes grow
        // with the desktop scale. It must be a whole number of at least 1: a scale of 1.5 gives 2,
        // and 0.4 rounds to 0 and is raised to 1.
        glLineStipple(static_cast<GLint>(std::max(1.0, std::round(pixelScale))), kDiagonalStipple);
        glBegin(GL_LINES);
        for (const auto& diagonal : kDiagonals) {
            glVertex3dv(kCubeACorners[diagonal[0]]);
            glVertex3dv(kCubeACorners[diagonal[1]]);
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        glPopMatrix();

        glPopAttrib();
    }
    glEndList();
}

}  // namespace

void CompileTestScene(GLuint base, const SceneMasks& masks, unsigned angle, double pixelScale) {
    CompileScene(base, masks, angle, pixelScale, Paint{});
}

void CompileTestSceneObjectIds(GLuint base, unsigned angle, double pixelScale, const SceneMasks& masks) {
    // Lighting, blending, smoothing and dithering must be off when these lists are drawn, or the
    // pixels miss the exact colours SceneObjectOfIdColour looks for.
    CompileScene(base, masks, angle, pixelScale, Paint{true});
}

void CompileModel(GLuint base, const CModel& model, const SceneMasks& masks, double pixelScale) {
    glDeleteLists(base, 1);
    glDeleteLists(base + 1, 1);

    glNewList(base, GL_COMPILE);
    if (masks.showFace != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Decided once for the whole model: a single entry in m_normals turns the face normals off
        // for every triangle.
        const bool perVertexNormals = !model.m_normals.empty();
        glBegin(GL_TRIANGLES);
        for (const auto& group : model.m_groups) {
            if (group == nullptr) {
                continue;
            }
            // glMaterial is among the few calls allowed between glBegin and glEnd, which lets one
            // batch span all groups.
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, group->m_ambient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, group->m_diffuse);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, group->m_specular);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, group->m_shininess);
            for (const int t : group->m_triangles) {
                const auto* triangle = DrawableTriangle(model, t);
                if (triangle == nullptr) {
                    continue;
                }
                const int faceNormal = (*triangle)[CModel::TRI_FACE_NORMAL];
                if (!perVertexNormals && InRange(faceNormal, model.m_faceNormals)) {
                    glNormal3fv(model.m_faceNormals[static_cast<std::size_t>(faceNormal)].data());
                }
                for (int corner = 0; corner < 3; ++corner) {
                    const int normal = (*triangle)[static_cast<std::size_t>(CModel::TRI_N0 + corner)];
                    // A normal index out of range sends nothing, so the vertex takes the normal
                    // that was set last, perhaps by an earlier triangle.
                    if (perVertexNormals && InRange(normal, model.m_normals)) {
                        glNormal3fv(model.m_normals[static_cast<std::size_t>(normal)].data());
                    }
                    ModelVertex(model, *triangle, CModel::TRI_V0 + corner);
                }
            }
        }
        glEnd();
        glPopAttrib();
    }
    if (masks.showVertex != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPointSize(ScaledSize(5.0f, pixelScale));
        glColor3f(0.5f, 0.0f, 0.5f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        // Each triangle marks its own corners, so a vertex shared by six triangles can be drawn
        // six times, and a culled triangle marks none.
        ModelCorners(model);
        glPopAttrib();
    }
    glEndList();

    glNewList(base + 1, GL_COMPILE);
    if (masks.showLine != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glLineWidth(ScaledSize(2.0f, pixelScale));
        glColor3f(0.0f, 0.5f, 0.5f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        // Uses the same DrawableTriangle test as the faces, so a triangle skipped there has no
        // edges here either.
        ModelCorners(model);
        glPopAttrib();
    }
    glEndList();
}

}  // namespace zentra::render
