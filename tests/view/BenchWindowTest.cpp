// The window --bench draws into shows the drawing test's scene: its picture, read back from the
// X server, against the picture the view draws when it is set up as in the drawing-test window
// (with the document's model) at the same size and animation angle.
#include "ViewTestSupport.h"

#include "view/DrawingTestRules.h"
#include "benchmark/PictureCompare.h"
#include "render/TestScene.h"
#include "benchmark/ViewBenchmark.h"
#include "view/ViewSnapshot.h"

#include <cmath>

using zentra::test::NearColour;
using zentra::test::Rgb;
namespace v = zentra::view;

namespace {

class BenchWindowTest : public zentra::test::ViewTest {};

bool Pinkish(const Rgb& c) {
    return c.r > 150 && c.r > c.g + 15 && std::abs(c.g - c.b) < 12;
}
bool Greenish(const Rgb& c) {
    return c.g > c.r + 30 && c.g > c.b + 15;
}
bool Cyanish(const Rgb& c) {
    return c.g > c.r + 15 && c.b > c.r + 15 && std::abs(c.g - c.b) < 25;
}

std::string Text(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST_F(BenchWindowTest, ShowsTheFittedAnimatedSceneOfTheDrawingTestWindow) {
    constexpr int kWidth = 400, kHeight = 300;
    constexpr std::uint32_t kElapsed = 1500;  // the cubes have turned by then
    const unsigned angle = v::AnimationAngle(0, kElapsed, 50);
    ASSERT_NE(angle % 360, 0u);

    // The drawing-test window's view at that angle; where the parts of the scene land.
    Open(TestEnvironment(), kWidth, kHeight);
    m_view->SetAngle(angle);
    m_view->SetRebuildLists(1);
    const wxImage expected = Draw();
    const wxPoint sphereA = PixelOf(C3DVector(zentra::render::kSphereAPosition[0], zentra::render::kSphereAPosition[1], zentra::render::kSphereAPosition[2]));
    const wxPoint sphereBCentre = PixelOf(C3DVector(zentra::render::kSphereBPosition[0], zentra::render::kSphereBPosition[1], zentra::render::kSphereBPosition[2]));
    const wxPoint sphereB(sphereBCentre.x - 7, sphereBCentre.y + 9);  // clear of the outlines
    wxPoint cubeA = PixelOf(C3DVector(zentra::render::kCubeAPosition[0], zentra::render::kCubeAPosition[1], zentra::render::kCubeAPosition[2]));
    cubeA.y += 8;  // cube A's dark inner faces, a little below its centre
    Close();

    zentra::benchmark::BenchWindow bench(TestEnvironment(), kWidth, kHeight);
    ASSERT_TRUE(bench.Created());
    ASSERT_TRUE(bench.Show());
    bench.DrawFrameAt(0);
    bench.DrawFrameAt(kElapsed);
    EXPECT_EQ(bench.View().Angle(), angle);
    const wxImage shown = v::ReadWindowPicture(bench.View());
    ASSERT_TRUE(shown.IsOk());
    ASSERT_EQ(shown.GetWidth(), kWidth);
    ASSERT_EQ(shown.GetHeight(), kHeight);

    // The parts of the scene, each where it projects.
    EXPECT_TRUE(Pinkish(At(shown, sphereA))) << Text(At(shown, sphereA));
    EXPECT_TRUE(Greenish(At(shown, sphereB))) << Text(At(shown, sphereB));
    EXPECT_TRUE(Cyanish(At(shown, cubeA))) << Text(At(shown, cubeA));
    // The gradient: light at the top, bluish at the bottom, in the corner away from the triad.
    EXPECT_TRUE(NearColour(At(shown, kWidth - 2, 1), Rgb{230, 230, 230}, 3)) << Text(At(shown, kWidth - 2, 1));
    EXPECT_TRUE(NearColour(At(shown, kWidth - 2, kHeight - 2), Rgb{152, 152, 230}, 3))
        << Text(At(shown, kWidth - 2, kHeight - 2));
    // And the whole picture is the drawing-test window's, pixel for pixel (the same driver).
    const zentra::benchmark::PictureComparison same = zentra::benchmark::ComparePictures(shown, expected, {}, 2);
    EXPECT_GE(same.MatchPercent(), 99.5) << zentra::benchmark::DescribeDifferences(same);
}

}  // namespace
