// Steady-state cost of one animated frame of the test scene: the view hosted in a frame (OnDraw,
// which recompiles the scene lists at the new angle, draws and swaps) against a plain GLX program
// in the same process that draws the same frame through the same renderer (render/FrameDrawing) on its own X connection
// and window. Before measuring, both draw the same frame and the program prints how far their
// pictures agree: the plain program must draw the fitted scene, not just the background.
//
//   view_bench [benchmark options] [WxH]     (default 800x600, the size of zentra-checker --bench)
//
// With --ladder the plain program draws the model ladder instead: every generated step compiled as
// the ladder compiles it (benchmark/ModelLadder.h: CompileLadderStep), the camera fitted to it,
// turning for about a second and at least ten frames as the animation turns it, each frame the
// calls the view's frame makes (the scene lists compiled anew, the frame, the swap, glFinish),
// stopped by the ladder's own rules; it first shows that it draws the first step as the view does,
// then prints the rows as the program's `--bench --ladder --json` does. bench/ladder-vs-plain.sh
// runs both in turn and prints the ratio of their medians per step.
//
//   view_bench --ladder [WxH]
#include "geometry/C3DUtility.h"
#include "platform/GlxPixelFormats.h"
#include "view/C3DModelView.h"
#include "render/CModel.h"
#include "benchmark/ModelLadder.h"
#include "benchmark/PictureCompare.h"
#include "navigation/ViewCamera.h"
#include "platform/MonotonicClock.h"
#include "render/MeshScene.h"
#include "view/DrawingTestRules.h"
#include "render/FrameDrawing.h"
#include "render/TestScene.h"
#include "view/ViewSnapshot.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

int kWidth = 800;
int kHeight = 600;

C3DModelView* g_view = nullptr;

// ---- The plain program -------------------------------------------------------------------------

struct PlainGlx {
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    GLuint base = 0;
    unsigned angle = 0;
    zentra::render::FrameState state = zentra::render::DefaultFrameState();
    const zentra::render::MeshScene* scene = nullptr;  // drawn in place of the test scene when set

    wxImage lastPicture;  // the last frame, read back before its swap when asked for
    bool keepPicture = false;

