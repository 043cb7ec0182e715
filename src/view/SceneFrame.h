#pragma once

#include <GL/gl.h>

#include <functional>

// One frame of the drawing-test scene as the view draws it in its default appearance (gradient
// background, translucent faces, points and lines, axis triad), issued with plain OpenGL 1.1 into
// whatever context is current: no toolkit, no window. The picture check draws it off screen on
// two drivers; the view's benchmark program draws it as the plain GLX program it compares the
// view with. A test keeps its picture equal to the view's.
namespace zentra::view {

// The state the view sets up once for a client area of width x height (lights, material, culling,
// clear depth, viewport) and the view's fitted isometric camera on the test scene.
void SetUpSceneFrame(int width, int height);

// Where DrawSceneFrame may stop to let the caller read the picture so far.
enum class SceneFrameStep { kBackground, kScene, kTriad };

// Draws one frame with the cubes turned by `angle` into the current draw buffer, compiling the
// scene into lists base..base+1 first (as each animated frame of the view does; `base` comes from
// glGenLists(4)). `afterStep` is called after the background, after the scene and after the
// triad. No swap.
void DrawSceneFrame(GLuint base, unsigned angle, const std::function<void(SceneFrameStep)>& afterStep = {});

}  // namespace zentra::view
