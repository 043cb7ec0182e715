#include "benchmark/ViewBenchmark.h"

#include "benchmark/BenchLoop.h"
#include "benchmark/GlxPbufferSurface.h"
#include "benchmark/ModelScene.h"
#include "benchmark/PictureDrawing.h"
#include "platform/DebugOutput.h"
#include "platform/DriverCallGuard.h"
#include "platform/GlxPixelFormats.h"
#include "render/CModel.h"
#include "view/ViewSnapshot.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zentra::benchmark {
namespace {

// The toolkit's assertions during the benchmark: a failed one (e.g. a display without the visual
// the view asks for) would otherwise open a modal dialog that nobody answers. Written to the debug
// output only; what the failure means is found out and reported by the benchmark itself.
bool g_assertFailed = false;

void BenchAssertHandler(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message) {
    g_assertFailed = true;
    platform::DebugOutput((file + ":" + wxString::Format("%d", line) + ": " + function + ": " + condition + " " +
                           message + "\n")
                              .utf8_string());
}

// Installs the handler for the benchmark's lifetime.
class BenchAssertions {
public:
    BenchAssertions() : m_previous(wxSetAssertHandler(&BenchAssertHandler)) {}
    ~BenchAssertions() { wxSetAssertHandler(m_previous); }
    BenchAssertions(const BenchAssertions&) = delete;
    BenchAssertions& operator=(const BenchAssertions&) = delete;

private:
    wxAssertHandler_t m_previous;
};

// The drawing test's view, able to read one frame back from the buffer it was drawn into, just
// before that buffer is presented: the picture check's look at what the run itself draws.
class CheckableView : public C3DModelView {
public:
    using C3DModelView::C3DModelView;

    // The next frame drawn is read into `bottomUp` (width x height RGB, bottom row first; sized by
    // the caller, so that nothing is allocated while the driver is called).
    void CaptureNextFrame(std::vector<unsigned char>* bottomUp, int width, int height) {
        m_target = bottomUp;
        m_width = width;
        m_height = height;
        m_read = false;
    }
    // Whether the frame was read; the capture ends.
    bool EndCapture() {
        m_target = nullptr;
        return m_read;
    }

protected:
    void SwapFrameBuffers() override {
        if (m_target != nullptr && !m_read) {
            Read(GL_BACK);
        }
        C3DModelView::SwapFrameBuffers();
    }

    void RenderFrame(wxDC* dc) override {
        const bool firstPass = SwapSkipped();
        C3DModelView::RenderFrame(dc);
        if (m_target != nullptr && !m_read && !firstPass && MakeCurrent(true)) {
            // Nothing was swapped: the frame was drawn into the front buffer (a single-buffered
            // format, or front-buffer drawing), where it is read.
            Read(GL_FRONT);
            MakeCurrent(false);
        }
    }

private:
    void Read(GLenum buffer) {
        glReadBuffer(buffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, m_target->data());
        m_read = true;
    }

    std::vector<unsigned char>* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_read = false;
};

}  // namespace

BenchWindow::BenchWindow(const ViewEnvironment& environment, int width, int height)
    : m_model(std::make_unique<CModel>()) {
    m_frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Zentra 動作チェックツール - ベンチマーク"), wxPoint(0, 0));
    m_frame->SetClientSize(width, height);
    m_view = new CheckableView(environment);
    m_created = m_view->Create(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    if (!m_created) {
        return;
    }
    // The document's model: without it the view has nothing to fit and looks at a unit sphere
    // around the origin, far inside the scene.
    m_view->SetDocumentModel(m_model.get());
    // The timer is not used: frames follow each other as fast as the driver draws them. The swap
    // does not wait for the display's refresh.
    m_view->StopAnimationTimer();
    m_view->SetDrawingTest(false);
    m_view->OnInitialUpdate();
}

BenchWindow::~BenchWindow() {
    // A model shown may be gone before the window (a run that ended early): no paint of the
    // window's last moments reaches for it.
    m_view->SetMeshScene(nullptr);
    m_view->SetDocumentModel(nullptr);
    m_frame->Destroy();
    wxTheApp->Yield(true);
}

bool BenchWindow::Show() {
    m_frame->Show();
    return view::WaitUntilViewable(*m_view);
}

void BenchWindow::DrawFrameAt(std::uint32_t elapsedMs) {
    m_view->SetAngleForElapsed(elapsedMs);
    m_view->SetRebuildLists(1);
    view::DrawFrameNow(*m_view);
}

bool BenchWindow::DrawCheckedFrame(unsigned angle, CheckedFrame* frame) {
    const wxSize size = m_view->GlClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0 || platform::DriverFaulted()) {
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.GetWidth()) *
                                      static_cast<std::size_t>(size.GetHeight()) * 3);
    auto* view = static_cast<CheckableView*>(m_view);
    m_view->SetAngle(angle);
    m_view->SetRebuildLists(1);
    view->CaptureNextFrame(&pixels, size.GetWidth(), size.GetHeight());
    view::DrawFrameNow(*m_view);
    if (!view->EndCapture() || platform::DriverFaulted()) {
        return false;
    }
    frame->picture = ImageFromBottomUp(pixels, size.GetWidth(), size.GetHeight());
    frame->state = m_view->CurrentFrameState();
    frame->angle = angle;
    return true;
}

