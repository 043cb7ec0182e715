// Comparing two pictures of a frame: the share of matching pixels, the part each differing pixel
// belongs to, and the words the benchmark prints for them.
#include "benchmark/PictureCheck.h"
#include "benchmark/PictureCompare.h"

#include <gtest/gtest.h>

#include <wx/colour.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>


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

// A model's frame: its pixels are the model's edges where drawing the lines over the faces changed
// them (over a face or beside the model), else the model where the faces did; the triad's and the
// background's as the parts say. Without the read after the faces every model pixel is the model.
TEST(PictureCompare, AModelsEdgePixelsAreThoseTheLinesChanged) {
    namespace b = zentra::benchmark;
    // 5 x 1 pixels: background, a face, an edge over a face, an edge over the background, the triad.
    wxImage background = Plain(5, 1, 200, 200, 230);
    wxImage faces = background.Copy();
    faces.SetRGB(1, 0, 150, 150, 160);
    faces.SetRGB(2, 0, 150, 150, 160);
    wxImage scene = faces.Copy();
    scene.SetRGB(2, 0, 31, 31, 36);
    scene.SetRGB(3, 0, 31, 31, 36);
    wxImage frame = scene.Copy();
    frame.SetRGB(4, 0, 255, 0, 0);
    const std::vector<b::PicturePart> parts = b::LabelPictureParts(background, scene, frame);
    const std::vector<unsigned char> labels = b::LabelModelPictureObjects(parts, faces, scene);
    EXPECT_EQ(labels, (std::vector<unsigned char>{0, 2, 3, 3, 1}));
    EXPECT_EQ(b::LabelModelPictureObjects(parts, wxImage(), scene), (std::vector<unsigned char>{0, 2, 2, 2, 1}));
    ASSERT_EQ(b::ModelPictureObjects().size(), 4u);
    EXPECT_STREQ(b::ModelPictureObjects()[3].name, "model edges");
    EXPECT_TRUE(b::ModelPictureObjects()[3].thin);

    // The edges lost in the tested picture: the edge object fails, the faces stay whole.
    wxImage tested = frame.Copy();
    tested.SetRGB(2, 0, 150, 150, 160);
    tested.SetRGB(3, 0, 200, 200, 230);
    const std::vector<b::ObjectMatch> objects =
        b::CompareObjects(tested, frame, labels, b::kPictureChannelTolerance, b::ModelPictureObjects());
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[2].pixels, 1);
    EXPECT_EQ(objects[3].pixels, 2);
    EXPECT_EQ(objects[2].matching, 1);
    EXPECT_EQ(objects[3].matching, 0);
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

