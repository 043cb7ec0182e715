#pragma once

#include "view/DrawingTestRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wxImage;

// What a benchmark run measured, and how it is printed and saved: the text report, the JSON
// object (keys in the README), the warning about an unused display device, the pictures.
namespace zentra::benchmark {

using view::FrameTimeSummary;

// What a run measured.
struct BenchResult {
    int seconds = 0;
    // The user's model drawn in place of the test scene (--model); none: the test scene.
    struct Model {
        std::string file;  // as given on the command line
        std::uint64_t triangles = 0;
        std::uint64_t lines = 0;  // its feature edges drawn over the faces
        int compileMs = 0;        // compiling its display lists
    };
    std::optional<Model> model;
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
    std::string pictureDifferences;  // the parts that differ beyond the noise ("scene 4.1 %"), or empty
    // kCompared: every object of the frame on its own pixels, in a fixed order.
    struct PictureObject {
        std::string name;
        long pixels = 0;
        double matchPercent = 0.0;
        bool ok = true;  // matches well enough, or too small to judge
    };
    std::vector<PictureObject> pictureObjects;
    // kCompared: each checked frame ("timed frame", "overlap view"), and the one the figures above
    // are of (the first that fails, else the one matching least).
    struct PictureFrame {
        std::string name;
        int width = 0;
        int height = 0;
        double matchPercent = 0.0;
        bool ok = true;
    };
    std::vector<PictureFrame> pictureFrames;
    std::string pictureFrame;
    std::string pictureReference;    // the software rasterizer's GL_RENDERER
    std::string pictureNote;         // kNotDrawn: why
    std::string pictureReferenceFault;  // "faulted" or "hung" when the reference rasterizer did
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
// A number with a fixed count of decimals, independent of the locale the toolkit set.
std::string Fixed(double value, int decimals);
// A JSON string of `text` (quoted, escaped).
std::string JsonString(const std::string& text);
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
// Makes the folder of --save-frames when it is not there (one level) and checks that a file can be
// made in it: done before the run, so that a run is not spent on pictures that cannot be kept.
// False, after one line on standard error with the system's reason, when either fails.
bool PrepareSaveFolder(const std::string& folder);

// Writes pictures as PNG files into `folder` (see PrepareSaveFolder), each under its name; pictures
// that were not drawn are left out. Each is written into a new file of its own and then renamed to
// its name, so that a link planted under that name is replaced, never followed. False, after a
// line on standard error, when a file cannot be written.
struct NamedPicture {
    const wxImage* image;
    const char* name;  // "picture-tested.png"
};
bool SavePictures(const std::string& folder, const std::vector<NamedPicture>& pictures);
// Writes `text` as the file `name` of `folder` in the same way (a new file, then renamed).
bool SaveTextFile(const std::string& folder, const char* name, const std::string& text);

}  // namespace zentra::benchmark
