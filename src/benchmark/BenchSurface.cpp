/*
 * Draws the benchmark's frames into an off-screen surface, times the first one and reads frames
 * back as images. SetUp has to succeed first and FinishFrames comes last; between them the
 * drawing, scene and context calls share the camera state, the block of display lists and the
 * surface. OpenGL work runs inside guarded driver calls, and a recorded driver fault makes the
 * later calls return false without drawing.
 */
#include "benchmark/BenchSurface.h"

#include "benchmark/PictureDrawing.h"
#include "platform/DriverCallGuard.h"
#include "navigation/ViewCamera.h"
#include "platform/MonotonicClock.h"
#include "render/FrameDrawing.h"
#include "view/DrawingTestRules.h"
#include "view/ViewRules.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace zentra::benchmark {

bool OffscreenFrames::SetUp() {
    if (!m_surface->MakeCurrent()) {
        return false;
    }
    return platform::GuardDriverCall([&] {
               // The frames leave state behind (materials, lights), which the picture check's
               // frame must not inherit. The state is restored when the frames are finished.
               glPushAttrib(GL_ALL_ATTRIB_BITS);
               // Four consecutive list names, compiled again for each frame and freed as one block
               // in FinishFrames.
               m_base = glGenLists(4);
               render::SetUpContext(m_state, m_surface->Width(), m_surface->Height());
               render::LoadCamera(m_state, m_surface->Width(), m_surface->Height());
           }) == platform::DriverCall::kCompleted &&
           !platform::DriverFaulted();
}

// Only a shown scene has its compiling and drawing split here; the test scene's renderer takes the
// angle itself. Both paths use the list names from m_base.
void OffscreenFrames::DrawScene(unsigned angle) {
    if (m_scene != nullptr) {
        m_scene->CompileSceneLists(m_base, angle);
        render::DrawFrame(m_state, m_base);
    } else {
        render::DrawTestSceneFrame(m_state, m_base, angle);
    }
    glFinish();
}

bool OffscreenFrames::DrawFrameAt(std::uint32_t elapsedMs) {
    if (platform::DriverFaulted()) {
        return false;
    }
    const unsigned angle = view::AnimationAngle(0, elapsedMs, view::kDefaultTimerIntervalMs);
    // Taken before the guarded call, so the first frame's time covers compiling the lists, drawing
    // and the glFinish that ends DrawScene.
    const std::uint32_t start = platform::MonotonicMilliseconds();
    const bool drawn = platform::GuardDriverCall([&] {
                           DrawScene(angle);
                       }) == platform::DriverCall::kCompleted &&
                       !platform::DriverFaulted();
    // -1 means no frame has been timed yet. A failed frame leaves it so, and the next one that
    // succeeds is timed instead.
    if (drawn && m_firstFrameMs == -1) {
        m_firstFrameMs = view::FrameTimeBetween(start, platform::MonotonicMilliseconds());
    }
    return drawn;
}

bool OffscreenFrames::DrawCheckedFrame(unsigned angle, CheckedFrame* frame) {
    if (platform::DriverFaulted()) {
        return false;
    }
    const int width = m_surface->Width();
    const int height = m_surface->Height();
    // Three bytes per pixel. The casts keep the product out of int: 30000 x 30000 x 3 is
    // 2,700,000,000, more than a 32-bit int holds.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const bool drawn = platform::GuardDriverCall([&] {
                           DrawScene(angle);
                           m_surface->ReadPixels(pixels.data());
                       }) == platform::DriverCall::kCompleted &&
                       !platform::DriverFaulted();
    if (!drawn) {
        return false;
    }
    // `frame` is written only from here on, so a failed call leaves the caller's object as it was.
    frame->picture = ImageFromBottomUp(pixels, width, height);
    frame->state = m_state;
    frame->angle = angle;
    return true;
}

// The scene is borrowed, not owned: it must stay alive until another one is shown or the frames
// are finished. m_scene and the camera change before the driver is called, so they keep the new
// values even when this returns false.
bool OffscreenFrames::ShowScene(const render::MeshScene* scene) {
    m_scene = scene;
    const render::FrameState fitted = render::DefaultFrameState();
    // Starting from the default camera drops the previous model's fit; with nullptr this alone
    // brings back the test scene's view.
    m_state.camera = fitted.camera;
    if (scene != nullptr) {
        // Fitted as the view fits a model: centre and half diagonal of its box, zoom 1, the
        // rotation kept.
        const navigation::FitResult fit = navigation::FitToBox(scene->Minimum(), scene->Maximum());
        std::copy(std::begin(fit.center), std::end(fit.center), m_state.camera.center);
        m_state.camera.radius = fit.radius;
    }
    return RunInContext([&] { render::LoadCamera(m_state, m_surface->Width(), m_surface->Height()); });
}

// `work` does not run at all once a fault is recorded. The second look at DriverFaulted also turns
// a completed call into a failure if a fault was recorded meanwhile.
bool OffscreenFrames::RunInContext(const std::function<void()>& work) {
    return !platform::DriverFaulted() && platform::GuardDriverCall(work) == platform::DriverCall::kCompleted &&
           !platform::DriverFaulted();
}

bool OffscreenFrames::FinishFrames(wxImage* lastFrame) {
    if (platform::DriverFaulted()) {
        return false;
    }
    std::vector<unsigned char> pixels;
    // An empty buffer tells the guarded call below that no picture was asked for.
    if (lastFrame != nullptr) {
        pixels.resize(static_cast<std::size_t>(m_surface->Width()) * static_cast<std::size_t>(m_surface->Height()) * 3);
    }
    const bool finished = platform::GuardDriverCall([&] {
                              if (!pixels.empty()) {
                                  m_surface->ReadPixels(pixels.data());
                              }
                              // Every list the frames made, the triad's too: the context is left
                              // as the frames found it for the picture check.
                              glDeleteLists(m_base, 4);
                              glDeleteLists(render::kAxisTriadList, 1);
                              // Pairs with the glPushAttrib in SetUp.
                              glPopAttrib();
                          }) == platform::DriverCall::kCompleted &&
                          !platform::DriverFaulted();
    // On failure the surface is kept and `lastFrame` stays untouched. After success m_surface is
    // empty, so no frame may be drawn afterwards.
    if (!finished) {
        return false;
    }
    if (lastFrame != nullptr) {
        *lastFrame = ImageFromBottomUp(pixels, m_surface->Width(), m_surface->Height());
    }
    m_surface.reset();  // the framebuffer goes before the picture check makes its own
    return true;
}

}  // namespace zentra::benchmark
