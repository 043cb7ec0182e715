/*
 * Draws the test scene with fixed-function OpenGL in two parts: a setup run once per context, and
 * a frame function that can then run again and again. The setup leaves lights, material,
 * projection and camera rotation in the context, and the frame function relies on them. Depth runs
 * opposite to the GL default: the buffer is cleared to the smallest value and GL_GEQUAL lets the
 * larger depth win. A frame compiles its lists, paints gradient, scene and triad, and leaves the
 * matrices as it found them.
 */
#include "view/SceneFrame.h"

#include "geometry/C3DUtility.h"
#include "navigation/ViewCamera.h"
#include "view/TestScene.h"

#include <GL/glu.h>

#include <cmath>

namespace zentra::view {
namespace {

namespace nav = zentra::navigation;

// The view's DrawAxisTriad: the triad's ball and arrows at (48, 48) from the lower-left corner,
// 32 pixels long, over everything.
void DrawTriad() {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble o[3] = {0.0, 0.0, 0.0};
    GLdouble p[3] = {0.0, 0.0, 0.0};
    // Two window points 32 pixels apart at one depth, taken back to scene coordinates, give the
    // triad's origin and, as their distance, the scene length that covers 32 pixels. The triad so
    // keeps its size at whatever scale the camera has.
    gluUnProject(48.0, 48.0, 0.5, modelView, projection, viewport, &o[0], &o[1], &o[2]);
    gluUnProject(48.0 + 32.0, 48.0, 0.5, modelView, projection, viewport, &p[0], &p[1], &p[2]);
    const float length = static_cast<float>(
        std::sqrt((p[0] - o[0]) * (p[0] - o[0]) + (p[1] - o[1]) * (p[1] - o[1]) + (p[2] - o[2]) * (p[2] - o[2])));
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor3ub(255, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(o[0], o[1], o[2]);
    glVertex3d(o[0] + length, o[1], o[2]);
    glEnd();
    constexpr GLuint kTriadList = 1900;
    if (glIsList(kTriadList)) {
        glDeleteLists(kTriadList, 1);
    }
    // The head takes 2.5 x 0.15 = 0.375 of the length and the shaft the remaining 0.625: of 32
    // units, 12 and 20.
    const float shaftRadius = 0.06f * length;
    const float headRadius = 0.15f * length;
    const double headLength = 2.5 * headRadius;
    const double shaftLength = length - headLength;
    // Called while the list is open, so its GL commands are recorded, not drawn. The three
    // rotations used below take +z to +x, to +y and to itself.
    const auto arrow = [&](double angle, double x, double y, double z, float r, float g, float b) {
        glPushMatrix();
        glTranslated(o[0], o[1], o[2]);
        glRotated(angle, x, y, z);
        C3DUtility::SetMaterialColor(r, g, b, 1.0f);
        C3DUtility::SolidArrow(shaftRadius, shaftLength, headRadius, headLength, 10, 2);
        glPopMatrix();
    };
    glNewList(kTriadList, GL_COMPILE);
    // Recorded too, so the depth buffer is cleared when the list is called, after the scene: the
    // triad covers the scene, yet its own parts still hide one another.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LINE_SMOOTH);
    glDepthFunc(GL_GEQUAL);
    glPushMatrix();
    glTranslated(o[0], o[1], o[2]);
    C3DUtility::SetMaterialColor(0.0f, 0.0f, 0.0f, 1.0f);
    C3DUtility::SolidSphere(shaftRadius, 10, 10);
    glPopMatrix();
    arrow(90.0, 0.0, 1.0, 0.0, 1.0f, 0.0f, 0.0f);
    arrow(90.0, -1.0, 0.0, 0.0, 0.0f, 1.0f, 0.0f);
    arrow(90.0, 0.0, 0.0, 1.0, 0.0f, 0.0f, 1.0f);
    glEndList();
    glLineWidth(1.0f);
    glCallList(kTriadList);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glPopAttrib();
}

}  // namespace

void SetUpSceneFrame(int width, int height) {
    // The fourth component 0 makes both lights directional; the length of the vector does not
    // matter.
    static const GLfloat kLight0Position[4] = {11.4708f, 34.4124f, 34.4124f, 0.0f};
    static const GLfloat kLight1Position[4] = {45.6435f, -18.2574f, -9.1271f, 0.0f};
    static const GLfloat kAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const GLfloat kDiffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    static const GLfloat kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Light positions are taken through the current model-view matrix: the identity, as in the
    // view's new context, also in a context that has drawn frames before.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glLightfv(light, GL_POSITION, light == GL_LIGHT0 ? kLight0Position : kLight1Position);
        glLightfv(light, GL_AMBIENT, kAmbient);
        glLightfv(light, GL_DIFFUSE, kDiffuse);
        glLightfv(light, GL_SPECULAR, kSpecular);
        glEnable(light);
    }
    const GLfloat a = 254.0f / 255.0f;
    const GLfloat ambient[4] = {0.3f, 0.150588f, 0.075f, a};
    const GLfloat diffuse[4] = {1.0f, 0.501961f, 0.250098f, a};
    const GLfloat specular[4] = {0.5f, 0.37549f, 0.312745f, a};
    const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, a};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    // GL clamps this to 0, the farthest value under the GL_GEQUAL test of the frames.
    glClearDepth(-10.0);
    glDisable(GL_LIGHTING);  // the view's display mode 1 starts unlit; each frame turns it on

