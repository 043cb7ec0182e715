/*
 * Draws the same frame on the driver under test and then on a Mesa software rasterizer, and hands
 * both to the comparison. The order matters: the tested driver's renderer string decides which
 * rasterizer is opened as the reference. The outcome starts as not drawn, so an early exit only
 * has to fill in the reason. Every exit goes through one lambda that stamps the elapsed time.
 */
#include "view/PictureCheck.h"

#include "platform/DriverCallGuard.h"
#include "platform/GlxOffscreen.h"
#include "view/PictureDrawing.h"

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace zentra::view {
namespace {

using platform::GlxOffscreen;

// Cuts off the details after the rasterizer's name, so "llvmpipe (LLVM ...)" becomes "llvmpipe"; a
// text without a space is kept whole.
std::string FirstWord(const std::string& text) {
    const std::size_t end = text.find(' ');
    return end == std::string::npos ? text : text.substr(0, end);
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
        result.milliseconds = MillisecondsSince(start);
        return result;
    };

    // Declared outside the block so that the picture outlives the surface it was drawn on, which
    // is destroyed before the reference is opened.
    DrawnFrame tested;
    {
        std::unique_ptr<GlxOffscreen> surface;
        std::string renderer;
        const auto open = [&] {
            surface = display != nullptr ? GlxOffscreen::OnConnection(display, width, height)
                                         : GlxOffscreen::Open(displayName, GlxOffscreen::Driver::kSoftware, width, height);
        };
        // A call that did not complete is told apart from one that completed without giving a
        // surface, so each has its own reason.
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
                              // glGetString answers for the current context, so the surface has to
                              // be made current first; if that fails, text stays null and the
                              // renderer string ends up empty.
                              if (surface->MakeCurrent()) {
                                  text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                              }
                          }) == platform::DriverCall::kCompleted;
        // The text belongs to the driver, so it is copied while the surface still exists, and at
        // most 256 characters of it are taken.
        renderer = read && text != nullptr ? std::string(text, strnlen(text, 256)) : std::string();
        result.testedRenderer = renderer;
        if (!read || !DrawPictureFrame(*surface, kPictureCheckAngle, false, &tested)) {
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
    // Has to be set before the comparison, which first checks the two renderer strings and draws
    // nothing if they name the same rasterizer.
    result.referenceRenderer = reference->Renderer();
    CompareWithReference(*reference, &result);
    return finish();
}

}  // namespace zentra::view
