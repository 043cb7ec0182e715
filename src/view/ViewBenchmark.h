#pragma once

#include "view/DrawingTestRules.h"

#include <optional>
#include <string>

// The command-line benchmark of the view: the drawing test's window without dialogs, frames drawn
// back to back for a number of seconds, then the drawing test's own figures and the measured frame
// times printed to standard output.
namespace zentra::view {

struct BenchOptions {
    int seconds = 10;
    int width = 800;  // client size of the view
    int height = 600;
    bool json = false;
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
};

// The warning printed when a software rasterizer draws although a PCI display device is there;
// empty when there is nothing to warn about.
std::string BenchWarning(const BenchResult& result);
// The report as lines of text, and as one JSON object (keys in the README).
std::string FormatBenchText(const BenchResult& result);
std::string FormatBenchJson(const BenchResult& result);

// Runs the benchmark with the toolkit started and prints the report. 0 on success, 1 when the view
// got no OpenGL context.
int RunViewBenchmark(const BenchOptions& options);

}  // namespace zentra::view
