#include "view/ViewBenchmark.h"

#include "platform/DriverCallGuard.h"
#include "platform/PciDisplayDevices.h"
#include "view/C3DModelView.h"
#include "view/CModel.h"
#include "view/ViewRules.h"
#include "view/ViewSnapshot.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <GL/gl.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

namespace zentra::view {
namespace {

// A number with a fixed count of decimals, independent of the locale the toolkit set.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

std::string BenchWarning(const BenchResult& result) {
    if (!result.softwareRasterizer || result.pciDisplayDevices == 0) {
        return std::string();
    }
    std::string text = "warning: OpenGL is drawn by a software rasterizer (" + result.renderer +
                       ") although a PCI display device is present";
    if (!result.pciDisplayName.empty()) {
        text += " (" + result.pciDisplayName + ")";
    }
    return text + "; its driver is not in use";
}

std::string FormatBenchText(const BenchResult& r) {
    std::string text;
    if (r.firstFrameMs > 0) {
        text += "first frame: " + std::to_string(r.firstFrameMs) + " ms\n";
        text += "drawing test result: " + Fixed(ResultSecondsPerFrame(r.firstFrameMs), 3) + " spf, " +
                std::to_string(ResultFramesPerSecond(r.firstFrameMs)) + " fps\n";
    } else {
        text += "first frame: none drawn\n";
    }
    text += "steady state: " + std::to_string(r.steady.frames) + " frames in " + std::to_string(r.seconds) +
            " s at " + std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
    text += "frame time (ms): mean " + Fixed(r.steady.meanMs, 3) + ", median " + Fixed(r.steady.medianMs, 3) +
            ", p95 " + Fixed(r.steady.p95Ms, 3) + ", p99 " + Fixed(r.steady.p99Ms, 3) + "\n";
    text += "fps (from mean): " + Fixed(r.steady.fpsFromMean, 1) + "\n";
    text += "renderer: " + r.renderer + "\n";
    text += std::string("software rasterizer: ") + (r.softwareRasterizer ? "yes" : "no") + "\n";
    const std::string warning = BenchWarning(r);
    if (!warning.empty()) {
        text += warning + "\n";
    }
    return text;
}

std::string FormatBenchJson(const BenchResult& r) {
    const bool drawn = r.firstFrameMs > 0;
    const std::string warning = BenchWarning(r);
    std::string json = "{";
    json += "\"first_frame_ms\":" + (drawn ? std::to_string(r.firstFrameMs) : std::string("null"));
    json += ",\"spf\":" + (drawn ? Fixed(ResultSecondsPerFrame(r.firstFrameMs), 3) : std::string("null"));
    json += ",\"fps\":" + (drawn ? std::to_string(ResultFramesPerSecond(r.firstFrameMs)) : std::string("null"));
    json += ",\"seconds\":" + std::to_string(r.seconds);
    json += ",\"width\":" + std::to_string(r.width);
    json += ",\"height\":" + std::to_string(r.height);
    json += ",\"frames\":" + std::to_string(r.steady.frames);
    json += ",\"mean_ms\":" + Fixed(r.steady.meanMs, 3);
    json += ",\"median_ms\":" + Fixed(r.steady.medianMs, 3);
    json += ",\"p95_ms\":" + Fixed(r.steady.p95Ms, 3);
    json += ",\"p99_ms\":" + Fixed(r.steady.p99Ms, 3);
    json += ",\"fps_from_mean\":" + Fixed(r.steady.fpsFromMean, 1);
    json += ",\"renderer\":" + JsonString(r.renderer);
    json += std::string(",\"software_rasterizer\":") + (r.softwareRasterizer ? "true" : "false");
    json += ",\"pci_display_devices\":" + std::to_string(r.pciDisplayDevices);
    json += ",\"warning\":" + (warning.empty() ? std::string("null") : JsonString(warning));
    return json + "}\n";
}

BenchWindow::BenchWindow(const ViewEnvironment& environment, int width, int height)
    : m_model(std::make_unique<CModel>()) {
    m_frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Zentra 動作チェックツール - ベンチマーク"), wxPoint(0, 0));
    m_frame->SetClientSize(width, height);
    m_view = new C3DModelView(environment);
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
    m_view->m_bDrawTest = 0;
    m_view->OnInitialUpdate();
}

BenchWindow::~BenchWindow() {
    m_view->SetDocumentModel(nullptr);
    m_frame->Destroy();
    wxTheApp->Yield(true);
}

bool BenchWindow::Show() {
    m_frame->Show();
    return WaitUntilViewable(*m_view);
}

void BenchWindow::DrawFrameAt(std::uint32_t elapsedMs) {
    m_view->m_nAngle = AnimationAngle(m_view->m_nAngleBase, elapsedMs, m_view->m_nTimerInterval);
    m_view->SetRebuildLists(1);
    DrawFrameNow(*m_view);
}

int RunViewBenchmark(const BenchOptions& options) {
    ViewEnvironment environment = ViewEnvironment::System();
    // No message boxes in this mode: a warning of the view goes to standard error.
    environment.showWarning = [](const char* text) { std::fprintf(stderr, "%s\n", text); };

    BenchWindow window(environment, options.width, options.height);
    if (!window.Created()) {
        std::fprintf(stderr, "the view window could not be created\n");
        return 1;
    }
    C3DModelView* v = &window.View();
    const bool viewable = window.Show();
    if (viewable && platform::DriverFaulted()) {
        std::fprintf(stderr, "%s while the view set up its context; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    if (!viewable || v->m_hGLRC == nullptr) {
        std::fprintf(stderr, "the view got no OpenGL context\n");
        return 1;
    }

    BenchResult result;
    result.seconds = options.seconds;
    result.width = options.width;
    result.height = options.height;
    v->MakeCurrent(true);
    const char* renderer = nullptr;
    platform::GuardDriverCall([&] { renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER)); });
    result.renderer = renderer != nullptr ? renderer : "???";
    result.softwareRasterizer = ClassifyRenderer(renderer) == ICD_GENERIC;
    if (const auto devices = platform::ReadPciDisplayDevices("")) {
        result.pciDisplayDevices = static_cast<int>(devices->size());
        if (!devices->empty()) {
            result.pciDisplayName = platform::LookupPciDeviceName(devices->front().vendorId, devices->front().deviceId);
        }
    }

    using Clock = std::chrono::steady_clock;
    const std::uint32_t start = environment.clock();
    const std::uint32_t length = static_cast<std::uint32_t>(options.seconds) * 1000u;
    std::vector<double> times;
    bool first = v->m_nFrameTime == -1;  // the window's first paint may already have drawn it
    for (;;) {
        const std::uint32_t elapsed = environment.clock() - start;
        if (elapsed >= length) {
            break;
        }
        const Clock::time_point t0 = Clock::now();
        window.DrawFrameAt(elapsed);
        const Clock::time_point t1 = Clock::now();
        if (platform::DriverFaulted()) {
            break;  // that frame was not drawn, and no later one will be
        }
        if (!first) {
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        first = false;
        wxTheApp->Yield(true);
    }
    result.firstFrameMs = v->m_nFrameTime;
    result.steady = SummarizeFrameTimes(std::move(times));
    if (platform::DriverFaulted()) {
        // Figures of a run the driver broke off would describe frames that were never drawn.
        std::fprintf(stderr, "%s during the run; no figures\n", platform::DriverFaultDescription());
        return 1;
    }

    const std::string report = options.json ? FormatBenchJson(result) : FormatBenchText(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zentra::view
