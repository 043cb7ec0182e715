#include "benchmark/PictureCheck.h"

#include "benchmark/PictureDrawing.h"
#include "platform/DriverCallGuard.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace zentra::benchmark {
namespace {

std::string FirstWord(const std::string& text) {
    const std::size_t end = text.find(' ');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Whole milliseconds from `start` until now, rounded: the check's time.
int MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() + 0.5);
}

}  // namespace

ReferenceRasterizer ReferenceRasterizerFor(const char* galliumDriver) {
    return galliumDriver != nullptr && std::string(galliumDriver) == "softpipe" ? ReferenceRasterizer::kLlvmpipe
                                                                                : ReferenceRasterizer::kSoftpipe;
}

const char* ReferenceRasterizerName(ReferenceRasterizer which) {
    return which == ReferenceRasterizer::kSoftpipe ? "softpipe" : "llvmpipe";
}

bool SameRasterizer(const std::string& a, const std::string& b) {
    return FirstWord(a) == FirstWord(b);
}

render::FrameState OverlapViewState() {
    render::FrameState state = render::DefaultFrameState();
    render::OverlapRotation(state.camera.modelView, kOverlapViewSideways);
    return state;
}

namespace {

// The lower-left `width` x `height` of a larger surface: a frame drawn on it has that viewport and is
// read from there, so that frames of several sizes share one surface and one context (a context
// costs more than a frame).
class SurfacePart : public OffscreenSurface {
public:
    SurfacePart(OffscreenSurface& whole, int width, int height) : m_whole(whole), m_width(width), m_height(height) {}
    bool MakeCurrent() override { return m_whole.MakeCurrent(); }
    void ReleaseCurrent() override { m_whole.ReleaseCurrent(); }
    void ReadPixels(unsigned char* bottomUp) const override {
        glFinish();  // softpipe does not finish pending drawing into a pbuffer before a read
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp);
    }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    std::string Renderer() const override { return m_whole.Renderer(); }

private:
    OffscreenSurface& m_whole;
    int m_width;
    int m_height;
};

// What the reference drew for one checked frame, compared with the tested picture.
FrameCheck CompareFrame(const char* name, const wxImage& tested, const DrawnFrame& drawn, bool model) {
    FrameCheck check;
    check.name = name;
    check.model = model;
    check.tested = tested;
    check.reference = drawn.frame;
    const std::vector<PicturePart> parts = LabelPictureParts(drawn.background, drawn.scene, drawn.frame);
    check.comparison = ComparePictures(tested, drawn.frame, parts);
    if (model) {
        check.labels = LabelModelPictureObjects(parts, drawn.faces, drawn.scene);
        check.objects = CompareObjects(tested, drawn.frame, check.labels, kPictureChannelTolerance, ModelPictureObjects());
    } else {
        check.labels = LabelPictureObjects(parts, drawn.objects);
        check.objects = CompareObjects(tested, drawn.frame, check.labels);
    }
    return check;
}

// The first frame that fails, else the one that matches least.
const FrameCheck& FrameToReport(const std::vector<FrameCheck>& frames) {
    for (const FrameCheck& frame : frames) {
        if (!frame.Ok()) {
            return frame;
        }
    }
    const FrameCheck* least = &frames.front();
    for (const FrameCheck& frame : frames) {
        if (frame.comparison.MatchPercent() < least->comparison.MatchPercent()) {
            least = &frame;
        }
    }
    return *least;
}

}  // namespace

PictureCheckResult RunPictureCheck(const PictureSurfaces& surfaces, const CheckedFrame& timed,
                                   const std::string& testedRenderer) {
    const auto start = std::chrono::steady_clock::now();
    PictureCheckResult result;
    result.testedRenderer = testedRenderer;
    const auto finish = [&] {
        result.milliseconds = MillisecondsSince(start);
        return result;
    };

    // What is to be compared: the timed frame, and the overlap view drawn off screen on the driver
    // under test.
    struct Pending {
        const char* name;
        wxImage tested;
        render::FrameState state;
        unsigned angle;
        const ModelGeometry* model;
    };
    std::vector<Pending> pending;
    if (timed.picture.IsOk()) {
        pending.push_back({"timed frame", timed.picture, timed.state, timed.angle, timed.model});
    }
    std::string offscreenReason;
    if (timed.model == nullptr) {
        const std::unique_ptr<OffscreenSurface> tested = surfaces.tested(&offscreenReason);
        if (tested != nullptr) {
            if (result.testedRenderer.empty()) {
                result.testedRenderer = tested->Renderer();
            }
            const render::FrameState state = OverlapViewState();
            DrawnFrame drawn;
            if (DrawPictureFrame(*tested, kPictureCheckAngle, false, &drawn, state)) {
                pending.push_back({"overlap view", drawn.frame, state, kPictureCheckAngle, nullptr});
            } else {
                offscreenReason = "the driver under test did not draw the off-screen picture";
            }
        }
    }
    if (platform::DriverFaulted()) {
        result.reason = offscreenReason;
        return finish();  // the driver under test: the caller says so
    }
    if (pending.empty()) {
        result.reason = offscreenReason.empty() ? "the driver under test gave no picture" : offscreenReason;
        return finish();
    }

    // Whatever faults or hangs from here on is the reference's.
    const auto referenceFault = [&] {
        const bool hung = std::string(platform::DriverFaultDescription()).find("did not return") != std::string::npos;
        result.referenceFault = hung ? "hung" : "faulted";
        result.reason = std::string("the reference rasterizer (") +
                        ReferenceRasterizerName(surfaces.referenceRasterizer) + ") " + result.referenceFault;
        return finish();
    };
    // One reference surface as large as the largest frame; each frame is drawn in a part of it.
    int width = 0;
    int height = 0;
    for (const Pending& frame : pending) {
        width = std::max(width, frame.tested.GetWidth());
        height = std::max(height, frame.tested.GetHeight());
    }
    const std::unique_ptr<OffscreenSurface> reference = surfaces.reference(width, height, &result.reason);
    if (platform::DriverFaulted()) {
        return referenceFault();
    }
    if (reference == nullptr) {
        return finish();
    }
    result.referenceRenderer = reference->Renderer();
    if (SameRasterizer(result.referenceRenderer, result.testedRenderer)) {
        result.outcome = PictureCheckResult::Outcome::kSameRasterizer;
        return finish();
    }
    for (const Pending& frame : pending) {
        SurfacePart part(*reference, frame.tested.GetWidth(), frame.tested.GetHeight());
        DrawnFrame drawn;
        // The software rasterizer is the yardstick; if even it faults, the check says so.
        if (!DrawPictureFrame(part, frame.angle, true, &drawn, frame.state, frame.model)) {
            if (platform::DriverFaulted()) {
                return referenceFault();
            }
            result.frames.clear();
            result.reason = "Mesa's software rasterizer did not draw the picture";
            return finish();
        }
        result.frames.push_back(CompareFrame(frame.name, frame.tested, drawn, frame.model != nullptr));
    }
    result.reason.clear();
    const FrameCheck& reported = FrameToReport(result.frames);
    result.frameName = reported.name;
    result.comparison = reported.comparison;
    result.objects = reported.objects;
    result.tested = reported.tested;
    result.reference = reported.reference;
    result.labels = reported.labels;
    result.outcome = PictureCheckResult::Outcome::kCompared;
    return finish();
}

}  // namespace zentra::benchmark
