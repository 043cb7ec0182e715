/*
 * Measures how fast the view draws and reports it as text or JSON. A run opens the window, makes
 * sure that a context exists and is current, and draws frames until the time is up, keeping the
 * first frame apart from the steady ones. It then has the picture check compare the drawing with a
 * reference, and gathers everything in one BenchResult, which the two report functions only read.
 * A driver fault at any of the checked stages ends the run without a report, so the figures
 * printed come from a run that went through.
 */
#include "view/ViewBenchmark.h"

#include "check/GlProbeRecords.h"
#include "check/GraphicsDevices.h"
#include "platform/DebugOutput.h"
#include "platform/DriverCallGuard.h"
#include "platform/PciDisplayDevices.h"
#include "platform/SystemFiles.h"
#include "view/C3DModelView.h"
#include "render/CModel.h"
#include "view/PictureCheck.h"
#include "view/ViewRules.h"
#include "view/ViewSnapshot.h"
#include "view/ViewSurface.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/wfstream.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zentra::view {
namespace {

// A number with a fixed count of decimals, independent of the locale the toolkit set.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    // to_chars writes no terminating zero, so the text ends at result.ptr. The last decimal is
    // rounded: 16.6667 with 3 decimals gives "16.667".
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

// The toolkit's assertions during the benchmark: a failed one (e.g. a display without the visual
// the view asks for) would otherwise open a modal dialog that nobody answers. Written to the debug
// output only; what the failure means is found out and reported by the benchmark itself.
bool g_assertFailed = false;

// Returns instead of stopping the program, so the failed call goes on in the toolkit. The flag
// stays set and later picks the wording of the message about a missing context.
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
    // Keeps the handler that was installed before, for the destructor to put back. Copying is
    // deleted because a copy would put it back a second time, and too early.
    BenchAssertions() : m_previous(wxSetAssertHandler(&BenchAssertHandler)) {}
    ~BenchAssertions() { wxSetAssertHandler(m_previous); }
    BenchAssertions(const BenchAssertions&) = delete;
    BenchAssertions& operator=(const BenchAssertions&) = delete;

private:
    wxAssertHandler_t m_previous;
};

// What the picture check found, as the text report says it after "picture: ".
std::string PictureText(const BenchResult& r) {
    switch (r.picture) {
        case BenchResult::Picture::kNotRun:
            return std::string();
        case BenchResult::Picture::kCompared:
            if (r.pictureOk) {
                return "matches the software rasterizer on " + Fixed(r.pictureMatchPercent, 1) + " % of pixels";
            }
            return "differs from the software rasterizer: matches on " + Fixed(r.pictureMatchPercent, 1) +
                   " % of pixels; differing: " + r.pictureDifferences;
        case BenchResult::Picture::kSameRasterizer:
            return "not compared: the driver under test is itself Mesa's software rasterizer (" +
                   platform::ToDisplayText(r.pictureReference) +
                   ") and no second one is available";
        case BenchResult::Picture::kNotDrawn:
            return "not compared: " + r.pictureNote;
    }
    return std::string();
}

}  // namespace

std::string DriverText(const char* text) {
    if (text == nullptr) {
        return "???";
    }
    // strnlen stops at the limit, so a string without a terminating zero within it is not read
    // beyond. The cut may split a multi-byte character, which is why the UTF-8 repair comes after
    // it.
    return platform::ToValidUtf8(std::string_view(text, strnlen(text, check::kMaxGlStringBytes)));
}

std::string BenchWarning(const BenchResult& result) {
    if (!check::DisplayDeviceUnused(result.softwareRasterizer, static_cast<std::size_t>(result.pciDisplayDevices))) {
        return std::string();
    }
    std::string text = "warning: OpenGL is drawn by a software rasterizer (" + platform::ToDisplayText(result.renderer) +
                       ") although a PCI display device is present";
    if (!result.pciDisplayName.empty()) {
        text += " (" + platform::ToDisplayText(result.pciDisplayName) + ")";
    }
    return text + "; its driver is not in use";
}

std::string FormatBenchText(const BenchResult& r) {
    std::string text;
    // Besides -1 for no frame, a time of 0 ms counts as none, so the helpers that turn
    // milliseconds into seconds and rates get positive values only.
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
    // The driver's and the system's strings on rows of their own, without control characters.
    text += "renderer: " + platform::ToDisplayText(r.renderer) + "\n";
    text += std::string("software rasterizer: ") + (r.softwareRasterizer ? "yes" : "no") + "\n";
    const std::string warning = BenchWarning(r);
    if (!warning.empty()) {
        text += warning + "\n";
    }
    if (r.picture != BenchResult::Picture::kNotRun) {
        text += "picture: " + PictureText(r) + "\n";
    }
    if (r.picture == BenchResult::Picture::kCompared) {
        text += "picture reference: " + platform::ToDisplayText(r.pictureReference) + ", drawn and compared in " +
                std::to_string(r.pictureMs) + " ms\n";
    }
    if (!r.Presented()) {
        text += "presented: no (no display: drawn off screen through EGL on " + platform::ToDisplayText(r.eglDevice) +
                "; each frame ends with glFinish instead of a swap)\n";
    }
    return text;
}

