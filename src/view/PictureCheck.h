#pragma once

#include "view/PictureCompare.h"
#include "view/PictureDrawing.h"

#include <wx/image.h>

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;  // Xlib's connection (its header defines macros like None)

// The picture check of the benchmark: one frame of the test scene at a fixed animation angle,
// drawn off screen on the driver under test and on one of Mesa's software rasterizers, compared
// pixel by pixel. The automated form of the drawing test's "the picture looks like the sample".
namespace zentra::view {

// The cubes' angle of the compared frame (degrees): turned, so that their faces are lit at angles
// the first frame does not show.
inline constexpr unsigned kPictureCheckAngle = 40;

// Which of Mesa's software rasterizers a driver is compared with: softpipe for llvmpipe (an
// independent rasterizer, not the same one twice), llvmpipe for every other driver.
enum class ReferenceRasterizer { kLlvmpipe, kSoftpipe };
ReferenceRasterizer ReferenceRasterizerFor(const std::string& testedRenderer);
// Whether two GL_RENDERER strings name the same rasterizer (their first words are equal).
bool SameRasterizer(const std::string& a, const std::string& b);

struct PictureCheckResult {
    enum class Outcome {
        kCompared,        // both pictures drawn and compared
        kSameRasterizer,  // the reference would be the driver under test itself: not compared
        kNotDrawn,        // a picture could not be drawn (see reason)
    };
    Outcome outcome = Outcome::kNotDrawn;
    std::string testedRenderer;     // GL_RENDERER of the off-screen context on the driver under test
    std::string referenceRenderer;  // ... on the software rasterizer
    PictureComparison comparison;
    wxImage tested;     // the pictures (top row first); invalid when not drawn
    wxImage reference;
    std::string reason;  // kNotDrawn: what failed
    int milliseconds = 0;  // how long drawing and comparing took

    bool Ok() const { return outcome == Outcome::kCompared && comparison.MatchPercent() >= kPictureOkPercent; }
};

// The size of the compared frame: fixed, so that the check costs the same whatever the size of the
// benchmark's window (softpipe needs about 4 ms a frame at this size on the reference machine).
inline constexpr int kPictureCheckWidth = 320;
inline constexpr int kPictureCheckHeight = 240;

// Whole milliseconds from `start` until now, rounded: the check's time.
inline int MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() + 0.5);
}

// The check's second half, on the software rasterizer's surface (result->referenceRenderer read):
// nothing compared when it is the rasterizer under test, else its frame drawn in steps and compared
// with result->tested part by part. The outcome, or the reason it could not draw, goes to `result`.
template <typename Surface>
void CompareWithReference(Surface& reference, PictureCheckResult* result) {
    if (SameRasterizer(result->referenceRenderer, result->testedRenderer)) {
        result->outcome = PictureCheckResult::Outcome::kSameRasterizer;
        return;
    }
    DrawnFrame drawn;
    // The software rasterizer is the yardstick; if even it faults, the check says so.
    if (!DrawPictureFrame(reference, kPictureCheckAngle, true, &drawn)) {
        result->reason = "Mesa's software rasterizer did not draw the picture";
        return;
    }
    result->reference = drawn.frame;
    const std::vector<PicturePart> parts = LabelPictureParts(drawn.background, drawn.scene, drawn.frame);
    result->comparison = ComparePictures(result->tested, result->reference, parts);
    result->outcome = PictureCheckResult::Outcome::kCompared;
}

// Draws and compares the frame. `display` is the connection whose driver is under test (the
// view's); nullptr when the view's pixel format is one of the software rasterizer's listed after a
// hardware driver's: then a connection of that software rasterizer on `displayName` is. The
// reference gets a connection of its own. The drawing on the driver under test runs guarded: a
// driver that faults or hangs there leaves kNotDrawn and platform::DriverFaulted() true.
PictureCheckResult RunPictureCheck(Display* display, const char* displayName, int width = kPictureCheckWidth,
                                   int height = kPictureCheckHeight);

}  // namespace zentra::view
