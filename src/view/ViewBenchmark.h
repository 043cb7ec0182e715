#pragma once

#include "view/C3DModelView.h"
#include "view/DrawingTestRules.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CModel;
class wxFrame;
class wxImage;

// The command-line benchmark of the view: the drawing test's window without dialogs, frames drawn
// back to back for a number of seconds, then the drawing test's own figures and the measured frame
// times printed to standard output.
namespace zentra::view {

struct BenchOptions {
    int seconds = 10;
    int width = 800;  // client size of the view
    int height = 600;
    bool json = false;
    std::string saveFramesDir;  // --save-frames: where the picture check's two pictures go; empty: nowhere
};

// Limits of the options (inclusive).
inline constexpr int kBenchMaxSeconds = 3600;
inline constexpr int kBenchMinSize = 16;
inline constexpr int kBenchMaxSize = 8192;

// What a run measured.
struct BenchResult {
    int seconds = 0;
    int width = 0;
    int height = 0;
    int firstFrameMs = -1;       // the view's first frame as the drawing test measures it; -1: none
    FrameTimeSummary steady;     // every frame after the first
    std::string renderer;        // GL_RENDERER of the view's context
    bool softwareRasterizer = false;
    int pciDisplayDevices = 0;   // display controllers on the PCI bus
    std::string pciDisplayName;  // the first one's name, when there is one
    // The picture check (see PictureCheck.h): what happened and the share of matching pixels.
    enum class Picture { kNotRun, kCompared, kSameRasterizer, kNotDrawn };
    Picture picture = Picture::kNotRun;
    double pictureMatchPercent = 0.0;
    bool pictureOk = false;
    std::string pictureDifferences;  // where the pictures differ ("scene 4.1 %"), empty when nowhere
    std::string pictureReference;    // the software rasterizer's GL_RENDERER
    std::string pictureNote;         // kNotDrawn: why
    int pictureMs = 0;               // the check's time
    // Set when the frames were drawn off screen through EGL without a display: the EGL device or
    // platform drawn on ("surfaceless", a node). Empty for the window on a display.
    std::string eglDevice;
    // Whether the frames were shown: on a display, yes; off screen through EGL, each frame ends with
    // glFinish instead of a swap.
    bool Presented() const { return eglDevice.empty(); }
};

struct PictureCheckResult;

// The warning printed when a software rasterizer draws although a PCI display device is there;
// empty when there is nothing to warn about.
std::string BenchWarning(const BenchResult& result);
// A driver's string as the report shows it: cut at the probe's limit, valid UTF-8; "???" for none.
std::string DriverText(const char* text);
// The report as lines of text, and as one JSON object (keys in the README).
std::string FormatBenchText(const BenchResult& result);
std::string FormatBenchJson(const BenchResult& result);

// Takes the count of PCI display devices and the first one's name into the result (for the
// warning about an unused device).
void TakePciDisplayDevices(BenchResult* result);
// Takes the picture check's outcome into the result.
void TakePictureCheck(const PictureCheckResult& check, BenchResult* result);
// Writes pictures as PNG files into `folder` (made when it is not there), each under its name;
// pictures that were not drawn are left out. False, after a line on standard error, when the
// folder cannot be made or a file not written.
struct NamedPicture {
    const wxImage* image;
    const char* name;  // "picture-tested.png"
};
bool SavePictures(const std::string& folder, const std::vector<NamedPicture>& pictures);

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

private:
    std::unique_ptr<CModel> m_model;
    wxFrame* m_frame = nullptr;
    C3DModelView* m_view = nullptr;
    bool m_created = false;
};

// Runs the benchmark with the toolkit started and prints the report. 0 on success, 1 when the view
// got no OpenGL context.
int RunViewBenchmark(const BenchOptions& options);

}  // namespace zentra::view
