// Comparing two pictures of a frame: the share of matching pixels, the part each differing pixel
// belongs to, and the words the benchmark prints for them.
#include "benchmark/PictureCheck.h"
#include "benchmark/PictureCompare.h"

#include <gtest/gtest.h>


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
        {"off by the tolerance", zentra::benchmark::kPictureChannelTolerance, -zentra::benchmark::kPictureChannelTolerance, 0, 100},
        {"one channel one step further", 0, 0, zentra::benchmark::kPictureChannelTolerance + 1, 99},
        {"red far off", -100, 0, 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage tested = reference.Copy();
        tested.SetRGB(3, 4, 100 + c.dr, 100 + c.dg, 100 + c.db);
        const zentra::benchmark::PictureComparison result = zentra::benchmark::ComparePictures(tested, reference);
        EXPECT_EQ(result.pixels, 100);
        EXPECT_EQ(result.matching, c.matching);
        EXPECT_EQ(result.differing[0], 100 - c.matching);  // unlabelled: background
        EXPECT_DOUBLE_EQ(result.MatchPercent(), static_cast<double>(c.matching));
    }
    // Pictures of different sizes match nowhere; no pixels at all is 0 %.
    const zentra::benchmark::PictureComparison other = zentra::benchmark::ComparePictures(Plain(10, 9, 100, 100, 100), reference);
    EXPECT_EQ(other.matching, 0);
    EXPECT_EQ(other.differing[0], 100);
    EXPECT_EQ(zentra::benchmark::ComparePictures(reference, wxImage()).MatchPercent(), 0.0);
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
    const std::vector<zentra::benchmark::PicturePart> parts = zentra::benchmark::LabelPictureParts(background, scene, frame);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], zentra::benchmark::PicturePart::kBackground);
    EXPECT_EQ(parts[1], zentra::benchmark::PicturePart::kScene);
    EXPECT_EQ(parts[2], zentra::benchmark::PicturePart::kTriad);
    EXPECT_EQ(parts[3], zentra::benchmark::PicturePart::kTriad);
    EXPECT_TRUE(zentra::benchmark::LabelPictureParts(background, scene, Plain(3, 1, 0, 0, 0)).empty());

    // The scene's pixel missing in the tested picture, and the background one off.
    wxImage tested = frame.Copy();
    tested.SetRGB(1, 0, 200, 200, 230);
    tested.SetRGB(0, 0, 0, 0, 0);
    const zentra::benchmark::PictureComparison result = zentra::benchmark::ComparePictures(tested, frame, parts);
    EXPECT_EQ(result.matching, 2);
    EXPECT_EQ(result.differing[static_cast<int>(zentra::benchmark::PicturePart::kBackground)], 1);
    EXPECT_EQ(result.differing[static_cast<int>(zentra::benchmark::PicturePart::kScene)], 1);
    EXPECT_EQ(result.differing[static_cast<int>(zentra::benchmark::PicturePart::kTriad)], 0);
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
        zentra::benchmark::PictureComparison comparison;
        comparison.pixels = 1000;
        comparison.differing[0] = c.background;
        comparison.differing[1] = c.scene;
        comparison.differing[2] = c.triad;
        comparison.matching = 1000 - c.background - c.scene - c.triad;
        EXPECT_EQ(zentra::benchmark::DescribeDifferences(comparison), c.text);
    }
}

TEST(PictureCheck, EachDriverIsComparedWithAnotherRasterizer) {
    EXPECT_EQ(zentra::benchmark::ReferenceRasterizerFor("llvmpipe (LLVM 15.0.6, 256 bits)"), zentra::benchmark::ReferenceRasterizer::kSoftpipe);
    EXPECT_EQ(zentra::benchmark::ReferenceRasterizerFor("softpipe"), zentra::benchmark::ReferenceRasterizer::kLlvmpipe);
    EXPECT_EQ(zentra::benchmark::ReferenceRasterizerFor("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"),
              zentra::benchmark::ReferenceRasterizer::kLlvmpipe);
    EXPECT_EQ(zentra::benchmark::ReferenceRasterizerFor(""), zentra::benchmark::ReferenceRasterizer::kLlvmpipe);
    EXPECT_TRUE(zentra::benchmark::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 14.0.6, 128 bits)"));
    EXPECT_FALSE(zentra::benchmark::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe"));
}

}  // namespace
