#pragma once

#include "benchmark/OffscreenSurface.h"
#include "benchmark/PictureCompare.h"
#include "render/FrameState.h"

#include <wx/image.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The picture check of the benchmark: frames of the test scene at a fixed animation angle, drawn on
// the driver under test and on one of Mesa's software rasterizers, compared object by object. The
// automated form of the drawing test's "the picture looks like the sample". Two frames are checked
// (with --model only the timed frame, of the model: the overlap view is a look along the test
// scene's rows, which a model does not have):
// - the timed frame: one more frame of the run itself, on the surface the run drew on (the view's
//   window, read from its back buffer before the swap, or the framebuffer object without a
//   display), in the run's camera and size;
// - the overlap view: an off-screen frame (320x240) from a camera that looks along the rows the
//   objects stand in, so that they cover each other: depth, blending and highlights in view.
namespace zentra::benchmark {

struct ModelGeometry;  // ModelScene.h

// The cubes' angle of the compared frame (degrees): turned, so that their faces are lit at angles
// the first frame does not show.
inline constexpr unsigned kPictureCheckAngle = 40;

// The size of the overlap view's frame (softpipe needs about 4 ms a frame at this size on the
// reference machine).
inline constexpr int kPictureCheckWidth = 320;
inline constexpr int kPictureCheckHeight = 240;

// How far the overlap view's camera is turned away from looking straight along the objects' rows
// (degrees): each object then covers about half of the one behind it.
inline constexpr float kOverlapViewSideways = 15.0f;

// The overlap view's frame state: the view's default appearance, fitted to the test scene, seen
// along the objects' rows (render::OverlapRotation).
render::FrameState OverlapViewState();

// A frame of the timed run, drawn at a check angle on the surface the run drew on and read back
// before it was presented, with the state it was drawn in (the reference draws the same).
struct CheckedFrame {
    wxImage picture;  // top row first; invalid when the surface could not give it
    render::FrameState state;
    unsigned angle = kPictureCheckAngle;
    // The user's model the frame shows in place of the test scene (the reference compiles it into
    // its own context); null: the test scene.
    const ModelGeometry* model = nullptr;
};

// Which of Mesa's software rasterizers the driver under test is compared with: softpipe (a simple
// rasterizer apart from the GPU drivers and from llvmpipe, the usual software driver), or llvmpipe
// where the process's GALLIUM_DRIVER (`galliumDriver`, nullptr: not set) makes Mesa's software
// path softpipe itself. Decided from the environment before any context exists, because the
// reference's driver has to be chosen before the first thread starts (platform/EnvironmentWhile.h);
// a driver under test that still turns out to be the reference's rasterizer is not compared.
enum class ReferenceRasterizer { kLlvmpipe, kSoftpipe };
ReferenceRasterizer ReferenceRasterizerFor(const char* galliumDriver);
const char* ReferenceRasterizerName(ReferenceRasterizer which);
// Whether two GL_RENDERER strings name the same rasterizer (their first words are equal).
bool SameRasterizer(const std::string& a, const std::string& b);

// One checked frame: its pictures and how they compare.
struct FrameCheck {
    std::string name;  // "timed frame", "overlap view"
    PictureComparison comparison;
    std::vector<ObjectMatch> objects;  // each object on its own pixels
    wxImage tested;
    wxImage reference;
    std::vector<unsigned char> labels;  // the object of each reference pixel (LabelPictureObjects)
    bool model = false;                 // a frame of the user's model (its objects: ModelPictureObjects)

    // The whole frame and every object large enough to judge match well enough.
    bool Ok() const {
        if (comparison.MatchPercent() < kPictureOkPercent) {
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

struct PictureCheckResult {
    enum class Outcome {
        kCompared,        // both pictures drawn and compared
        kSameRasterizer,  // the reference would be the driver under test itself: not compared
        kNotDrawn,        // a picture could not be drawn (see reason)
    };
    Outcome outcome = Outcome::kNotDrawn;
    std::string testedRenderer;     // GL_RENDERER of the driver under test
    std::string referenceRenderer;  // ... of the software rasterizer
    // kCompared: the frames compared (the timed frame first, when the surface gave it).
    std::vector<FrameCheck> frames;
    // The frame the result speaks of: the first that fails, else the one matching least. Its
    // figures and pictures are copied here.
    std::string frameName;
    PictureComparison comparison;
    std::vector<ObjectMatch> objects;  // kCompared: each object on its own pixels
    wxImage tested;     // the pictures (top row first); invalid when not drawn
    wxImage reference;
    std::vector<unsigned char> labels;
    std::string reason;  // kNotDrawn: what failed
    // What happened to the reference rasterizer when it, not the driver under test, faulted
    // ("faulted") or hung ("hung") while it was set up or drew; empty otherwise. The driver under
    // test's figures stand then.
    std::string referenceFault;
    int milliseconds = 0;  // how long drawing and comparing took

    // Every frame compared matches well enough, as a whole and object by object.
    bool Ok() const {
        if (outcome != Outcome::kCompared || frames.empty()) {
            return false;
        }
        for (const FrameCheck& frame : frames) {
            if (!frame.Ok()) {
                return false;
            }
        }
        return true;
    }
};

// Where the check draws off screen: a surface of kPictureCheckWidth x kPictureCheckHeight on the
// driver under test, and one of a given size on the reference rasterizer. Each gives nullptr, with
// what failed in `reason`, when it cannot. The surfaces of a display (GLX pbuffers) and of EGL
// (framebuffer objects) differ only here.
struct PictureSurfaces {
    std::function<std::unique_ptr<OffscreenSurface>(std::string* reason)> tested;
    ReferenceRasterizer referenceRasterizer = ReferenceRasterizer::kSoftpipe;  // what `reference` draws on
    std::function<std::unique_ptr<OffscreenSurface>(int width, int height, std::string* reason)> reference;
};

// Draws the overlap view on the driver under test, then (that surface closed) each checked frame
// on the reference rasterizer, in steps and in id colours, and compares them object by object:
// `timed` (a frame of the run, skipped when its picture is invalid) and the overlap view (skipped
// when the driver under test gives no off-screen surface: a driver without pbuffers is still
// checked on its timed frame; and for a frame of the user's model, which is checked on its own). `testedRenderer` is the run's GL_RENDERER. Nothing is compared
// when the reference would be the rasterizer under test. Every driver call runs guarded: a driver
// that faults or hangs leaves kNotDrawn and platform::DriverFaulted() true, with referenceFault set
// when it was the reference's.
PictureCheckResult RunPictureCheck(const PictureSurfaces& surfaces, const CheckedFrame& timed,
                                   const std::string& testedRenderer);

}  // namespace zentra::benchmark
