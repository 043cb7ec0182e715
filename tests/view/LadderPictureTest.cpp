// A picture of one step of the model ladder, drawn as the ladder draws it (the step compiled chunk
// by chunk into the frames' context, the camera fitted to its box, one turning frame through the
// benchmark's off-screen frames), on the display's driver and on the other software rasterizer:
// the two agree as the picture check demands of a correct driver, and a wrong picture (the step at
// another angle, or without its edges) is told apart.
#include "ViewTestSupport.h"

#include "benchmark/BenchSurface.h"
#include "benchmark/GlxPbufferSurface.h"
#include "benchmark/ModelLadder.h"
#include "benchmark/PictureCheck.h"
#include "benchmark/PictureCompare.h"
#include "geometry/MachinedParts.h"
#include "render/MeshScene.h"

#include <wx/utils.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace b = zentra::benchmark;
namespace geometry = zentra::geometry;
namespace render = zentra::render;

class LadderPictureTest : public zentra::test::ViewTest {};

// The animation turns the model 2 degrees every 50 ms: 40 degrees one second in.
constexpr std::uint32_t kFrameElapsedMs = 1000;
// 10 degrees further on.
constexpr std::uint32_t kTurnedElapsedMs = 1250;

enum class Content { kStep, kStepWithoutEdges, kNothing };

// The frame `elapsedMs` into the animation of ladder step `index`, drawn on `surface` through the
// benchmark's off-screen frames, top row first; an invalid picture when anything failed (the
// failure is reported).
wxImage DrawLadderStep(std::unique_ptr<b::OffscreenSurface> surface, int index, Content content,
                       std::uint32_t elapsedMs) {
    if (surface == nullptr) {
        ADD_FAILURE() << "no off-screen surface";
        return wxImage();
    }
    b::OffscreenFrames frames(std::move(surface), std::string(), b::PictureSurfaces{});
    if (!frames.SetUp()) {
        ADD_FAILURE() << "the frames' context was not set up";
        return wxImage();
    }
    const geometry::LadderStep step = geometry::LadderStepAt(index);
    render::MeshScene scene;
    const b::InContext inContext = [&](const std::function<void()>& work) { return frames.RunInContext(work); };
    if (content == Content::kStep) {
        // The ladder's own compilation.
        std::chrono::steady_clock::duration compiling{};
        EXPECT_EQ(b::CompileLadderStep(step, inContext, &scene, &compiling), b::StepCompile::kCompiled);
        EXPECT_GT(scene.Chunks(), 0u);
    } else {
        // The same faces with no edge lines, or no model at all, in the same fitted box.
        scene.SetBox(step.minimum, step.maximum);
        if (content == Content::kStepWithoutEdges) {
            geometry::TriangleMesh mesh;
            geometry::AppendLadderParts(step, 0, step.parts, &mesh);
            mesh.lines.clear();
            bool added = false;
            EXPECT_TRUE(inContext([&] { added = scene.AddChunk(mesh); }));
            EXPECT_TRUE(added);
        }
    }
    wxImage picture;
    const bool drawn = frames.ShowScene(&scene) && frames.DrawFrameAt(elapsedMs) && frames.ShowScene(nullptr) &&
                       inContext([&] { scene.DeleteLists(); }) && frames.FinishFrames(&picture);
    EXPECT_TRUE(drawn) << "the driver faulted while the step was drawn";
    return drawn ? picture : wxImage();
}

// The model's own pixels are judged as the picture check judges one solid object of its frame: the
// fitted assembly covers about a tenth of the frame, so a picture without its edges would still
// match on more than 96 % of the whole frame.
constexpr double kModelOkPercent = 90.0;

// The share of the model's pixels (PicturePart::kScene in `parts`) on which `tested` matches `reference`.
double ModelMatchPercent(const wxImage& tested, const wxImage& reference, const std::vector<b::PicturePart>& parts) {
    const long modelPixels = std::count(parts.begin(), parts.end(), b::PicturePart::kScene);
    const b::PictureComparison comparison = b::ComparePictures(tested, reference, parts);
    const long differing = comparison.differing[static_cast<int>(b::PicturePart::kScene)];
    return modelPixels > 0 ? 100.0 * static_cast<double>(modelPixels - differing) / static_cast<double>(modelPixels) : 0.0;
}

TEST_F(LadderPictureTest, TheFirstStepMatchesTheOtherSoftwareRasterizer) {
    // The display's driver (llvmpipe here) through a GLX pbuffer on the view's connection; softpipe
    // on its kept connection, as the picture check draws them, at the picture check's size.
    Display* display = wxGetX11Display();
    const b::PictureSurfaces surfaces =
        b::GlxPictureSurfaces(display, DisplayString(display), b::ReferenceRasterizer::kSoftpipe);
    std::string reason;
    const auto tested = [&](Content content, std::uint32_t elapsedMs) {
        return DrawLadderStep(surfaces.tested(&reason), 0, content, elapsedMs);
    };
    const auto onReference = [&](Content content) {
        std::unique_ptr<b::OffscreenSurface> surface =
            surfaces.reference(b::kPictureCheckWidth, b::kPictureCheckHeight, &reason);
        EXPECT_TRUE(surface == nullptr || surface->Renderer() == "softpipe") << surface->Renderer();
        return DrawLadderStep(std::move(surface), 0, content, kFrameElapsedMs);
    };
    const wxImage reference = onReference(Content::kStep);
    ASSERT_TRUE(reference.IsOk()) << reason;
    // The model's pixels: those the step changed in the frame without it (background and triad).
    const wxImage withoutModel = onReference(Content::kNothing);
    ASSERT_TRUE(withoutModel.IsOk()) << reason;
    const std::vector<b::PicturePart> parts = b::LabelPictureParts(withoutModel, reference, reference);
    const long modelPixels = std::count(parts.begin(), parts.end(), b::PicturePart::kScene);
    EXPECT_GE(modelPixels, static_cast<long>(parts.size()) / 20) << "the fitted step hardly shows";

    const wxImage picture = tested(Content::kStep, kFrameElapsedMs);
    ASSERT_TRUE(picture.IsOk()) << reason;
    const b::PictureComparison same = b::ComparePictures(picture, reference);
    EXPECT_GE(same.MatchPercent(), b::kPictureOkPercent) << b::DescribeDifferences(same);
    EXPECT_GE(ModelMatchPercent(picture, reference, parts), kModelOkPercent);

    // Wrong pictures of the step are told apart.
    const struct {
        const char* name;
        Content content;
        std::uint32_t elapsedMs;
    } wrong[] = {
        {"the step 10 degrees further turned", Content::kStep, kTurnedElapsedMs},
        {"the step without its edges", Content::kStepWithoutEdges, kFrameElapsedMs},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.name);
        const wxImage wrongPicture = tested(w.content, w.elapsedMs);
        ASSERT_TRUE(wrongPicture.IsOk()) << reason;
        EXPECT_LT(ModelMatchPercent(wrongPicture, reference, parts), kModelOkPercent) << "a wrong picture passes";
    }
}

}  // namespace