// The differing parts of a 320x240 frame (76,800 pixels) as the benchmark names them: only those
// beyond the noise of two correct rasterizers, most first. The counts of the first rows are those
// measured between llvmpipe and softpipe and of the driver faults the fault tests simulate.
TEST(PictureCompare, NamesThePartsThatDifferBeyondTheNoiseMostFirst) {
    const struct {
        const char* name;
        long background, scene, triad;
        const char* text;
    } cases[] = {
        {"nothing differs", 0, 0, 0, ""},
        {"llvmpipe against softpipe", 126, 215, 1, ""},
        {"softpipe against llvmpipe", 210, 130, 2, ""},
        {"each part at its noise, not beyond", 384, 384, 38, ""},
        {"the triad one pixel beyond its noise", 0, 0, 39, "triad 0.1 %"},
        {"the faces' list lost", 126, 6571, 1, "scene 8.6 %"},
        {"the points' and lines' list lost", 2, 1550, 1, "scene 2.0 %"},
        {"the triad's list lost", 126, 215, 357, "triad 0.5 %"},
        {"all three beyond, most first", 1000, 3149, 200, "scene 4.1 %, background 1.3 %, triad 0.3 %"},
        {"a tie keeps the parts' order", 500, 0, 500, "background 0.7 %, triad 0.7 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zentra::benchmark::PictureComparison comparison;
        comparison.pixels = 320 * 240;
        comparison.differing[0] = c.background;
        comparison.differing[1] = c.scene;
        comparison.differing[2] = c.triad;
        comparison.matching = comparison.pixels - c.background - c.scene - c.triad;
        EXPECT_EQ(zentra::benchmark::DescribeDifferences(comparison), c.text);
    }
    // Two pictures of one rasterizer: every differing pixel counts.
    zentra::benchmark::PictureComparison comparison;
    comparison.pixels = 1000;
    comparison.differing[0] = 3;
    comparison.differing[1] = 41;
    comparison.differing[2] = 2;
    comparison.matching = 954;
    EXPECT_EQ(zentra::benchmark::DescribeDifferences(comparison, zentra::benchmark::kNoPictureNoise),
              "scene 4.1 %, background 0.3 %, triad 0.2 %");
    EXPECT_EQ(zentra::benchmark::DescribeDifferences(comparison), "scene 4.1 %, triad 0.2 %");
}

// Objects judged on their own pixels, in a 12x12 reference: a filled square (cube A, label 4) and a
// one-pixel vertical line (the outline cube, label 10) over the background. A thin line drawn one
// pixel aside still matches, a missing one does not; the square may lose its edge by a pixel, not
// its inside.
TEST(PictureCompare, EachObjectIsJudgedOnItsOwnPixels) {
    namespace b = zentra::benchmark;
    constexpr int kSize = 12;
    constexpr unsigned char kCubeA = 4;     // 2 + render::SceneObject::kCubeA
    constexpr unsigned char kOutline = 8;   // 2 + render::SceneObject::kOutline
    std::vector<unsigned char> labels(kSize * kSize, 0);
    wxImage reference = Plain(kSize, kSize, 200, 200, 230);
    const auto put = [](wxImage& image, int x, int y, int r, int g, int bl) {
        image.SetRGB(x, y, static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(bl));
    };
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 8; ++x) {  // the square: x 2..7, y 2..7
            labels[y * kSize + x] = kCubeA;
            put(reference, x, y, 0, 60, 40);
        }
        labels[y * kSize + 10] = kOutline;  // the line: x 10, y 2..7
        put(reference, 10, y, 128, 128, 128);
    }
    const struct {
        const char* name;
        std::function<void(wxImage&)> change;
        double cube, outline;  // their match percentages
    } cases[] = {
        {"the same picture", [](wxImage&) {}, 100.0, 100.0},
        {"the line one pixel to the left",
         [&](wxImage& t) {
             for (int y = 2; y < 8; ++y) {
                 put(t, 10, y, 200, 200, 230);
                 put(t, 9, y, 128, 128, 128);
             }
         },
         100.0, 100.0},
        {"the line missing",
         [&](wxImage& t) {
             for (int y = 2; y < 8; ++y) put(t, 10, y, 200, 200, 230);
         },
         100.0, 0.0},
        {"the square one pixel narrower", [&](wxImage& t) {
             for (int y = 2; y < 8; ++y) put(t, 7, y, 200, 200, 230);
         },
         100.0, 100.0},
        {"the square's inside another colour", [&](wxImage& t) {
             for (int y = 3; y < 7; ++y) {
                 for (int x = 3; x < 7; ++x) put(t, x, y, 250, 0, 0);
             }
         },
         100.0 * 20 / 36, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage tested = reference.Copy();
        c.change(tested);
        const std::vector<b::ObjectMatch> objects = b::CompareObjects(tested, reference, labels);
        ASSERT_EQ(objects.size(), static_cast<std::size_t>(b::kPictureObjectCount));
        EXPECT_STREQ(objects[kCubeA].name, "cube A");
        EXPECT_STREQ(objects[kOutline].name, "outline cube");
        EXPECT_EQ(objects[kCubeA].pixels, 36);
        EXPECT_EQ(objects[kOutline].pixels, 6);
        EXPECT_NEAR(objects[kCubeA].MatchPercent(), c.cube, 0.01);
        EXPECT_NEAR(objects[kOutline].MatchPercent(), c.outline, 0.01);
        EXPECT_EQ(objects[0].pixels, kSize * kSize - 42);
        // The line's six pixels are too few to judge on their own; the square is judged.
        EXPECT_FALSE(objects[kOutline].Judged());
        EXPECT_EQ(objects[kCubeA].Ok(), c.cube >= objects[kCubeA].thresholdPercent);
    }
}

