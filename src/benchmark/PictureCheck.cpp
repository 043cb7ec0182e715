#include "benchmark/PictureCheck.h"

#include "benchmark/PictureDrawing.h"
#include "platform/DriverCallGuard.h"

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

ReferenceRasterizer ReferenceRasterizerFor(const std::string& testedRenderer) {
    return FirstWord(testedRenderer) == "llvmpipe" ? ReferenceRasterizer::kSoftpipe : ReferenceRasterizer::kLlvmpipe;
}

bool SameRasterizer(const std::string& a, const std::string& b) {
    return FirstWord(a) == FirstWord(b);
}

PictureCheckResult RunPictureCheck(const PictureSurfaces& surfaces) {
    const auto start = std::chrono::steady_clock::now();
    PictureCheckResult result;
    const auto finish = [&] {
        result.milliseconds = MillisecondsSince(start);
        return result;
    };

    {
        const std::unique_ptr<OffscreenSurface> tested = surfaces.tested(&result.reason);
        if (tested == nullptr) {
            return finish();
        }
        result.testedRenderer = tested->Renderer();
        DrawnFrame drawn;
        if (!DrawPictureFrame(*tested, kPictureCheckAngle, false, &drawn)) {
            result.reason = "the driver under test did not draw the off-screen picture";
            return finish();
        }
        result.tested = drawn.frame;
    }

    if (platform::DriverFaulted()) {
        return finish();  // the driver under test: the caller says so
    }
    const ReferenceRasterizer which = ReferenceRasterizerFor(result.testedRenderer);
    // Whatever faults or hangs from here on is the reference's.
    const auto referenceFault = [&] {
        const bool hung = std::string(platform::DriverFaultDescription()).find("did not return") != std::string::npos;
        result.referenceFault = hung ? "hung" : "faulted";
        result.reason = std::string("the reference rasterizer (") +
                        (which == ReferenceRasterizer::kSoftpipe ? "softpipe" : "llvmpipe") + ") " +
                        result.referenceFault;
        return finish();
    };
    const std::unique_ptr<OffscreenSurface> reference = surfaces.reference(which, &result.reason);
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
    DrawnFrame drawn;
    // The software rasterizer is the yardstick; if even it faults, the check says so.
    if (!DrawPictureFrame(*reference, kPictureCheckAngle, true, &drawn)) {
        if (platform::DriverFaulted()) {
            return referenceFault();
        }
        result.reason = "Mesa's software rasterizer did not draw the picture";
        return finish();
    }
    result.reference = drawn.frame;
    const std::vector<PicturePart> parts = LabelPictureParts(drawn.background, drawn.scene, drawn.frame);
    result.comparison = ComparePictures(result.tested, result.reference, parts);
    result.labels = LabelPictureObjects(parts, drawn.objects);
    result.objects = CompareObjects(result.tested, result.reference, result.labels);
    result.outcome = PictureCheckResult::Outcome::kCompared;
    return finish();
}

}  // namespace zentra::benchmark