    // The fitted isometric camera of the view on the scene's box.
    const nav::FitResult fit = nav::FitToBox(nav::kTestSceneMin, nav::kTestSceneMax);
    glViewport(0, 0, width, height);
    const nav::OrthoBox box = nav::ProjectionBox(width, height, fit.radius, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(box.left, box.right, box.bottom, box.top, box.nearVal, box.farVal);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The vertex meets the second rotation first. 54.73561 degrees is arccos(1/sqrt(3)), the angle
    // between a cube's edge and its diagonal: it turns the direction (1, -1, 1) towards the
    // viewer, and the -45 degrees then set the scene's z axis upright on the screen.
    glRotatef(-45.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(-54.73561f, 1.0f, 1.0f, 0.0f);
}

void DrawSceneFrame(GLuint base, unsigned angle, const std::function<void(SceneFrameStep)>& afterStep) {
    const auto step = [&](SceneFrameStep s) {
        if (afterStep) {
            afterStep(s);
        }
    };
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    if (glIsList(base)) {
        glDeleteLists(base, 4);
    }
    CompileTestScene(base, SceneMasks{}, angle);
    glDisable(GL_LINE_SMOOTH);
    glShadeModel(GL_SMOOTH);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glClearColor(230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const nav::FitResult fit = nav::FitToBox(nav::kTestSceneMin, nav::kTestSceneMax);
    // Moves the box's centre to the origin, about which the camera's rotation turns. The outer
    // push and pop keep this shift from adding up over frames.
    glTranslated(-fit.center[0], -fit.center[1], -fit.center[2]);
    // The gradient: bottom (152, 152, 230) to top (230, 230, 230), over the whole client area.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    glColor3ub(152, 152, 230);
    glVertex3d(-1.0, -1.0, 1.0);
    glVertex3d(1.0, -1.0, 1.0);
    glColor3ub(230, 230, 230);
    glVertex3d(1.0, 1.0, 1.0);
    glVertex3d(-1.0, 1.0, 1.0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    step(SceneFrameStep::kBackground);

    // Faces translucent (alpha 254), then points and lines, as the view's display mode 1 draws.
    glLineWidth(0.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset lowers the depth of filled faces, which under GL_GEQUAL pushes them back.
    // Lines and points are not offset, so those lying on a face win against it instead of
    // flickering through.
    glPolygonOffset(-1.0f, -1.0f);
    glLineWidth(1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_GEQUAL);
    if (glIsList(base)) {
        glPointSize(4.0f);
        glCallList(base);
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    if (glIsList(base + 1)) {
        glLineWidth(1.0f);
        glCallList(base + 1);
    }
    // The next frame's gradient needs the test off: its quad at z = 1 would otherwise write the
    // largest depth, 1.0, over the whole buffer, and the scene's nearer-to-0 depths would then
    // fail GL_GEQUAL.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glFinish();
    step(SceneFrameStep::kScene);

    glLineWidth(2.0f);
    glPointSize(4.0f);
    DrawTriad();
    glFlush();
    glPopMatrix();
    glFinish();
    step(SceneFrameStep::kTriad);
}

}  // namespace zentra::view
