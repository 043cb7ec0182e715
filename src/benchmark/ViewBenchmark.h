#pragma once

#include "benchmark/BenchOptions.h"
#include "benchmark/BenchSurface.h"
#include "view/C3DModelView.h"

#include <cstdint>
#include <memory>

class CModel;
class wxFrame;

// The benchmark on a display: the drawing test's window without dialogs, its frames drawn by the
// view itself (its OnDraw, as a paint or a timer tick draws them) back to back.
namespace zentra::benchmark {

using view::ViewEnvironment;

// The window the benchmark draws into: a frame whose client area is the view, set up as the
// drawing-test window sets up its view: with the document's (empty) model, so that the view is
// fitted to the test scene, and the drawing test's animation. The view's timer is stopped: the
// benchmark draws its frames itself. Needs the toolkit started.
class BenchWindow {
public:
    BenchWindow(const ViewEnvironment& environment, int width, int height);
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // False when the view's window could not be created.
    bool Created() const { return m_created; }
    // Shows the frame and waits until the view is on the screen (its first paint may draw the
    // first frame); false when it did not appear.
    bool Show();
    C3DModelView& View() { return *m_view; }
    // Draws the frame the animation shows `elapsedMs` after its start, now: the cubes turned by
    // that moment's angle and the scene lists compiled anew, as a tick of the drawing test asks.
    void DrawFrameAt(std::uint32_t elapsedMs);
    // Draws the frame with the cubes at `angle` and reads it from the buffer it was drawn into
    // before it is presented (BenchSurface::DrawCheckedFrame).
    bool DrawCheckedFrame(unsigned angle, CheckedFrame* frame);

private:
    std::unique_ptr<CModel> m_model;
    wxFrame* m_frame = nullptr;
    C3DModelView* m_view = nullptr;
    bool m_created = false;
};

// The view's window as the benchmark's surface: a frame is the view's own (lists compiled anew,
// drawn through the renderer, swapped), the first frame is the view's drawing-test figure, and the
// picture check draws on pbuffers of the view's driver and of the reference rasterizer.
class ViewWindowSurface : public BenchSurface {
public:
    explicit ViewWindowSurface(BenchWindow& window) : m_window(window) {}

    std::string Renderer() const override;
    std::string OffscreenDevice() const override { return std::string(); }
    bool DrawFrameAt(std::uint32_t elapsedMs) override;
    bool DrawCheckedFrame(unsigned angle, CheckedFrame* frame) override;
    int FirstFrameMs() const override;
    void BetweenFrames() override;
    bool FinishFrames(wxImage* lastFrame) override;
    PictureSurfaces PictureCheckSurfaces() override;
    bool ShowScene(const render::MeshScene* scene) override;
    bool RunInContext(const std::function<void()>& work) override;

private:
    BenchWindow& m_window;
};

// Runs the benchmark with the toolkit started and prints the report. 0 on success, 1 when the view
// got no OpenGL context.
int RunViewBenchmark(const BenchOptions& options);

}  // namespace zentra::benchmark