    bool Open(int fbconfigId) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return false;
        }
        const int attributes[] = {GLX_FBCONFIG_ID, fbconfigId, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (configs == nullptr || count == 0) {
            return false;
        }
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
        const Window root = RootWindow(display, DefaultScreen(display));
        colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes wa{};
        wa.colormap = colormap;
        wa.border_pixel = 0;
        // Beside the view's window, not over it.
        window = XCreateWindow(display, root, kWidth + 20, 0, static_cast<unsigned>(kWidth),
                               static_cast<unsigned>(kHeight), 0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWBorderPixel, &wa);
        XMapWindow(display, window);
        XSync(display, False);
        context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(visual);
        XFree(configs);
        if (context == nullptr || !glXMakeCurrent(display, window, context)) {
            return false;
        }
        // The state the view sets up once, and its fitted camera.
        zentra::render::SetUpContext(state, kWidth, kHeight);
        zentra::render::LoadCamera(state, kWidth, kHeight);
        base = glGenLists(4);
        return true;
    }

    void Close() {
        if (display == nullptr) {
            return;
        }
        if (context != nullptr) {
            glXMakeCurrent(display, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (window != 0) {
            XDestroyWindow(display, window);
        }
        if (colormap != 0) {
            XFreeColormap(display, colormap);
        }
        XCloseDisplay(display);
        display = nullptr;
    }

    // The camera fitted to `shown`'s box as the view's FitView fits it (the test scene's camera when
    // nullptr), with the rotation kept; the next frames draw it.
    void Show(const zentra::render::MeshScene* shown) {
        scene = shown;
        state.camera = zentra::render::DefaultFrameState().camera;
        if (shown != nullptr) {
            const zentra::navigation::FitResult fit = zentra::navigation::FitToBox(shown->Minimum(), shown->Maximum());
            std::copy(std::begin(fit.center), std::end(fit.center), state.camera.center);
            state.camera.radius = fit.radius;
        }
        zentra::render::LoadCamera(state, kWidth, kHeight);
    }

    void Frame() {
        glDrawBuffer(GL_BACK);
        const std::function<void(zentra::render::FrameStep)> afterStep = [this](zentra::render::FrameStep step) {
            if (keepPicture && step == zentra::render::FrameStep::kTriad) {
                std::vector<unsigned char> rows(static_cast<std::size_t>(kWidth) * kHeight * 3);
                glReadBuffer(GL_BACK);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
                lastPicture = wxImage(kWidth, kHeight, false);
                const std::size_t row = static_cast<std::size_t>(kWidth) * 3;
                for (int y = 0; y < kHeight; ++y) {
                    std::memcpy(lastPicture.GetData() + y * row, rows.data() + (kHeight - 1 - y) * row, row);
                }
            }
        };
        if (scene != nullptr) {
            // As the view's frame with a model: the scene lists compiled anew at the angle, drawn.
            scene->CompileSceneLists(base, angle);
            zentra::render::DrawFrame(state, base, afterStep);
        } else {
            zentra::render::DrawTestSceneFrame(state, base, angle, afterStep);
        }
        glXSwapBuffers(display, window);
        glFinish();
    }
};

PlainGlx g_plain;

void BM_ViewFrame(benchmark::State& state) {
    g_view->MakeCurrent(true);
    // The paint context of the window, made once: the toolkit's paint handling is not the view's.
    wxClientDC dc(g_view->GetGLWindow());
    for (auto _ : state) {
        g_view->SetAngle(g_view->Angle() + 2);
        g_view->SetRebuildLists(1);
        g_view->OnDraw(&dc);
    }
}

void BM_PlainGlxFrame(benchmark::State& state) {
    glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
    for (auto _ : state) {
        g_plain.angle += 2;
        g_plain.Frame();
    }
    // Leave the view's context current for the next run of the view's benchmark.
    glXMakeCurrent(g_plain.display, None, nullptr);
}

BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
BENCHMARK(BM_PlainGlxFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);

// Median ratio of the time of 10 view frames to that of 10 plain frames, over 101 pairs of blocks.
double InterleavedRatio() {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 10;
    std::vector<double> ratios;
    for (int round = 0; round < 101; ++round) {
        g_view->MakeCurrent(true);
        wxClientDC dc(g_view->GetGLWindow());
        const auto v0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            g_view->SetAngle(g_view->Angle() + 2);
            g_view->SetRebuildLists(1);
            g_view->OnDraw(&dc);
        }
        const auto v1 = Clock::now();
        glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
        const auto p0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            g_plain.angle += 2;
            g_plain.Frame();
        }
        const auto p1 = Clock::now();
        glXMakeCurrent(g_plain.display, None, nullptr);
        ratios.push_back(std::chrono::duration<double>(v1 - v0).count() / std::chrono::duration<double>(p1 - p0).count());
        if (std::getenv("ZC_BENCH_VERBOSE")) std::printf("block view %.2f ms plain %.2f ms\n", std::chrono::duration<double, std::milli>(v1 - v0).count() / kFrames, std::chrono::duration<double, std::milli>(p1 - p0).count() / kFrames);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// Collects the median real time of each benchmark to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> medians;
};

// ---- The plain program's model ladder ----------------------------------------------------------

// Runs `work` in the context that is current (the calls the ladder makes through its surface).
bool Directly(const std::function<void()>& work) {
    work();
    return true;
}

