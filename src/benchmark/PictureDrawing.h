#pragma once

#include "benchmark/OffscreenSurface.h"
#include "render/FrameState.h"

#include <wx/image.h>

#include <vector>

// Drawing one frame on an off-screen surface and reading it back as pictures.
namespace zentra::benchmark {

struct ModelGeometry;  // ModelScene.h

// A picture of `width` x `height` RGB pixels given bottom row first (as OpenGL reads them), top
// row first as pictures are kept.
wxImage ImageFromBottomUp(const std::vector<unsigned char>& bottomUp, int width, int height);

// The frame's read-backs: after the background, after the scene, the whole frame, and the frame
// drawn in the objects' id colours (render::DrawObjectIdFrame); for a model, after its faces (before
// its edge lines) instead of the id colours.
struct DrawnFrame {
    wxImage background, scene, frame, objects, faces;
};

// Draws the frame of `state` with the cubes at `angle` on `surface`, in its context set up afresh
// for it, and reads it back (all three steps when `steps`, else only the whole frame), the GL calls
// guarded; with `steps` also the frame in id colours. With `model` the frame shows the user's model
// turned by `angle` instead of the test scene, its lists compiled into the surface's context for
// the frame (and no frame in id colours: its objects come from the steps, one more of them after its
// faces). False when the context could not be made current, the model's lists could not be
// compiled, or the driver faulted.
bool DrawPictureFrame(OffscreenSurface& surface, unsigned angle, bool steps, DrawnFrame* out,
                      const render::FrameState& state = render::DefaultFrameState(),
                      const ModelGeometry* model = nullptr);

}  // namespace zentra::benchmark