// Writes the same keys in the same order for any result; a value that does not apply is null, not
// left out, so a reader need not test for missing keys. The object is one line ended by a newline,
// since JsonString escapes line breaks inside strings.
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
    const bool compared = r.picture == BenchResult::Picture::kCompared;
    json += ",\"picture_match_percent\":" + (compared ? Fixed(r.pictureMatchPercent, 1) : std::string("null"));
    json += std::string(",\"picture_ok\":") + (compared ? (r.pictureOk ? "true" : "false") : "null");
    // An empty string means compared and no difference found; null means that nothing was
    // compared.
    json += ",\"picture_differences\":" + (compared ? JsonString(r.pictureDifferences) : std::string("null"));
    json += ",\"picture_reference\":" + (r.pictureReference.empty() ? std::string("null") : JsonString(r.pictureReference));
    // The two outcomes with a reason but no figures share this key and reuse the sentence of the
    // text report.
    const bool noted = r.picture == BenchResult::Picture::kSameRasterizer || r.picture == BenchResult::Picture::kNotDrawn;
    json += ",\"picture_note\":" + (noted ? JsonString(PictureText(r)) : std::string("null"));
    json += ",\"picture_check_ms\":" + (r.picture == BenchResult::Picture::kNotRun ? std::string("null") : std::to_string(r.pictureMs));
    json += std::string(",\"presented\":") + (r.Presented() ? "true" : "false");
    json += ",\"egl_device\":" + (r.Presented() ? std::string("null") : JsonString(r.eglDevice));
    return json + "}\n";
}

void TakePciDisplayDevices(BenchResult* result) {
    // When the read gives no list, the count stays at its default 0 and the name empty, the same
    // as on a machine without PCI display controllers.
    if (const auto devices = platform::ReadPciDisplayDevices("")) {
        result->pciDisplayDevices = static_cast<int>(devices->size());
        if (!devices->empty()) {
            result->pciDisplayName = platform::LookupPciDeviceName(devices->front().vendorId, devices->front().deviceId);
        }
    }
}

void TakePictureCheck(const PictureCheckResult& check, BenchResult* result) {
    result->pictureMs = check.milliseconds;
    // The time and the reference are taken for all outcomes, not just a comparison: the sentence
    // for kSameRasterizer names the reference. An empty one stays empty, which the JSON report
    // turns into null.
    result->pictureReference = check.referenceRenderer.empty() ? std::string() : DriverText(check.referenceRenderer.c_str());
    switch (check.outcome) {
        case PictureCheckResult::Outcome::kCompared:
            result->picture = BenchResult::Picture::kCompared;
            result->pictureMatchPercent = check.comparison.MatchPercent();
            result->pictureOk = check.Ok();
            result->pictureDifferences = DescribeDifferences(check.comparison);
            break;
        case PictureCheckResult::Outcome::kSameRasterizer:
            result->picture = BenchResult::Picture::kSameRasterizer;
            break;
        case PictureCheckResult::Outcome::kNotDrawn:
            result->picture = BenchResult::Picture::kNotDrawn;
            result->pictureNote = check.reason;
            break;
    }
}

bool SavePictures(const std::string& folder, const std::vector<NamedPicture>& pictures) {
    // The toolkit needs a handler to write PNG and takes ownership of the one added; the lookup
    // keeps a second call from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler());
    }
    // Makes only the last part of the path, so its parent must exist. EEXIST also covers a plain
    // file of that name; opening a picture below it then fails and is reported there.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    for (const NamedPicture& p : pictures) {
        if (p.image == nullptr || !p.image->IsOk()) {
            continue;
        }
        // Opened by its bytes: a folder name need not be UTF-8, which the toolkit's file names are.
        const std::string path = folder + "/" + p.name;
        FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file != nullptr;
        if (written) {
            wxLogNull quiet;  // the toolkit's own message box about a failed write
            wxFFileOutputStream out(file);  // closes the file
            // Close is part of the test because buffered bytes may reach the disk only then: a
            // full disk can show up here after SaveFile has succeeded.
            written = p.image->SaveFile(out, wxBITMAP_TYPE_PNG) && out.Close();
        }
        // The first failure ends the loop; pictures written before it stay in the folder.
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The order matters: the view's window must exist before the model is set, and OnInitialUpdate
// comes last, when model, timer and drawing-test flag are in place. If Create fails, the rest is
// skipped and Created() tells the caller, who must ask before using the view.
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
    // Destroy may delete the frame later than this call, while m_model goes as soon as this body
    // has ended. The view therefore lets go of the model first. Yield then handles the events
    // still waiting; its argument makes a nested call return quietly.
    m_view->SetDocumentModel(nullptr);
    m_frame->Destroy();
    wxTheApp->Yield(true);
}

bool BenchWindow::Show() {
    m_frame->Show();
    return WaitUntilViewable(*m_view);
}