// The first step drawn at the picture check's angle by the view and by the plain program: the
// share of pixels on which they agree (the plain program must draw what the view draws).
double FirstStepAgreement() {
    const zentra::geometry::LadderStep step = zentra::geometry::LadderStepAt(0);
    std::chrono::steady_clock::duration compiling{};
    zentra::render::MeshScene viewScene;
    g_view->MakeCurrent(true);
    zentra::benchmark::CompileLadderStep(step, Directly, &viewScene, &compiling);
    g_view->SetMeshScene(&viewScene);
    g_view->FitView();
    g_view->SetAngle(40);
    g_view->SetRebuildLists(1);
    zentra::view::DrawFrameNow(*g_view);
    const wxImage viewPicture = zentra::view::ReadWindowPicture(*g_view);
    g_view->SetMeshScene(nullptr);
    g_view->MakeCurrent(true);
    viewScene.DeleteLists();

    glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
    zentra::render::MeshScene plainScene;
    zentra::benchmark::CompileLadderStep(step, Directly, &plainScene, &compiling);
    g_plain.Show(&plainScene);
    g_plain.angle = 40;
    g_plain.keepPicture = true;
    g_plain.Frame();
    g_plain.keepPicture = false;
    g_plain.Show(nullptr);
    plainScene.DeleteLists();
    glXMakeCurrent(g_plain.display, None, nullptr);
    return zentra::benchmark::ComparePictures(g_plain.lastPicture, viewPicture).MatchPercent();
}

