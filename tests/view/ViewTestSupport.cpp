/*
 * Starts the toolkit once per process, puts a recording view in a frame for each test, and hands
 * back the frames it draws as images whose pixels can be checked. Opening a view draws one frame;
 * each later Draw goes through RenderFrame, which leaves its picture in lastFrame. PixelOf and At
 * then lead from a model point to the colour found there. The fixture keeps one frame and one view
 * at a time, so an open view must be closed before the next is opened.
 */
#include "ViewTestSupport.h"

#include "benchmark/PictureDrawing.h"
#include "view/ViewSnapshot.h"
#include "support/WaitFor.h"

#include "platform/DriverConnections.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace zentra::test {

// Needs a current GL context, whose viewport sets the size; it leaves the read buffer and the pack
// alignment changed.
wxImage ReadColourBuffer(unsigned buffer) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2];
    const int h = viewport[3];
    if (w <= 0 || h <= 0) {
        return wxImage();
    }
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glReadBuffer(buffer);
    // The default alignment of 4 pads rows: at width 301 a row of 903 bytes would take 904, and
    // the read would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    return zentra::benchmark::ImageFromBottomUp(rows, w, h);
}

// Whether this pass swapped is known only afterwards, from the flag that SwapFrameBuffers sets;
// without a swap the picture comes from the current draw buffer.
void RecordingView::RenderFrame(wxDC* dc) {
    passes.push_back({DrawBufferMode(), SwapSkipped() ? 1 : 0});
    m_swapped = false;
    C3DModelView::RenderFrame(dc);
    if (!m_swapped) {
        GLint drawBuffer = GL_FRONT;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        lastFrame = ReadColourBuffer(static_cast<unsigned>(drawBuffer));
    }
}

void RecordingView::SwapFrameBuffers() {
    ++swaps;
    m_swapped = true;
    // Must come before the real swap, which leaves the back buffer's contents undefined.
    lastFrame = ReadColourBuffer(GL_BACK);
    C3DModelView::SwapFrameBuffers();
}

namespace {

bool StartToolkit() {
    // The static runs the start-up on the first call only; later calls get the same result, even a
    // failed one.
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "view_tests";
        static char* argv[] = {name, nullptr};
        // As the program does: the software rasterizers' connections before the toolkit's threads.
        zentra::platform::PrepareDriverConnections(
            nullptr, {zentra::platform::GlxDriver::kSoftware, zentra::platform::GlxDriver::kSoftpipe,
                      zentra::platform::GlxDriver::kLlvmpipe});
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv);
    }();
    return started;
}

}  // namespace

void ViewTest::SetUp() {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display (run the tests under scripts/with-xvfb.sh)";
    }
    ASSERT_TRUE(StartToolkit()) << "the toolkit did not start";
}

void ViewTest::TearDown() {
    Close();
}

view::ViewEnvironment ViewTest::TestEnvironment() {
    view::ViewEnvironment environment;
    environment.systemVersion = [] { return 0u; };
    environment.compositionEnabled = [] { return 0; };
    environment.pixelFormatIndex = [] { return -1; };
    environment.drawBufferSetting = [] { return -1; };
    // Captures the fixture, so the environment must not be called after the test object is gone.
    environment.showWarning = [this](const char* text) { m_warnings.emplace_back(text); };
    return environment;
}

RecordingView* ViewTest::Open(const view::ViewEnvironment& environment, int width, int height,
                              const std::function<void(RecordingView&)>& prepare) {
    m_frame = new wxFrame(nullptr, wxID_ANY, "C3DModelView test", wxPoint(0, 0));
    m_frame->SetClientSize(width, height);
    m_view = new RecordingView(environment);
    if (!m_view->Create(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height))) {
        ADD_FAILURE() << "the view window was not created";
        return m_view;
    }
    m_view->SetDocumentModel(&m_model);
    m_view->SetAnimate(0);
    m_view->SetDrawingTest(false);
    m_view->StopAnimationTimer();
    if (prepare) {
        prepare(*m_view);
    }
    m_view->OnInitialUpdate();
    m_frame->Show();
    EXPECT_TRUE(view::WaitUntilViewable(*m_view)) << "the view did not appear on the display";
    // The first frame after the context's set-up lays only the background (its depth test is still
    // on); every test looks at the frames that follow.
    view::DrawFrameNow(*m_view);
    return m_view;
}

void ViewTest::Close() {
    // TearDown also runs after a skipped set-up or a test that closed its view itself; then there
    // is nothing to do.
    if (m_frame != nullptr) {
        // The model belongs to the fixture, so the view lets go of it before its delayed
        // destruction.
        m_view->SetDocumentModel(nullptr);
        m_frame->Destroy();
        // Destroy only queues a top-level window; yielding lets the event loop delete it.
        wxTheApp->Yield(true);
        m_frame = nullptr;
        m_view = nullptr;
    }
}

// With a count of 0 nothing is drawn and the previous picture is returned.
wxImage ViewTest::Draw(int count) {
    for (int i = 0; i < count; ++i) {
        view::DrawFrameNow(*m_view);
    }
    return m_view->lastFrame;
}

void ViewTest::Resize(int width, int height) {
    m_frame->SetClientSize(width, height);
    const auto pump = [] { wxTheApp->Yield(true); };
    // The requested logical size is compared with the GL size, so this wait relies on a content
    // scale of 1.
    test::WaitFor([&] { return m_view->GlClientSize() == wxSize(width, height); },
                  std::chrono::seconds(30), pump);
    // Until the X server has the canvas at the new size too.
    test::WaitFor([&] {
        const wxImage picture = view::ReadWindowPicture(*m_view);
        return picture.IsOk() && picture.GetWidth() == width && picture.GetHeight() == height;
    }, std::chrono::seconds(30), pump);
}

wxPoint ViewTest::PixelOf(const C3DVector& model) const {
    const C3DVector ndc = m_view->WorldToWindow().Transform(model);
    const wxSize size = m_view->GlClientSize();
    // Maps -1..1 to 0..size, with y turned over: in a 400 x 300 view, (0.5, 0.5) gives pixel (300,
    // 75).
    const double x = (ndc.m_dX + 1.0) / 2.0 * size.GetWidth();
    const double y = (1.0 - ndc.m_dY) / 2.0 * size.GetHeight();
    // Rounding down, not towards zero, keeps -0.3 outside the view as -1 instead of moving it to
    // column 0.
    return wxPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

Rgb ViewTest::At(const wxImage& image, const wxPoint& p) {
    Rgb c;
    if (!image.IsOk() || p.x < 0 || p.y < 0 || p.x >= image.GetWidth() || p.y >= image.GetHeight()) {
        // No real channel is negative, so -1 marks a missing image or a point outside it.
        c.r = c.g = c.b = -1;
        return c;
    }
    c.r = image.GetRed(p.x, p.y);
    c.g = image.GetGreen(p.x, p.y);
    c.b = image.GetBlue(p.x, p.y);
    return c;
}

::testing::AssertionResult NearColour(const Rgb& actual, const Rgb& expected, int tolerance) {
    // The tolerance is inclusive and applies to each channel alone: with 8, 100 matches 108 but
    // not 109.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ") +-"
                                         << tolerance;
}

}  // namespace zentra::test