// The difference picture of a 6x4 frame: a filled square of cube A (label 4, x 0..3, y 0..3) over
// the background, and one pixel of the outline cube (label 8) at (5, 0). A pixel the tested picture
// gets wrong shows its object's colour; every other pixel is the reference faded to a light grey.
TEST(PictureCompare, TheDifferencePictureColoursEachWrongPixelByItsObject) {
    namespace b = zentra::benchmark;
    constexpr int kWidth = 6, kHeight = 4;
    constexpr unsigned char kCubeA = 4, kOutline = 8;
    std::vector<unsigned char> labels(kWidth * kHeight, 0);
    wxImage reference = Plain(kWidth, kHeight, 200, 200, 230);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 4; ++x) {
            labels[y * kWidth + x] = kCubeA;
            reference.SetRGB(x, y, 0, 60, 40);
        }
    }
    labels[5] = kOutline;
    reference.SetRGB(5, 0, 128, 128, 128);
    const auto colour = [](int label) {
        unsigned char rgb[3];
        b::DifferenceColour(label, rgb);
        return wxColour(rgb[0], rgb[1], rgb[2]);
    };
    const auto at = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const struct {
        const char* name;
        std::function<void(wxImage&)> change;
        std::vector<std::pair<int, int>> cube, outline, background;  // the pixels marked, by object
    } cases[] = {
        {"the same picture", [](wxImage&) {}, {}, {}, {}},
        {"inside the square one pixel wrong", [](wxImage& t) { t.SetRGB(1, 1, 250, 0, 0); }, {{1, 1}}, {}, {}},
        {"the square's edge a pixel narrower: allowed", [](wxImage& t) {
             for (int y = 0; y < kHeight; ++y) t.SetRGB(3, y, 200, 200, 230);
         },
         {}, {}, {}},
        {"the line's pixel missing", [](wxImage& t) { t.SetRGB(5, 0, 200, 200, 230); }, {}, {{5, 0}}, {}},
        {"the line's pixel a pixel lower: allowed", [](wxImage& t) {
             t.SetRGB(5, 0, 200, 200, 230);
             t.SetRGB(5, 1, 128, 128, 128);
         },
         {}, {}, {}},
        {"a stray pixel in the background", [](wxImage& t) { t.SetRGB(5, 3, 0, 0, 0); }, {}, {}, {{5, 3}}},
    };
    int faded[b::kPictureObjectCount] = {};  // the faded reference's grey, by object
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage tested = reference.Copy();
        c.change(tested);
        const wxImage picture = b::DifferencePicture(tested, reference, labels);
        ASSERT_TRUE(picture.IsOk());
        ASSERT_EQ(picture.GetWidth(), kWidth);
        ASSERT_EQ(picture.GetHeight(), kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
                const auto marked = [&](const std::vector<std::pair<int, int>>& list) {
                    return std::find(list.begin(), list.end(), std::make_pair(x, y)) != list.end();
                };
                const wxColour pixel = at(picture, x, y);
                if (marked(c.cube)) {
                    EXPECT_EQ(pixel, colour(kCubeA));
                } else if (marked(c.outline)) {
                    EXPECT_EQ(pixel, colour(kOutline));
                } else if (marked(c.background)) {
                    EXPECT_EQ(pixel, colour(0));
                } else {
                    // Faded: a light grey, one for each colour of the reference.
                    EXPECT_EQ(pixel.Red(), pixel.Green());
                    EXPECT_EQ(pixel.Green(), pixel.Blue());
                    EXPECT_GE(pixel.Red(), 160);
                    const int label = labels[y * kWidth + x];
                    if (faded[label] == 0) faded[label] = pixel.Red();
                    EXPECT_EQ(pixel.Red(), faded[label]);
                }
            }
        }
    }
    // The faded reference keeps its light and dark: the dark green square darkest, the grey line
    // lighter, the pale background lightest.
    EXPECT_LT(faded[kCubeA], faded[kOutline]);
    EXPECT_LT(faded[kOutline], faded[0]);

    // Pictures of other sizes, no reference, or labels of another size: no picture.
    EXPECT_FALSE(b::DifferencePicture(Plain(kWidth, kHeight - 1, 0, 0, 0), reference, labels).IsOk());
    EXPECT_FALSE(b::DifferencePicture(reference, wxImage(), labels).IsOk());
    EXPECT_FALSE(b::DifferencePicture(reference, reference, std::vector<unsigned char>(labels.size() - 1, 0)).IsOk());
}