// The ladder as the program runs it (benchmark/ModelLadder.cpp, RunModelLadder), on the plain
// window; the memory rule is left out, the ladder's own run says where it stops.
zentra::benchmark::LadderResult PlainLadder() {
    namespace b = zentra::benchmark;
    using Clock = std::chrono::steady_clock;
    b::LadderResult ladder;
    glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
    bool firstFrame = true;  // the run's very first frame is not timed, as in the ladder
    for (int index = 0; index < zentra::geometry::kLadderSteps; ++index) {
        const zentra::geometry::LadderStep step = zentra::geometry::LadderStepAt(index);
        ladder.stopTriangles = step.triangles;
        zentra::render::MeshScene scene;
        Clock::duration compiling{};
        if (b::CompileLadderStep(step, Directly, &scene, &compiling) != b::StepCompile::kCompiled) {
            scene.DeleteLists();
            ladder.stop = b::LadderStop::kOutOfMemory;
            break;
        }
        g_plain.Show(&scene);
        std::vector<double> times;
        const std::uint32_t start = zentra::platform::MonotonicMilliseconds();
        for (;;) {
            const std::uint32_t elapsed = zentra::platform::MonotonicMilliseconds() - start;
            if (elapsed >= b::kLadderStepMs && times.size() >= b::kLadderStepFrames) {
                break;
            }
            g_plain.angle = zentra::view::AnimationAngle(0, elapsed, zentra::view::kDefaultTimerIntervalMs);
            const Clock::time_point t0 = Clock::now();
            g_plain.Frame();
            const Clock::time_point t1 = Clock::now();
            if (!firstFrame) {
                times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            firstFrame = false;
        }
        g_plain.Show(nullptr);
        scene.DeleteLists();
        const b::LadderRow row = b::MakeLadderRow(step, compiling, std::move(times));
        ladder.rows.push_back(row);
        if (row.medianMs > b::kLadderStopMedianMs) {
            ladder.stop = b::LadderStop::kTooSlow;
            break;
        }
    }
    glXMakeCurrent(g_plain.display, None, nullptr);
    return ladder;
}

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe rasterises in the drawing thread: on a shared machine its worker threads would make
    // the comparison depend on scheduling rather than on the work each side asks for.
    setenv("LP_NUM_THREADS", "0", 0);
    bool ladder = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ladder") == 0) {
            ladder = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);  // argv[argc] is nullptr
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (argc > 1 && std::sscanf(argv[argc - 1], "%dx%d", &kWidth, &kHeight) != 2) {
        std::fprintf(stderr, "usage: view_bench [benchmark options] [WxH]  |  view_bench --ladder [WxH]\n");
        return 2;
    }
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::fprintf(stderr, "view_bench: no X display (run it under scripts/with-xvfb.sh)\n");
        return 1;
    }
    int status = 1;
    {
        zentra::view::ViewEnvironment environment;
        environment.pixelFormatIndex = [] { return -1; };
        environment.drawBufferSetting = [] { return -1; };
        CModel model;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "view_bench", wxPoint(0, 0));
        frame->SetClientSize(kWidth, kHeight);
        g_view = new C3DModelView(environment);
        g_view->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
        g_view->SetDocumentModel(&model);
        g_view->SetAnimate(0);
        g_view->SetDrawingTest(false);
        g_view->StopAnimationTimer();
        g_view->OnInitialUpdate();
        frame->Show();
        const bool shown = zentra::view::WaitUntilViewable(*g_view);
        zentra::view::DrawFrameNow(*g_view);
        auto formats = zentra::platform::GlxPixelFormats::Attach(wxGetX11Display(), DefaultScreen(wxGetX11Display()));
        const zentra::platform::GlxFormat* format = formats ? formats->Format(g_view->PixelFormat()) : nullptr;
        if (!shown || format == nullptr || !g_plain.Open(format->fbconfigId)) {
            std::fprintf(stderr, "view_bench: cannot set up the view and the plain program\n");
        } else if (ladder) {
            // The agreement goes to standard error: standard output is the ladder's JSON alone.
            std::fprintf(stderr, "%dx%d: the plain program's picture of the first ladder step matches the view's on %.1f %% of pixels\n",
                         kWidth, kHeight, FirstStepAgreement());
            zentra::benchmark::BenchResult run;
            run.width = kWidth;
            run.height = kHeight;
            glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
            run.renderer = zentra::benchmark::DriverText(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            glXMakeCurrent(g_plain.display, None, nullptr);
            const std::string json = zentra::benchmark::FormatLadderJson(run, PlainLadder());
            std::fwrite(json.data(), 1, json.size(), stdout);
            status = 0;
        } else {
            // The same frame from both, compared: the plain program draws what the view draws.
            g_view->SetAngle(40);
            g_view->SetRebuildLists(1);
            zentra::view::DrawFrameNow(*g_view);
            const wxImage viewPicture = zentra::view::ReadWindowPicture(*g_view);
            glXMakeCurrent(g_plain.display, g_plain.window, g_plain.context);
            g_plain.angle = 40;
            g_plain.keepPicture = true;
            g_plain.Frame();
            g_plain.keepPicture = false;
            glXMakeCurrent(g_plain.display, None, nullptr);
            const zentra::benchmark::PictureComparison same = zentra::benchmark::ComparePictures(g_plain.lastPicture, viewPicture);
            std::printf("%dx%d: the plain program's picture matches the view's on %.1f %% of pixels%s%s\n", kWidth,
                        kHeight, same.MatchPercent(), same.matching == same.pixels ? "" : "; differing: ",
                        zentra::benchmark::DescribeDifferences(same, zentra::benchmark::kNoPictureNoise).c_str());
            g_view->MakeCurrent(true);
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            const auto view = reporter.medians.find("BM_ViewFrame");
            const auto plain = reporter.medians.find("BM_PlainGlxFrame");
            if (view != reporter.medians.end() && plain != reporter.medians.end() && plain->second > 0.0) {
                std::printf("view / plain GLX, median of the runs above: %.3f\n", view->second / plain->second);
            }
            // The machine's load changes between the runs above; blocks of frames taken in turn see
            // the same load, so their ratio is the fairer comparison.
            std::printf("view / plain GLX, blocks taken in turn: %.3f  (goal: at most 1.1)\n", InterleavedRatio());
            status = 0;
        }
        g_plain.Close();
        g_view->SetDocumentModel(nullptr);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    wxEntryCleanup();
    return status;
}
