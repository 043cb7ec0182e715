/*
 * Draws frames with fixed-function OpenGL from a FrameState: background, faces, lines and an axis
 * triad, or the same scene in object-id colours. SetUpContext prepares a context, and LoadCamera
 * must then load the matrices, because the drawing functions build on those they find. The scene
 * comes from display lists, faces at base and lines at base + 1, which the test-scene functions
 * recompile before drawing. Larger depth values win throughout, so comparisons, offsets and the
 * cleared depth all follow that direction.
 */
#include "render/FrameDrawing.h"

#include "geometry/C3DUtility.h"
#include "geometry/C3DVector.h"
#include "navigation/ViewCamera.h"
#include "render/TestScene.h"

#include <GL/glu.h>

namespace zentra::render {
namespace {

// The camera's orthographic box for a surface of width x height, as the projection matrix.
void LoadProjection(const Camera& camera, int width, int height) {
    const navigation::OrthoBox box = navigation::ProjectionBox(width, height, camera.radius, camera.zoom);
    // The matrix mode stays at GL_PROJECTION on return, so a caller that goes on to the model view
    // has to switch itself.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(box.left, box.right, box.bottom, box.top, box.nearVal, box.farVal);
}

}  // namespace

void SetUpContext(const FrameState& state, int width, int height) {
    // The fourth component 0 makes both lights directional: the other three numbers give a
    // direction, not a place.
    static const GLfloat kLight0Position[4] = {11.4708f, 34.4124f, 34.4124f, 0.0f};
    static const GLfloat kLight1Position[4] = {45.6435f, -18.2574f, -9.1271f, 0.0f};
    static const GLfloat kAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const GLfloat kDiffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    static const GLfloat kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A new context has the identity here; one that has drawn frames before must get it too, or
    // the lights would be placed through its last camera.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLenum lights[2] = {GL_LIGHT0, GL_LIGHT1};
    const GLfloat* positions[2] = {kLight0Position, kLight1Position};
    for (int i = 0; i < 2; ++i) {
        glLightfv(lights[i], GL_POSITION, positions[i]);
        glLightfv(lights[i], GL_AMBIENT, kAmbient);
        glLightfv(lights[i], GL_DIFFUSE, kDiffuse);
        glLightfv(lights[i], GL_SPECULAR, kSpecular);
        glEnable(lights[i]);
    }

    // Maps 0..255 to 0..1, so 51 becomes 0.2. Under lighting, the alpha of the diffuse material
    // becomes the alpha of the fragment.
    const GLfloat a = static_cast<GLfloat>(state.appearance.alpha) / 255.0f;
    const GLfloat ambient[4] = {0.3f, 0.150588f, 0.075f, a};
    const GLfloat diffuse[4] = {1.0f, 0.501961f, 0.250098f, a};
    const GLfloat specular[4] = {0.5f, 0.37549f, 0.312745f, a};
    const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, a};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);

    glDepthFunc(GL_GREATER);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // Normals are brought back to unit length after the transformation, so a scaled model view
    // does not change the brightness.
    glEnable(GL_NORMALIZE);

    glViewport(0, 0, width, height);
    // An empty surface keeps the identity projection loaded above.
    if (width > 0 && height > 0) {
        LoadProjection(state.camera, width, height);
    }

    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    // OpenGL clamps this to 0, the smallest depth, which any larger depth then beats. The later
    // depth clears here set no value of their own and rely on this one.
    glClearDepth(-10.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void LoadCamera(const FrameState& state, int width, int height) {
    glViewport(0, 0, width, height);
    LoadProjection(state.camera, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(state.camera.modelView);
    if (state.appearance.displayMode != 0) {
        glDisable(GL_LIGHTING);
    } else {
        glEnable(GL_LIGHTING);
    }
    // Depth as every frame leaves it. Straight after SetUpContext the depth test is still on, and
    // a frame drawn then shows only its background (the gradient fills the depth buffer first).
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
}

// The steps are reported in a fixed order, even when a list is missing or the triad is switched
// off.
void DrawFrame(const FrameState& state, GLuint base, const std::function<void(FrameStep)>& afterStep) {
    const Appearance& look = state.appearance;
    const auto step = [&](FrameStep s) {
        if (afterStep) {
            afterStep(s);
        }
    };
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    // With 0 the context's current draw buffer stays in use.
    if (state.drawBuffer != 0) {
        glDrawBuffer(state.drawBuffer);
    }
    if (look.lineSmooth != 0) {
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
    glShadeModel(GL_SMOOTH);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // When both background colours are equal, this clear is the whole background.
    glClearColor(RedOf(look.backTop) / 255.0f, GreenOf(look.backTop) / 255.0f, BlueOf(look.backTop) / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Multiplied onto the right of the camera matrix, so vertices meet it first: the camera's
    // center moves to the origin before the view is applied.
    glTranslated(-state.camera.center[0], -state.camera.center[1], -state.camera.center[2]);

    // The gradient over the whole surface, drawn in clip coordinates.
    if (look.backTop != look.backBottom) {
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glBegin(GL_QUADS);
        glColor3ub(RedOf(look.backBottom), GreenOf(look.backBottom), BlueOf(look.backBottom));
        // The corners run counter-clockwise, so back-face culling keeps the quad. Its z of 1 is
        // the largest depth, but with the depth test off nothing is written to the depth buffer.
        glVertex3d(-1.0, -1.0, 1.0);
        glVertex3d(1.0, -1.0, 1.0);
        glColor3ub(RedOf(look.backTop), GreenOf(look.backTop), BlueOf(look.backTop));
        glVertex3d(1.0, 1.0, 1.0);
        glVertex3d(-1.0, 1.0, 1.0);
        glEnd();
        // The mode is still GL_PROJECTION, so this brings back the camera's projection; the model
        // view can be popped only after the switch below.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    step(FrameStep::kBackground);
    // Not earlier, because the gradient needs smooth shading to blend its two colours.
    if (look.smoothShade == 0) {
        glShadeModel(GL_FLAT);
    }
    // Sizes in logical pixels, drawn in physical ones.
    const double scale = state.camera.pixelScale;
    glLineWidth(ScaledSize(0.5f, scale));

    // Faces (translucent below alpha 255) with their points, then the lines over them.
    const bool translucent = look.alpha < 255;
    if (look.displayMode == 0 || look.displayMode == 1) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // As larger depths win, the negative offset pushes filled faces back, and lines drawn
        // later along their edges stay visible.
        glPolygonOffset(-1.0f, -1.0f);
        glLineWidth(ScaledSize(1.0f, scale));
        if (translucent) {
            // An alpha of 0.2 gives 20 percent face and 80 percent of what is already there.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
        }
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
    }
    glDepthFunc(GL_GEQUAL);

    if (glIsList(base)) {
        glPointSize(ScaledSize(4.0f, scale));
        // With the mask off, faces are still tested but leave no depth behind, so they hide
        // neither one another nor the lines that follow.
        if (look.noDepthWrite != 0) {
            glDepthMask(GL_FALSE);
        }
        glCallList(base);
        if (look.noDepthWrite != 0) {
            // Has to be restored, because glClear also obeys the mask and the next frame could not
            // clear its depth.
            glDepthMask(GL_TRUE);
        }
    }
    if (translucent) {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
    glDisable(GL_LIGHTING);
    step(FrameStep::kFaces);
    if (glIsList(base + 1)) {
        glLineWidth(ScaledSize(1.0f, scale));
        glCallList(base + 1);
    }
    // Back to the state LoadCamera sets. A next frame drawn with the test still on would fill the
    // depth buffer with its gradient.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    step(FrameStep::kScene);

    glLineWidth(ScaledSize(2.0f, scale));
    glPointSize(ScaledSize(4.0f, scale));
    if ((look.drawFlags & 1u) != 0) {
        DrawAxisTriad(state.camera.pixelScale);
    }
    glFlush();
    // Drops the shift by the center, which would otherwise add up from frame to frame.
    glPopMatrix();
    step(FrameStep::kTriad);
}

void DrawTestSceneFrame(const FrameState& state, GLuint base, unsigned angle,
                        const std::function<void(FrameStep)>& afterStep) {
    // Frees the names base to base + 3; glDeleteLists ignores those that hold no list.
    if (glIsList(base)) {
        glDeleteLists(base, 4);
    }
    CompileTestScene(base, state.masks, angle, state.camera.pixelScale);
    DrawFrame(state, base, afterStep);
}

void DrawObjectIdFrame(const FrameState& state, GLuint base, unsigned angle) {
    const double scale = state.camera.pixelScale;
    if (glIsList(base)) {
        glDeleteLists(base, 4);
    }
    // This replaces the lists that DrawTestSceneFrame compiles under the same names, so a normal
    // frame has to compile its own again.
    CompileTestSceneObjectIds(base, angle, scale, state.masks);
    // Saves the state changed below, but not the matrices, which need their own push.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Blending, dithering, smoothing, lighting and shading could each alter a colour on its way to
    // the pixel, and an altered colour would stand for the wrong object.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTranslated(-state.camera.center[0], -state.camera.center[1], -state.camera.center[2]);
    const Appearance& look = state.appearance;
    // Depth test, offset, culling and sizes follow DrawFrame, so that the ids match what the
    // picture shows; a change there belongs here too.
    if (look.displayMode == 0 || look.displayMode == 1) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(GL_GEQUAL);
    glLineWidth(ScaledSize(1.0f, scale));
    glPointSize(ScaledSize(4.0f, scale));
    if (look.noDepthWrite != 0) {
        glDepthMask(GL_FALSE);
    }
    glCallList(base);
    glDepthMask(GL_TRUE);
    glCallList(base + 1);
    // Popped before the attributes, since glPopAttrib may bring back another matrix mode and the
    // pop would then hit the wrong stack.
    glPopMatrix();
    glPopAttrib();
}

void DrawAxisTriad(double pixelScale) {
    glMatrixMode(GL_MODELVIEW);
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    // These matrices include the shift by the center, and the triad is drawn under the same ones,
    // so unprojected points land back on their pixels.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble o[3] = {0.0, 0.0, 0.0};
    GLdouble p[3] = {0.0, 0.0, 0.0};
    // 48 logical pixels from the lower-left corner, 32 long: in the viewport's physical pixels.
    gluUnProject(48.0 * pixelScale, 48.0 * pixelScale, 0.5, modelView, projection, viewport, &o[0], &o[1], &o[2]);
    gluUnProject((48.0 + 32.0) * pixelScale, 48.0 * pixelScale, 0.5, modelView, projection, viewport, &p[0], &p[1],
                 &p[2]);
    // The model-space length that shows as 32 logical pixels at the current zoom.
    const float length = static_cast<float>((C3DVector(p) - C3DVector(o)).Length());

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor3ub(255, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(o[0], o[1], o[2]);
    glVertex3d(o[0] + length, o[1], o[2]);
    glEnd();

    // Rebuilt on each call, because origin and length change with the camera and are recorded as
    // fixed numbers.
    if (glIsList(kAxisTriadList)) {
        glDeleteLists(kAxisTriadList, 1);
    }
    // For a length of 100 the radii are 6 and 15, the head is 37.5 long and the shaft 62.5, which
    // together make 100 again.
    const float shaftRadius = 0.06f * length;
    const float headRadius = 0.15f * length;
    const double headLength = 2.5 * headRadius;
    const double shaftLength = length - headLength;
    const auto arrow = [&](double angle, double x, double y, double z, float r, float g, float b) {
        glPushMatrix();
        glTranslated(o[0], o[1], o[2]);
        glRotated(angle, x, y, z);
        C3DUtility::SetMaterialColor(r, g, b, 1.0f);
        C3DUtility::SolidArrow(shaftRadius, shaftLength, headRadius, headLength, 10, 2);
        glPopMatrix();
    };
    glNewList(kAxisTriadList, GL_COMPILE);
    // Recorded, and run at glCallList: the triad then covers the model, while its own parts still
    // hide one another.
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
    // The three turns take the z direction to x (red), to y (green) and to itself (blue).
    arrow(90.0, 0.0, 1.0, 0.0, 1.0f, 0.0f, 0.0f);
    arrow(90.0, -1.0, 0.0, 0.0, 0.0f, 1.0f, 0.0f);
    arrow(90.0, 0.0, 0.0, 1.0, 0.0f, 0.0f, 1.0f);
    glEndList();

    glLineWidth(ScaledSize(1.0f, pixelScale));
    glCallList(kAxisTriadList);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    // Materials belong to the saved state as well, so the triad's colours do not reach the faces
    // of the next frame.
    glPopAttrib();
}

}  // namespace zentra::render