std::string ViewWindowSurface::Renderer() const {
    C3DModelView& view = m_window.View();
    view.MakeCurrent(true);
    const char* text = nullptr;
    platform::GuardDriverCall([&] { text = reinterpret_cast<const char*>(glGetString(GL_RENDERER)); });
    return text != nullptr ? std::string(text, strnlen(text, 4096)) : std::string();
}

bool ViewWindowSurface::DrawFrameAt(std::uint32_t elapsedMs) {
    if (platform::DriverFaulted()) {
        return false;
    }
    m_window.DrawFrameAt(elapsedMs);
    return !platform::DriverFaulted();
}

bool ViewWindowSurface::DrawCheckedFrame(unsigned angle, CheckedFrame* frame) {
    return m_window.DrawCheckedFrame(angle, frame);
}

int ViewWindowSurface::FirstFrameMs() const {
    return m_window.View().FrameTime();
}

void ViewWindowSurface::BetweenFrames() {
    wxTheApp->Yield(true);
}

bool ViewWindowSurface::FinishFrames(wxImage*) {
    // The window's frames were swapped to the screen: there is no last frame to read back that
    // other windows could not have covered.
    return !platform::DriverFaulted();
}

PictureSurfaces ViewWindowSurface::PictureCheckSurfaces() {
    // Off screen on the view's connection, unless the view draws through the software
    // rasterizer's connection of the pixel-format list.
    const platform::GlxFormat* format = m_window.View().CurrentFormat();
    Display* display = wxGetX11Display();
    return GlxPictureSurfaces(format != nullptr && format->fromSoftwareConnection ? nullptr : display,
                              DisplayString(display), ReferenceRasterizerFor(std::getenv("GALLIUM_DRIVER")));
}

bool ViewWindowSurface::ShowScene(const render::MeshScene* scene) {
    C3DModelView& view = m_window.View();
    view.SetMeshScene(scene);
    view.FitView();
    view.SetRebuildLists(1);
    return !platform::DriverFaulted();
}

bool ViewWindowSurface::RunInContext(const std::function<void()>& work) {
    C3DModelView& view = m_window.View();
    if (platform::DriverFaulted() || !view.MakeCurrent(true) || !view.OurContextIsCurrent()) {
        return false;
    }
    return platform::GuardDriverCall(work) == platform::DriverCall::kCompleted && !platform::DriverFaulted();
}

int RunViewBenchmark(const BenchOptions& options) {
    ViewEnvironment environment;
    // No message boxes in this mode: a warning of the view goes to standard error.
    environment.showWarning = [](const char* text) { std::fprintf(stderr, "%s\n", text); };

    const BenchAssertions assertions;
    BenchWindow window(environment, options.width, options.height);
    if (!window.Created()) {
        std::fprintf(stderr, "the view window could not be created\n");
        return 1;
    }
    C3DModelView* v = &window.View();
    if (!v->HasContext() && !platform::DriverFaulted()) {
        // Before the window is shown: nothing is drawn without a context.
        std::fprintf(stderr, "the view got no OpenGL context (%s); no figures\n",
                     g_assertFailed ? "the display offers no usable visual" : "the graphics driver gave none");
        return 1;
    }
    if (v->HasContext() && !platform::DriverFaulted() && (!v->MakeCurrent(true) || !v->OurContextIsCurrent())) {
        // Frames would swap buffers of a window without a current context, which the X server
        // answers with an error that ends the program with the toolkit's own text.
        std::fprintf(stderr, "the graphics driver did not make the view's OpenGL context current; no figures\n");
        return 1;
    }
    // The user's model is compiled into the view's context and shown before the window appears:
    // the view's first frame, the drawing test's figure, is then the model's.
    ViewWindowSurface surface(window);
    std::unique_ptr<ShownModel> model;
    if (options.model) {
        model = ShowModel(surface, options.model);
        if (!model) {
            return 1;
        }
    }
    const bool viewable = window.Show();
    if (viewable && platform::DriverFaulted()) {
        std::fprintf(stderr, "%s while the view set up its context; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    if (!viewable) {
        std::fprintf(stderr, "the view did not appear on the display; no figures\n");
        return 1;
    }

    return RunBenchmark(surface, options, model.get());
}

}  // namespace zentra::benchmark
