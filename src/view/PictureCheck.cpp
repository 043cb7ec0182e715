#include "view/PictureCheck.h"

#include "platform/DriverCallGuard.h"
#include "platform/GlxOffscreen.h"
#include "view/SceneFrame.h"

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace zentra::view {
namespace {

using platform::GlxOffscreen;

std::string FirstWord(const std::string& text) {
    const std::size_t end = text.find(' ');
    return end == std::string::npos ? text : text.substr(0, end);
}

wxImage ImageFromBottomUp(const std::vector<unsigned char>& bottomUp, int width, int height) {
    wxImage image(width, height, false);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.GetData() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    return image;
}

// The frame's three read-backs: after the background, after the scene, the whole frame.
struct DrawnFrame {
    wxImage background, scene, frame;
};

// Draws the frame on `surface` and reads it back (all three steps when `steps`, else only the
// whole frame), the GL calls guarded. False when the context could not be made current or the
// driver faulted.
bool DrawFrame(GlxOffscreen& surface, bool steps, DrawnFrame* out) {
    const std::size_t size = static_cast<std::size_t>(surface.Width()) * static_cast<std::size_t>(surface.Height()) * 3;
    std::vector<unsigned char> background(size), scene(size), frame(size);
    std::function<void(SceneFrameStep)> read = [&](SceneFrameStep step) {
        if (!steps && step != SceneFrameStep::kTriad) {
            return;
        }
        unsigned char* target = step == SceneFrameStep::kBackground ? background.data()
                                : step == SceneFrameStep::kScene    ? scene.data()
                                                                    : frame.data();
        surface.ReadPixels(target);
    };
    bool current = false;
    const auto draw = [&] {
        current = surface.MakeCurrent();
        if (!current) {
            return;
        }
        const GLuint base = glGenLists(4);
        SetUpSceneFrame(surface.Width(), surface.Height());
        DrawSceneFrame(base, kPictureCheckAngle, read);
        glDeleteLists(base, 4);
    };
    if (platform::GuardDriverCall(draw) != platform::DriverCall::kCompleted) {
        return false;
    }
    surface.ReleaseCurrent();
    if (!current) {
        return false;
    }
    if (steps) {
        out->background = ImageFromBottomUp(background, surface.Width(), surface.Height());
        out->scene = ImageFromBottomUp(scene, surface.Width(), surface.Height());
    }
    out->frame = ImageFromBottomUp(frame, surface.Width(), surface.Height());
    return true;
}

}  // namespace

ReferenceRasterizer ReferenceRasterizerFor(const std::string& testedRenderer) {
    return FirstWord(testedRenderer) == "llvmpipe" ? ReferenceRasterizer::kSoftpipe : ReferenceRasterizer::kLlvmpipe;
}

bool SameRasterizer(const std::string& a, const std::string& b) {
    return FirstWord(a) == FirstWord(b);
}

PictureCheckResult RunPictureCheck(Display* display, const char* displayName, int width, int height) {
    const auto start = std::chrono::steady_clock::now();
    PictureCheckResult result;
    const auto finish = [&] {
        result.milliseconds = static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() + 0.5);
        return result;
    };

    DrawnFrame tested;
    {
        std::unique_ptr<GlxOffscreen> surface;
        std::string renderer;
        const auto open = [&] {
            surface = display != nullptr ? GlxOffscreen::OnConnection(display, width, height)
                                         : GlxOffscreen::Open(displayName, GlxOffscreen::Driver::kSoftware, width, height);
        };
        if (platform::GuardDriverCall(open) != platform::DriverCall::kCompleted) {
            result.reason = "the driver under test failed while the off-screen picture was set up";
            return finish();
        }
        if (surface == nullptr) {
            result.reason = "the driver under test gives no off-screen surface";
            return finish();
        }
        const char* text = nullptr;
        const bool read = platform::GuardDriverCall([&] {
                              if (surface->MakeCurrent()) {
                                  text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                              }
                          }) == platform::DriverCall::kCompleted;
        renderer = read && text != nullptr ? std::string(text, strnlen(text, 256)) : std::string();
        result.testedRenderer = renderer;
        if (!read || !DrawFrame(*surface, false, &tested)) {
            result.reason = "the driver under test did not draw the off-screen picture";
            return finish();
        }
    }
    result.tested = tested.frame;

    const ReferenceRasterizer which = ReferenceRasterizerFor(result.testedRenderer);
    std::unique_ptr<GlxOffscreen> reference = GlxOffscreen::Open(
        displayName, which == ReferenceRasterizer::kSoftpipe ? GlxOffscreen::Driver::kSoftpipe : GlxOffscreen::Driver::kLlvmpipe,
        width, height);
    if (reference == nullptr) {
        result.reason = "Mesa's software rasterizer gives no off-screen surface";
        return finish();
    }
    result.referenceRenderer = reference->Renderer();
    if (SameRasterizer(result.referenceRenderer, result.testedRenderer)) {
        result.outcome = PictureCheckResult::Outcome::kSameRasterizer;
        return finish();
    }
    DrawnFrame drawn;
    // The software rasterizer is the yardstick; if even it faults, the check says so.
    if (!DrawFrame(*reference, true, &drawn)) {
        result.reason = "Mesa's software rasterizer did not draw the picture";
        return finish();
    }
    result.reference = drawn.frame;
    const std::vector<PicturePart> parts = LabelPictureParts(drawn.background, drawn.scene, drawn.frame);
    result.comparison = ComparePictures(result.tested, result.reference, parts);
    result.outcome = PictureCheckResult::Outcome::kCompared;
    return finish();
}

}  // namespace zentra::view
