#pragma once

#include "render/FrameState.h"

#include <GL/gl.h>

#include <functional>

// The frame of the 3D view, issued with plain OpenGL 1.1 into whatever context is current: no
// toolkit, no window, no swap. The view draws its window through it; the benchmark, the picture
// check and the sample picture draw the same frame on their own surfaces.
namespace zentra::render {

// Display list of the axis triad (outside the scene's list block).
inline constexpr GLuint kAxisTriadList = 1900;

// The state a context is given once, for a surface of width x height physical pixels: two
// directional lights, the material (with the appearance's alpha), depth test, back-face culling,
// normalised normals, the viewport, the orthographic box of the camera's radius and zoom, clear
// depth -10, and the surface cleared to white. Both matrices are left at the identity apart from
// that box. Light positions are taken through the identity model-view matrix.
void SetUpContext(const FrameState& state, int width, int height);

// Puts the camera into the current context for a surface of width x height: the viewport, the
// orthographic box and the model-view rotation (the centre is applied by DrawFrame), lighting on
// for display mode 0, off otherwise, and the depth test off: the state a view that has been fitted
// and has drawn a frame is in, so that the next frame is its steady picture.
void LoadCamera(const FrameState& state, int width, int height);

// Where DrawFrame may stop to let the caller read the picture so far.
enum class FrameStep { kBackground, kFaces, kScene, kTriad };

// Draws one frame of the lists base+0 (faces and points) and base+1 (lines) with the context's
// current matrices, moved by the camera's centre: the background (cleared to the top colour, the
// gradient over it when the colours differ), the faces and points as the display mode draws them,
// the lines, and the axis triad when the draw flags ask for it. `afterStep`, when given, is called
// after the background, after the faces and points (before the lines), after the scene and after
// the triad. Line widths and point sizes are in
// logical pixels, drawn the camera's pixel scale times as wide. Ends with glFlush; no finish, no
// swap.
void DrawFrame(const FrameState& state, GLuint base, const std::function<void(FrameStep)>& afterStep = {});

// One animated frame of the drawing-test scene, as each tick of the drawing test draws it: the
// scene lists base+0 and base+1 compiled anew with the cubes turned by `angle` (`base` comes from
// glGenLists(4)), then DrawFrame.
void DrawTestSceneFrame(const FrameState& state, GLuint base, unsigned angle,
                        const std::function<void(FrameStep)>& afterStep = {});

// The frame of DrawTestSceneFrame with every scene object in its flat id colour over black
// (CompileTestSceneObjectIds): unlit, unblended, undithered, with the same depth test, offsets,
// point sizes and line widths, so that each pixel shows which object the frame drew last there.
// No background gradient and no triad. The context's state is left as it was.
void DrawObjectIdFrame(const FrameState& state, GLuint base, unsigned angle);

// The axis triad: a red line and a ball with three arrows at (48, 48) logical pixels from the
// viewport's lower-left corner, 32 long, over everything; `pixelScale` physical pixels per logical
// one. Compiled into list kAxisTriadList anew each time (its size follows the camera).
void DrawAxisTriad(double pixelScale);

}  // namespace zentra::render
