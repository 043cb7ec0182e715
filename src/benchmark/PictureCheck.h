#pragma once

#include "benchmark/OffscreenSurface.h"
#include "benchmark/PictureCompare.h"

#include <wx/image.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The picture check of the benchmark: one frame of the test scene at a fixed animation angle,
// drawn off screen on the driver under test and on one of Mesa's software rasterizers, compared
// pixel by pixel. The automated form of the drawing test's "the picture looks like the sample".
namespace zentra::benchmark {

// The cubes' angle of the compared frame (degrees): turned, so that their faces are lit at angles
// the first frame does not show.
inline constexpr unsigned kPictureCheckAngle = 40;

// The size of the compared frame: fixed, so that the check costs the same whatever the size of the
// benchmark's window (softpipe needs about 4 ms a frame at this size on the reference machine).
inline constexpr int kPictureCheckWidth = 320;
inline constexpr int kPictureCheckHeight = 240;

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
    std::vector<ObjectMatch> objects;  // kCompared: each object on its own pixels
    // kCompared: which object each pixel of the reference belongs to (LabelPictureObjects), for
    // the difference picture.
    std::vector<unsigned char> labels;
    wxImage tested;     // the pictures (top row first); invalid when not drawn
    wxImage reference;
    std::string reason;  // kNotDrawn: what failed
    // What happened to the reference rasterizer when it, not the driver under test, faulted
    // ("faulted") or hung ("hung") while it was set up or drew; empty otherwise. The driver under
    // test's figures stand then.
    std::string referenceFault;
    int milliseconds = 0;  // how long drawing and comparing took

    // The whole frame and every object large enough to judge match well enough.
    bool Ok() const {
        if (outcome != Outcome::kCompared || comparison.MatchPercent() < kPictureOkPercent) {
            return false;
        }
        for (const ObjectMatch& object : objects) {
            if (!object.Ok()) {
                return false;
            }
        }
        return true;
    }
};

// Where the check draws: an off-screen surface of kPictureCheckWidth x kPictureCheckHeight on the
// driver under test, and one on the reference rasterizer. Each gives nullptr, with what failed in
// `reason`, when it cannot. The surfaces of a display (GLX pbuffers) and of EGL (framebuffer
// objects) differ only here.
struct PictureSurfaces {
    std::function<std::unique_ptr<OffscreenSurface>(std::string* reason)> tested;
    std::function<std::unique_ptr<OffscreenSurface>(ReferenceRasterizer which, std::string* reason)> reference;
};

// Draws the frame on the driver under test, then (that surface closed) on the reference rasterizer
// in steps, and compares the two part by part. Nothing is compared when the reference would be the
// rasterizer under test. Every driver call runs guarded: a driver that faults or hangs leaves
// kNotDrawn and platform::DriverFaulted() true, with referenceFault set when it was the
// reference's.
PictureCheckResult RunPictureCheck(const PictureSurfaces& surfaces);

}  // namespace zentra::benchmark
