// Comparing two pictures of a frame: the share of matching pixels, the part each differing pixel
// belongs to, and the words the benchmark prints for them.
#include "view/PictureCheck.h"
#include "view/PictureCompare.h"

#include <gtest/gtest.h>

namespace v = zentra::view;

namespace {

wxImage Plain(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    return image;
}

TEST(PictureCompare, CountsPixelsWithinTheToleranceAsMatching) {
    const wxImage reference = Plain(10, 10, 100, 100, 100);
    const struct {
        const char* name;
        int dr, dg, db;  // change of pixel (3, 4) of the tested picture
        long matching;
    } cases[] = {
        {"identical", 0, 0, 0, 100},
        {"off by the tolerance", v::kPictureChannelTolerance, -v::kPictureChannelTolerance, 0, 100},
        {"one channel one step further", 0, 0, v::kPictureChannelTolerance + 1, 99},
        {"red far off", -100, 0, 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage tested = reference.Copy();
        tested.SetRGB(3, 4, 100 + c.dr, 100 + c.dg, 100 + c.db);
        const v::PictureComparison result = v::ComparePictures(tested, reference);
        EXPECT_EQ(result.pixels, 100);
        EXPECT_EQ(result.matching, c.matching);
        EXPECT_EQ(result.differing[0], 100 - c.matching);  // unlabelled: background
        EXPECT_DOUBLE_EQ(result.MatchPercent(), static_cast<double>(c.matching));
    }
    // Pictures of different sizes match nowhere; no pixels at all is 0 %.
    const v::PictureComparison other = v::ComparePictures(Plain(10, 9, 100, 100, 100), reference);
    EXPECT_EQ(other.matching, 0);
    EXPECT_EQ(other.differing[0], 100);
    EXPECT_EQ(v::ComparePictures(reference, wxImage()).MatchPercent(), 0.0);
}

TEST(PictureCompare, LabelsEachPixelByTheDrawingStepThatChangedItAndCountsDifferencesByPart) {
    // 4 x 1 pixels: background only, scene, triad over background, triad over scene.
    wxImage background = Plain(4, 1, 200, 200, 230);
    wxImage scene = background.Copy();
    scene.SetRGB(1, 0, 10, 120, 10);
    scene.SetRGB(3, 0, 10, 120, 10);
    wxImage frame = scene.Copy();
    frame.SetRGB(2, 0, 255, 0, 0);
    frame.SetRGB(3, 0, 0, 0, 255);
    const std::vector<v::PicturePart> parts = v::LabelPictureParts(background, scene, frame);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], v::PicturePart::kBackground);
    EXPECT_EQ(parts[1], v::PicturePart::kScene);
    EXPECT_EQ(parts[2], v::PicturePart::kTriad);
    EXPECT_EQ(parts[3], v::PicturePart::kTriad);
    EXPECT_TRUE(v::LabelPictureParts(background, scene, Plain(3, 1, 0, 0, 0)).empty());

    // The scene's pixel missing in the tested picture, and the background one off.
    wxImage tested = frame.Copy();
    tested.SetRGB(1, 0, 200, 200, 230);
    tested.SetRGB(0, 0, 0, 0, 0);
    const v::PictureComparison result = v::ComparePictures(tested, frame, parts);
    EXPECT_EQ(result.matching, 2);
    EXPECT_EQ(result.differing[static_cast<int>(v::PicturePart::kBackground)], 1);
    EXPECT_EQ(result.differing[static_cast<int>(v::PicturePart::kScene)], 1);
    EXPECT_EQ(result.differing[static_cast<int>(v::PicturePart::kTriad)], 0);
}

TEST(PictureCompare, NamesTheDifferingPartsMostFirst) {
    const struct {
        long background, scene, triad;
        const char* text;
    } cases[] = {
        {0, 0, 0, ""},
        {0, 41, 0, "scene 4.1 %"},
        {3, 41, 2, "scene 4.1 %, background 0.3 %, triad 0.2 %"},
        {5, 0, 5, "background 0.5 %, triad 0.5 %"},
    };
    for (const auto& c : cases) {
        v::PictureComparison comparison;
        comparison.pixels = 1000;
        comparison.differing[0] = c.background;
        comparison.differing[1] = c.scene;
        comparison.differing[2] = c.triad;
        comparison.matching = 1000 - c.background - c.scene - c.triad;
        EXPECT_EQ(v::DescribeDifferences(comparison), c.text);
    }
}

TEST(PictureCheck, EachDriverIsComparedWithAnotherRasterizer) {
    EXPECT_EQ(v::ReferenceRasterizerFor("llvmpipe (LLVM 15.0.6, 256 bits)"), v::ReferenceRasterizer::kSoftpipe);
    EXPECT_EQ(v::ReferenceRasterizerFor("softpipe"), v::ReferenceRasterizer::kLlvmpipe);
    EXPECT_EQ(v::ReferenceRasterizerFor("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"),
              v::ReferenceRasterizer::kLlvmpipe);
    EXPECT_EQ(v::ReferenceRasterizerFor(""), v::ReferenceRasterizer::kLlvmpipe);
    EXPECT_TRUE(v::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 14.0.6, 128 bits)"));
    EXPECT_FALSE(v::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe"));
}

}  // namespace