// Each object its own colour in the difference picture, the same on every call, none of them grey
// (the faded reference is grey) and any two far apart; labels beyond the list are background.
TEST(PictureCompare, EveryObjectHasAColourOfItsOwn) {
    namespace b = zentra::benchmark;
    unsigned char colours[b::kPictureObjectCount][3];
    for (int label = 0; label < b::kPictureObjectCount; ++label) {
        b::DifferenceColour(label, colours[label]);
        unsigned char again[3];
        b::DifferenceColour(label, again);
        EXPECT_TRUE(std::equal(again, again + 3, colours[label])) << label;
        const auto [low, high] = std::minmax({colours[label][0], colours[label][1], colours[label][2]});
        EXPECT_TRUE(high - low >= 60 || high < 160) << label << ": a grey of the faded reference";
    }
    for (int a = 0; a < b::kPictureObjectCount; ++a) {
        for (int c = a + 1; c < b::kPictureObjectCount; ++c) {
            const int distance = std::abs(colours[a][0] - colours[c][0]) + std::abs(colours[a][1] - colours[c][1]) +
                                 std::abs(colours[a][2] - colours[c][2]);
            EXPECT_GE(distance, 100) << a << " and " << c;
        }
    }
    unsigned char beyond[3];
    b::DifferenceColour(b::kPictureObjectCount, beyond);
    EXPECT_TRUE(std::equal(beyond, beyond + 3, colours[0]));
}

TEST(PictureCheck, EachDriverIsComparedWithAnotherRasterizer) {
    using zentra::benchmark::ReferenceRasterizer;
    // The reference follows the software path the process's GALLIUM_DRIVER gives Mesa: softpipe,
    // unless that path is softpipe itself.
    const struct {
        const char* galliumDriver;
        ReferenceRasterizer reference;
    } cases[] = {
        {nullptr, ReferenceRasterizer::kSoftpipe},
        {"", ReferenceRasterizer::kSoftpipe},
        {"llvmpipe", ReferenceRasterizer::kSoftpipe},
        {"zink", ReferenceRasterizer::kSoftpipe},
        {"softpipe", ReferenceRasterizer::kLlvmpipe},
        {"softpipe ", ReferenceRasterizer::kSoftpipe},  // not a driver Mesa knows: its default path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.galliumDriver == nullptr ? "(not set)" : c.galliumDriver);
        EXPECT_EQ(zentra::benchmark::ReferenceRasterizerFor(c.galliumDriver), c.reference);
    }
    EXPECT_TRUE(zentra::benchmark::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 14.0.6, 128 bits)"));
    EXPECT_FALSE(zentra::benchmark::SameRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe"));
}

}  // namespace
