#pragma once

#include "render/FrameState.h"

#include <GL/gl.h>

class CModel;

// What the view's two scene lists contain: the drawing-test scene (two spheres, two cubes turned by
// the animation angle, a wire sphere, corner points and stippled diagonals) or the document's
// model. Compiled with OpenGL 1.1 into the current context; no toolkit involved.
namespace zentra::render {

// Corner tables of the two cubes (x, y, z), centred on their own origin: edge 10 and edge 5.
extern const double kCubeACorners[8][3];
extern const double kCubeBCorners[8][3];

struct CubeFace {
    int corners[4];    // drawing order: clockwise seen from outside
    double normal[3];  // pointing outwards
};
extern const CubeFace kCubeFaces[6];

// The stippled diagonals between corners of cube A: 1-6, 5-2, 4-3, 0-7.
extern const int kDiagonals[4][2];

struct SceneMaterial {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};
extern const SceneMaterial kSphereAMaterial;
extern const SceneMaterial kSphereBMaterial;
extern const SceneMaterial kCubeAMaterial;
extern const SceneMaterial kCubeBMaterial;  // diffuse alpha 0.4: translucent while blending is on
extern const SceneMaterial kPointsMaterial;
extern const SceneMaterial kLinesMaterial;
extern const SceneMaterial kWireSphereMaterial;  // front faces only

// Where the parts stand.
inline constexpr double kSphereAPosition[3] = {-10.0, 10.0, 30.0};
inline constexpr double kSphereBPosition[3] = {10.0, 10.0, 30.0};
inline constexpr double kCubeAPosition[3] = {-10.0, 0.0, 20.0};
inline constexpr double kCubeBPosition[3] = {10.0, -10.0, 10.0};
inline constexpr double kOutlinePosition[3] = {10.0, 10.0, 30.0};  // points, outlines and diagonals
inline constexpr double kWireSpherePosition[3] = {10.0, 0.0, 20.0};
inline constexpr double kSphereRadius = 4.0;
inline constexpr int kSphereSlices = 20;
inline constexpr int kSphereStacks = 30;
// The cubes turn `angle` degrees about this axis.
inline constexpr double kTurnAxis[3] = {-10.0, 0.0, 20.0};
inline constexpr GLushort kDiagonalStipple = 0xF0F0;

// Compiles the test scene into lists base+0 (faces) and base+1 (points and lines) with the cubes
// turned by `angle` degrees (not reduced modulo 360). Lists are compiled even when empty. Points,
// lines and the diagonals' stipple are `pixelScale` times as large as at 100 % (2 on a 200 %
// desktop), so that they keep their weight on the screen.
void CompileTestScene(GLuint base, const SceneMasks& masks, unsigned angle, double pixelScale = 1.0);

// Compiles the model into lists base+0 (faces, then its vertices as points) and base+1 (edges).
// Triangles or corners whose indices lie outside the model's lists are left out. Points and edges
// are scaled as in CompileTestScene.
void CompileModel(GLuint base, const CModel& model, const SceneMasks& masks, double pixelScale = 1.0);

// The objects of the test scene, in the order they are drawn.
enum class SceneObject : unsigned char {
    kSphereA,
    kSphereB,
    kCubeA,
    kCubeB,  // the translucent one
    kPoints,
    kWireSphere,
    kOutline,
    kDiagonals,
};
inline constexpr int kSceneObjectCount = 8;
// "sphere A", "translucent cube", ...: how a report names the object.
const char* SceneObjectName(SceneObject object);

// The flat colour an object is drawn in by CompileTestSceneObjectIds (never black, which is the
// background there), and the object a colour of that picture stands for (false for none).
void SceneObjectIdColour(SceneObject object, unsigned char rgb[3]);
bool SceneObjectOfIdColour(const unsigned char rgb[3], SceneObject* object);

// The test scene compiled as CompileTestScene compiles it, but every object in its own flat colour
// (SceneObjectIdColour) instead of its material and colour: drawn unlit and unblended by
// DrawObjectIdFrame, it shows which object each pixel of the frame belongs to.
void CompileTestSceneObjectIds(GLuint base, unsigned angle, double pixelScale = 1.0, const SceneMasks& masks = {});

// A point size or line width of `size` logical pixels in physical pixels.
inline float ScaledSize(float size, double pixelScale) {
    return static_cast<float>(size * (pixelScale > 0.0 ? pixelScale : 1.0));
}

}  // namespace zentra::render
