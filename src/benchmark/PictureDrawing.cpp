/*
 * Draws one frame of the test scene or of a model on an off-screen surface and returns its pixels
 * as images. The drawing code calls back after its steps, and the callback copies the surface into
 * plain buffers allocated beforehand. All of this runs inside one guarded driver call; the images
 * are made from the buffers only once it has completed, so `out` is unchanged on failure.
 */
#include "benchmark/PictureDrawing.h"

#include "benchmark/ModelScene.h"
#include "platform/DriverCallGuard.h"
#include "render/FrameDrawing.h"
#include "render/MeshScene.h"

#include <GL/gl.h>

#include <cstring>
#include <functional>

namespace zentra::benchmark {

// OpenGL reads rows from the bottom up and wxImage stores them from the top down: at height 240,
// image row 0 is source row 239. The source must hold width * height * 3 bytes without padding
// between rows.
wxImage ImageFromBottomUp(const std::vector<unsigned char>& bottomUp, int width, int height) {
    wxImage image(width, height, false);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.GetData() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    return image;
}

bool DrawPictureFrame(OffscreenSurface& surface, unsigned angle, bool steps, DrawnFrame* out,
                      const render::FrameState& frameState, const ModelGeometry* model) {
    const std::size_t size = static_cast<std::size_t>(surface.Width()) * static_cast<std::size_t>(surface.Height()) * 3;
    // In steps, the test scene gets an extra frame in id colours and a model gets a read-back
    // after its faces; each is what labelling that kind of frame needs.
    const bool ids = steps && model == nullptr;
    const bool faceStep = steps && model != nullptr;
    std::vector<unsigned char> background(size), scene(size), frame(size), objects(ids ? size : 0),
        faces(faceStep ? size : 0);
    const std::function<void(render::FrameStep)> read = [&](render::FrameStep step) {
        // Steps that are not wanted must be skipped here: the faces buffer is empty unless
        // faceStep is set, so reading into it would write out of bounds.
        if ((!steps && step != render::FrameStep::kTriad) || (!faceStep && step == render::FrameStep::kFaces)) {
            return;
        }
        unsigned char* target = step == render::FrameStep::kBackground ? background.data()
                                : step == render::FrameStep::kFaces    ? faces.data()
                                : step == render::FrameStep::kScene    ? scene.data()
                                                                       : frame.data();
        surface.ReadPixels(target);
    };
    // An off-screen surface has the one buffer it was made with.
    render::FrameState state = frameState;
    state.drawBuffer = 0;
    bool current = false;
    // Starts true because the test scene has no model chunks to compile and must pass the check
    // after the call.
    bool compiled = true;
    const auto draw = [&] {
        current = surface.MakeCurrent();
        if (!current) {
            return;
        }
        // The four list names are consecutive, from base on, and belong to the current context, so
        // they are made after MakeCurrent and deleted before ReleaseCurrent.
        const GLuint base = glGenLists(4);
        render::SetUpContext(state, surface.Width(), surface.Height());
        render::LoadCamera(state, surface.Width(), surface.Height());
        if (model != nullptr) {
            // The model's lists in this context, as the frames' context has them.
            render::MeshScene mesh;
            for (std::size_t chunk = 0; chunk < ModelChunks(*model) && compiled; ++chunk) {
                compiled = AddModelChunk(*model, chunk, &mesh);
            }
            if (compiled) {
                mesh.CompileSceneLists(base, angle);
                render::DrawFrame(state, base, read);
                // Waits for the driver to finish, so that a hang in the drawing falls within the
                // guarded call.
                glFinish();
            }
            // Also runs when a chunk failed, to free the lists of those before it while the
            // context is current.
            mesh.DeleteLists();
        } else {
            render::DrawTestSceneFrame(state, base, angle, read);
            glFinish();
        }
        // Comes after the frame has been read back, because it draws over the same surface.
        if (ids) {
            render::DrawObjectIdFrame(state, base, angle);
            glFinish();
            surface.ReadPixels(objects.data());
        }
        glDeleteLists(base, 4);
    };
    // Returns without ReleaseCurrent when the call did not complete.
    if (platform::GuardDriverCall(draw) != platform::DriverCall::kCompleted) {
        return false;
    }
    surface.ReleaseCurrent();
    if (!current || !compiled) {
        return false;
    }
    if (steps) {
        out->background = ImageFromBottomUp(background, surface.Width(), surface.Height());
        out->scene = ImageFromBottomUp(scene, surface.Width(), surface.Height());
    }
    if (ids) {
        out->objects = ImageFromBottomUp(objects, surface.Width(), surface.Height());
    }
    if (faceStep) {
        out->faces = ImageFromBottomUp(faces, surface.Width(), surface.Height());
    }
    out->frame = ImageFromBottomUp(frame, surface.Width(), surface.Height());
    return true;
}

}  // namespace zentra::benchmark
