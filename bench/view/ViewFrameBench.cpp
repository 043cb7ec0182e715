// Steady-state cost of one animated frame of the test scene: the view hosted in a frame (OnDraw,
// which recompiles the scene lists at the new angle, draws and swaps) against a plain GLX program
// in the same process that issues the same OpenGL calls on its own X connection and window.
#include "geometry/C3DUtility.h"
#include "platform/GlxPixelFormats.h"
#include "view/C3DModelView.h"
#include "view/CModel.h"
#include "view/TestScene.h"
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
#include <map>
#include <string>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

C3DModelView* g_view = nullptr;

// ---- The plain program -------------------------------------------------------------------------

struct PlainGlx {
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    GLuint base = 0;
    unsigned angle = 0;
    double center[3] = {0.0, 0.0, 22.5};

    bool Open(int fbconfigId, const double modelView[16], const double projection[16]) {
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
        window = XCreateWindow(display, root, 500, 0, kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWBorderPixel, &wa);
        XMapWindow(display, window);
        XSync(display, False);
        context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(visual);
        XFree(configs);
        if (context == nullptr || !glXMakeCurrent(display, window, context)) {
            return false;
        }
        // The state the view sets up once.
        const GLfloat l0[4] = {11.4708f, 34.4124f, 34.4124f, 0.0f};
        const GLfloat l1[4] = {45.6435f, -18.2574f, -9.1271f, 0.0f};
        const GLfloat amb[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const GLfloat dif[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        const GLfloat spe[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
            glLightfv(light, GL_POSITION, light == GL_LIGHT0 ? l0 : l1);
            glLightfv(light, GL_AMBIENT, amb);
            glLightfv(light, GL_DIFFUSE, dif);
            glLightfv(light, GL_SPECULAR, spe);
            glEnable(light);
        }
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        glEnable(GL_NORMALIZE);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(modelView);
        glClearDepth(-10.0);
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

    void Triad() {
        GLdouble mv[16];
        GLdouble pr[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        GLdouble o[3];
        GLdouble p[3];
        gluUnProject(48.0, 48.0, 0.5, mv, pr, vp, &o[0], &o[1], &o[2]);
        gluUnProject(80.0, 48.0, 0.5, mv, pr, vp, &p[0], &p[1], &p[2]);
        const float l = static_cast<float>(std::sqrt((p[0] - o[0]) * (p[0] - o[0]) + (p[1] - o[1]) * (p[1] - o[1]) +
                                                     (p[2] - o[2]) * (p[2] - o[2])));
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glColor3ub(255, 0, 0);
        glBegin(GL_LINES);
        glVertex3d(o[0], o[1], o[2]);
        glVertex3d(o[0] + l, o[1], o[2]);
        glEnd();
        if (glIsList(1900)) {
            glDeleteLists(1900, 1);
        }
        const float sr = 0.06f * l;
        const float hr = 0.15f * l;
        glNewList(1900, GL_COMPILE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LINE_SMOOTH);
        glDepthFunc(GL_GEQUAL);
        glPushMatrix();
        glTranslated(o[0], o[1], o[2]);
        C3DUtility::SetMaterialColor(0, 0, 0, 1);
        C3DUtility::SolidSphere(sr, 10, 10);
        glPopMatrix();
        const double axes[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 1}, {0, 0, 1, 2}};
        for (const auto& a : axes) {
            glPushMatrix();
            glTranslated(o[0], o[1], o[2]);
            glRotated(90.0, a[0], a[1], a[2]);
            C3DUtility::SetMaterialColor(a[3] == 0 ? 1.0f : 0.0f, a[3] == 1 ? 1.0f : 0.0f, a[3] == 2 ? 1.0f : 0.0f, 1.0f);
            C3DUtility::SolidArrow(sr, l - 2.5 * hr, hr, 2.5 * hr, 10, 2);
            glPopMatrix();
        }
        glEndList();
        glLineWidth(1.0f);
        glCallList(1900);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glPopAttrib();
    }

    void Frame() {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glIsList(base);
        glDrawBuffer(GL_BACK);
        if (glIsList(base)) {
            glDeleteLists(base, 4);
        }
        glDeleteLists(base, 1);
        glDeleteLists(base + 1, 1);
        glDeleteLists(base + 2, 1);
        zentra::view::CompileTestScene(base, zentra::view::SceneMasks{}, angle);
        glDisable(GL_LINE_SMOOTH);
        glShadeModel(GL_SMOOTH);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        GLdouble copy[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, copy);
        glClearColor(230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTranslated(-center[0], -center[1], -center[2]);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glBegin(GL_QUADS);
        glColor3ub(152, 152, 230);
        glVertex3d(-1, -1, 1);
        glVertex3d(1, -1, 1);
        glColor3ub(230, 230, 230);
        glVertex3d(1, 1, 1);
        glVertex3d(-1, 1, 1);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glLineWidth(0.5f);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glLineWidth(1.0f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_GEQUAL);
        if (glIsList(base)) {
            glPointSize(4.0f);
            glCallList(base);
        }
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        if (glIsList(base + 1)) {
            glLineWidth(1.0f);
            glCallList(base + 1);
        }
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glLineWidth(2.0f);
        glPointSize(4.0f);
        Triad();
        glFlush();
        glPopMatrix();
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
        g_view->m_nAngle += 2;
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
            g_view->m_nAngle += 2;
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

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe rasterises in the drawing thread: on a shared machine its worker threads would make
    // the comparison depend on scheduling rather than on the work each side asks for.
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::fprintf(stderr, "view_bench: no X display (run it under scripts/with-xvfb.sh)\n");
        return 1;
    }
    int status = 1;
    {
        zentra::view::ViewEnvironment environment = zentra::view::ViewEnvironment::System();
        environment.pixelFormatIndex = [] { return -1; };
        environment.drawBufferSetting = [] { return -1; };
        CModel model;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "view_bench", wxPoint(0, 0));
        frame->SetClientSize(kWidth, kHeight);
        g_view = new C3DModelView(environment);
        g_view->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
        g_view->SetDocumentModel(&model);
        g_view->SetAnimate(0);
        g_view->m_bDrawTest = 0;
        g_view->StopAnimationTimer();
        g_view->OnInitialUpdate();
        frame->Show();
        const bool shown = zentra::view::WaitUntilViewable(*g_view);
        zentra::view::DrawFrameNow(*g_view);
        auto formats = zentra::platform::GlxPixelFormats::Attach(wxGetX11Display(), DefaultScreen(wxGetX11Display()));
        const zentra::platform::GlxFormat* format = formats ? formats->Format(g_view->m_nPixelFormat) : nullptr;
        if (!shown || format == nullptr ||
            !g_plain.Open(format->fbconfigId, g_view->m_dModelView, g_view->m_dProjection)) {
            std::fprintf(stderr, "view_bench: cannot set up the view and the plain program\n");
        } else {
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
