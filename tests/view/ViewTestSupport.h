#pragma once

// A top-level frame hosting one C3DModelView on the virtual display, for the view's GL tests.
#include "view/C3DModelView.h"
#include "render/CModel.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

class wxFrame;

namespace zentra::test {

// The picture in one colour buffer of the current context (viewport-sized, top row first).
wxImage ReadColourBuffer(unsigned buffer);

// A view that records its frame passes, its buffer swaps and the picture of its last frame. The
// picture is read from OpenGL (the back buffer just before a swap, else the buffer drawn into), not
// from the screen, so windows of other tests running on the same display cannot cover it.
class RecordingView : public C3DModelView {
public:
    using C3DModelView::C3DModelView;
    struct Pass {
        std::uint32_t drawBuffer;
        int noSwap;
    };
    std::vector<Pass> passes;
    int swaps = 0;
    wxImage lastFrame;

    void RenderFrame(wxDC* dc) override;

    // A driver of another class in another draw-buffer mode, and partial wheel steps forgotten.
    using C3DModelView::DiscardPartialWheelSteps;
    using C3DModelView::SetRendererClass;

protected:
    void SwapFrameBuffers() override;

private:
    bool m_swapped = false;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A clock that returns `now` and then advances it by `step`.
struct ScriptedClock {
    std::uint32_t now = 1000;
    std::uint32_t step = 0;
    std::uint32_t operator()() {
        const std::uint32_t t = now;
        now += step;
        return t;
    }
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The system facts every test starts from: the real clock, no Windows version, no composition,
    // automatic pixel format and draw buffer; warnings are recorded.
    view::ViewEnvironment TestEnvironment();

    // Shows a frame whose client area is the view (width x height), runs the view's initial update
    // (after `prepare`, before the frame is shown) and waits until it is on the screen. Animation
    // and drawing test are stopped so that the picture stays still.
    RecordingView* Open(const view::ViewEnvironment& environment, int width = 400, int height = 300,
                        const std::function<void(RecordingView&)>& prepare = {});
    void Close();
    // Draws `count` frames now and returns what the window shows.
    wxImage Draw(int count = 1);
    // Changes the frame's client size and lets the view see it.
    void Resize(int width, int height);

    // The client pixel (top-left origin) where a model point lands.
    wxPoint PixelOf(const C3DVector& model) const;
    static Rgb At(const wxImage& image, const wxPoint& p);
    static Rgb At(const wxImage& image, int x, int y) { return At(image, wxPoint(x, y)); }

    RecordingView* m_view = nullptr;
    wxFrame* m_frame = nullptr;
    CModel m_model;
    std::vector<std::string> m_warnings;
};

::testing::AssertionResult NearColour(const Rgb& actual, const Rgb& expected, int tolerance);

}  // namespace zentra::test