void BenchWindow::DrawFrameAt(std::uint32_t elapsedMs) {
    // The angle comes from the time passed, not from a count of frames, so a slow driver shows
    // larger steps. It must be set before the draw, which compiles the lists anew because of the
    // flag.
    m_view->m_nAngle = AnimationAngle(m_view->m_nAngleBase, elapsedMs, m_view->m_nTimerInterval);
    m_view->SetRebuildLists(1);
    DrawFrameNow(*m_view);
}

// Goes from window to context to frames to picture check, and returns 1 with a line on standard
// error at the first stage that fails. The report is printed only at the end, so standard output
// stays empty after such a failure.
int RunViewBenchmark(const BenchOptions& options) {
    ViewEnvironment environment = ViewEnvironment::System();
    // No message boxes in this mode: a warning of the view goes to standard error.
    environment.showWarning = [](const char* text) { std::fprintf(stderr, "%s\n", text); };

    // Declared before the window and so destroyed after it: assertions raised while the window is
    // torn down still reach the quiet handler.
    const BenchAssertions assertions;
    BenchWindow window(environment, options.width, options.height);
    if (!window.Created()) {
        std::fprintf(stderr, "the view window could not be created\n");
        return 1;
    }
    C3DModelView* v = &window.View();
    // A driver fault is passed over here and in the next test, because it gets its own message
    // with a description once the window has been shown.
    if (v->m_hGLRC == nullptr && !platform::DriverFaulted()) {
        // Before the window is shown: nothing is drawn without a context.
        std::fprintf(stderr, "the view got no OpenGL context (%s); no figures\n",
                     g_assertFailed ? "the display offers no usable visual" : "the graphics driver gave none");
        return 1;
    }
    if (v->m_hGLRC != nullptr && !platform::DriverFaulted() &&
        (!v->m_pDC->Target()->MakeCurrent() || glXGetCurrentContext() != v->m_hGLRC)) {
        // Frames would swap buffers of a window without a current context, which the X server
        // answers with an error that ends the program with the toolkit's own text.
        std::fprintf(stderr, "the graphics driver did not make the view's OpenGL context current; no figures\n");
        return 1;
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

    BenchResult result;
    result.seconds = options.seconds;
    result.width = options.width;
    result.height = options.height;
    v->MakeCurrent(true);
    const char* renderer = nullptr;
    platform::GuardDriverCall([&] { renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER)); });
    result.renderer = DriverText(renderer);
    result.softwareRasterizer = ClassifyRenderer(renderer) == ICD_GENERIC;
    TakePciDisplayDevices(&result);

    using Clock = std::chrono::steady_clock;
    // Unsigned 32-bit subtraction keeps elapsed right when the clock wraps: from 4294967290 to 4
    // is 10 ms. The longest run the options allow, 3600 s, is 3600000 ms and fits easily.
    const std::uint32_t start = environment.clock();
    const std::uint32_t length = static_cast<std::uint32_t>(options.seconds) * 1000u;
    std::vector<double> times;
    // The first frame is left out of the steady times, as it has its own figure. If the first
    // paint has already drawn it, the loop's first frame counts as a steady one.
    bool first = v->m_nFrameTime == -1;  // the window's first paint may already have drawn it
    for (;;) {
        // The time is tested before a frame starts, so the last one may end a little after the
        // limit.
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
        // Outside the two clock readings, so handling the window's events does not add to a
        // frame's time.
        wxTheApp->Yield(true);
    }
    result.firstFrameMs = v->m_nFrameTime;
    result.steady = SummarizeFrameTimes(std::move(times));
    if (platform::DriverFaulted()) {
        // Figures of a run the driver broke off would describe frames that were never drawn.
        std::fprintf(stderr, "%s during the run; no figures\n", platform::DriverFaultDescription());
        return 1;
    }

    // The picture check, off screen, on the view's connection (unless the view draws through the
    // software rasterizer's connection of the pixel-format list).
    const platform::GlxFormat* format =
        v->m_pDC != nullptr && v->m_pDC->Formats() != nullptr ? v->m_pDC->Formats()->Format(v->m_nPixelFormat) : nullptr;
    Display* display = wxGetX11Display();
    const PictureCheckResult check = RunPictureCheck(
        format != nullptr && format->fromSoftwareConnection ? nullptr : display, DisplayString(display));
    if (platform::DriverFaulted()) {
        std::fprintf(stderr, "%s during the picture check; no figures\n", platform::DriverFaultDescription());
        return 1;
    }
    TakePictureCheck(check, &result);
    // A failure to save is only remembered here, so that the measured figures are still printed;
    // it shows in the exit status.
    const bool saved = options.saveFramesDir.empty() ||
                       SavePictures(options.saveFramesDir, {{&check.tested, "picture-tested.png"},
                                                            {&check.reference, "picture-reference.png"}});

    const std::string report = options.json ? FormatBenchJson(result) : FormatBenchText(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    // The flush brings out write errors, such as a closed pipe or a full disk, before success is
    // claimed. A picture that differs from the reference is a finding in the report and does not
    // change the status.
    return std::fflush(stdout) == 0 && saved ? 0 : 1;
}

}  // namespace zentra::view
