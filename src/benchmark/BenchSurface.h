#pragma once

#include "benchmark/OffscreenSurface.h"
#include "benchmark/PictureCheck.h"
#include "render/FrameState.h"
#include "render/MeshScene.h"

#include <wx/image.h>

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What the benchmark draws its frames on: the view's window on a display, or a framebuffer object
// of an EGL context without one. The loop that times the frames (BenchLoop.h) is the same for both.
namespace zentra::benchmark {

class BenchSurface {
public:
    virtual ~BenchSurface() = default;

    // GL_RENDERER of the context that draws the frames; empty when the driver gave none.
    virtual std::string Renderer() const = 0;
    // Where the frames go when they are not shown: the EGL device or platform drawn on
    // ("surfaceless", a node); empty for a window on a display.
    virtual std::string OffscreenDevice() const = 0;
    // Draws the frame the animation shows `elapsedMs` after its start: the cubes turned by that
    // moment's angle, the scene lists compiled anew (as each tick of the drawing test asks), and
    // the frame ended as this surface ends frames (a swap in the window, glFinish off screen).
    // False when the driver faulted, now or before: no further frame is drawn.
    virtual bool DrawFrameAt(std::uint32_t elapsedMs) = 0;
    // The first frame's time as the drawing test measures it (from the start of the surface's
    // first frame until it was complete, in milliseconds; a measured 0 counts as 1); -1 while no
    // frame was drawn.
    virtual int FirstFrameMs() const = 0;
    // Draws one more frame of the run with the cubes (or the scene shown) at `angle`, as DrawFrameAt draws them, and
    // reads it back before it is presented (top row first), with the state it was drawn in: the
    // picture check compares it with the reference. False when it could not be read (the picture
    // then stays invalid) or the driver faulted.
    virtual bool DrawCheckedFrame(unsigned angle, CheckedFrame* frame) = 0;
    // Lets the surface's window system run between frames (the window's toolkit handles its events).
    virtual void BetweenFrames() {}
    // Ends the run: what the frames set up is taken down, and, when `lastFrame` is given, the last
    // frame read back into it first (top row first; left invalid where it cannot be read). False
    // when the driver faulted on the way.
    virtual bool FinishFrames(wxImage* lastFrame) = 0;
    // The picture check's surfaces for the driver that drew the frames.
    virtual PictureSurfaces PictureCheckSurfaces() = 0;
    // Draws `scene` from the next frame on in place of the drawing-test scene (nullptr: the test
    // scene again), the camera fitted to its box as the view's FitView fits a model. False when
    // the driver faulted.
    virtual bool ShowScene(const render::MeshScene* scene) = 0;
    // Runs `work` with the frames' context current as one guarded driver call (compiling a
    // model's lists into it). False when the driver faulted or hung.
    virtual bool RunInContext(const std::function<void()>& work) = 0;
};

// The frames on an off-screen surface, drawn through the renderer in the view's first camera,
// each ended with glFinish: nothing is swapped, and without it the driver would queue frames
// instead of drawing them. Every frame is one guarded driver call.
class OffscreenFrames : public BenchSurface {
public:
    // `surface` is made (of the run's size); `device` names where it draws; `pictures` are the
    // picture check's surfaces. The surface is closed when the frames are finished.
    OffscreenFrames(std::unique_ptr<OffscreenSurface> surface, std::string device, PictureSurfaces pictures)
        : m_surface(std::move(surface)), m_renderer(m_surface->Renderer()), m_device(std::move(device)),
          m_pictures(std::move(pictures)) {}

    // Makes the surface current and sets its context up for the frames (the context's state saved
    // first: the picture check draws in a context as new). False when the driver faulted.
    bool SetUp();

    std::string Renderer() const override { return m_renderer; }
    std::string OffscreenDevice() const override { return m_device; }
    bool DrawFrameAt(std::uint32_t elapsedMs) override;
    bool DrawCheckedFrame(unsigned angle, CheckedFrame* frame) override;
    int FirstFrameMs() const override { return m_firstFrameMs; }
    bool FinishFrames(wxImage* lastFrame) override;
    PictureSurfaces PictureCheckSurfaces() override { return m_pictures; }
    bool ShowScene(const render::MeshScene* scene) override;
    bool RunInContext(const std::function<void()>& work) override;

private:
    // One frame with the cubes (or the shown scene) at `angle`, ended with glFinish; context current.
    void DrawScene(unsigned angle);

    std::unique_ptr<OffscreenSurface> m_surface;
    std::string m_renderer;
    std::string m_device;
    PictureSurfaces m_pictures;
    render::FrameState m_state = render::DefaultFrameState();  // computed once, not per frame
    GLuint m_base = 0;
    int m_firstFrameMs = -1;
    const render::MeshScene* m_scene = nullptr;
};

}  // namespace zentra::benchmark
