// The picture check on the virtual display: the frame it draws off screen is the view's own
// picture, and the driver of the display (llvmpipe) matches the other software rasterizer.
#include "ViewTestSupport.h"

#include "platform/GlxOffscreen.h"
#include "view/PictureCheck.h"
#include "view/PictureCompare.h"
#include "view/SceneFrame.h"

#include <wx/utils.h>

#include <GL/gl.h>

#include <cstring>

namespace v = zentra::view;
using zentra::platform::GlxOffscreen;

namespace {

class PictureCheckTest : public zentra::test::ViewTest {};

// The scene frame drawn on a pbuffer of the display's own driver, top row first.
wxImage SceneFramePicture(int width, int height, unsigned angle) {
    std::unique_ptr<GlxOffscreen> surface = GlxOffscreen::Open(nullptr, GlxOffscreen::Driver::kDisplays, width, height);
    if (surface == nullptr || !surface->MakeCurrent()) {
        return wxImage();
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    const GLuint base = glGenLists(4);
    v::SetUpSceneFrame(width, height);
    v::DrawSceneFrame(base, angle, [&](v::SceneFrameStep step) {
        if (step == v::SceneFrameStep::kTriad) surface->ReadPixels(pixels.data());
    });
    surface->ReleaseCurrent();
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.GetData() + static_cast<std::size_t>(y) * width * 3,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * width * 3,
                    static_cast<std::size_t>(width) * 3);
    }
    return image;
}

TEST_F(PictureCheckTest, TheCheckedFrameIsTheViewsPicture) {
    for (const unsigned angle : {0u, v::kPictureCheckAngle}) {
        SCOPED_TRACE(angle);
        Open(TestEnvironment(), v::kPictureCheckWidth, v::kPictureCheckHeight);
        m_view->m_nAngle = angle;
        m_view->SetRebuildLists(1);
        const wxImage view = Draw();
        Close();
        const wxImage frame = SceneFramePicture(v::kPictureCheckWidth, v::kPictureCheckHeight, angle);
        ASSERT_TRUE(frame.IsOk());
        // The same driver, the same calls: the same picture, nearly to the bit.
        const v::PictureComparison same = v::ComparePictures(frame, view, {}, 1);
        EXPECT_GE(same.MatchPercent(), 99.9) << v::DescribeDifferences(same);
    }
}

TEST_F(PictureCheckTest, TheDisplaysDriverMatchesTheOtherSoftwareRasterizer) {
    const v::PictureCheckResult check = v::RunPictureCheck(wxGetX11Display(), nullptr);
    ASSERT_EQ(check.outcome, v::PictureCheckResult::Outcome::kCompared) << check.reason;
    EXPECT_EQ(check.testedRenderer.rfind("llvmpipe", 0), 0u) << check.testedRenderer;
    EXPECT_EQ(check.referenceRenderer, "softpipe");
    EXPECT_GE(check.comparison.MatchPercent(), 99.0) << v::DescribeDifferences(check.comparison);
    EXPECT_TRUE(check.Ok());
    ASSERT_TRUE(check.tested.IsOk());
    ASSERT_TRUE(check.reference.IsOk());
    EXPECT_EQ(check.tested.GetWidth(), v::kPictureCheckWidth);
    EXPECT_EQ(check.reference.GetHeight(), v::kPictureCheckHeight);
    // Not a comparison of two empty pictures: the scene covers a good part of the frame.
    const v::PictureComparison againstGradientOnly =
        v::ComparePictures(check.tested, SceneFramePicture(1, 1, 0).Scale(v::kPictureCheckWidth, v::kPictureCheckHeight));
    EXPECT_LT(againstGradientOnly.MatchPercent(), 90.0);
}

}  // namespace
