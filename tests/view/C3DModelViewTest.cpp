/*
 * Opens a real view window on the X server, draws frames into it and checks the pixels read back,
 * together with the state the view reports. Most tests call Open with an environment whose entries
 * can be scripted, change the view, call Draw and compare samples with expected colours; Close
 * comes before a second Open. Sample positions come from PixelOf, which follows the current
 * camera, so a position taken before a rotation, fit or resize no longer matches a picture drawn
 * after it. The view records its passes and swaps, and tests clear these records after Open so
 * that frames drawn while opening are not counted.
 */
#include "ViewTestSupport.h"

#include "pixelformat/PixelFormatRule.h"
#include "navigation/ViewCamera.h"
#include "platform/GlxPixelFormats.h"
#include "render/TestScene.h"
#include "view/ViewSnapshot.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdlib>

using zentra::test::NearColour;
using zentra::test::Rgb;
namespace v = zentra::view;
namespace nav = zentra::navigation;

namespace {

// Holds the colour and position helpers shared by the tests below. They read m_view, so a view
// must be open when GradientAt or SphereBSample is called.
class C3DModelViewTest : public zentra::test::ViewTest {
protected:
    // Colour of the default background gradient at client row y (top-left origin).
    Rgb GradientAt(int y) const {
        const int height = m_view->GlClientSize().GetHeight();
        // Window rows count from the top but the gradient parameter runs from the bottom, and the
        // half samples the middle of the pixel. With a height of 300, row 0 gives t = 299.5 / 300,
        // so red is 229.87, rounded to 230; row 299 gives t = 0.5 / 300 and red 152.
        const double t = (height - y - 0.5) / height;
        const auto mix = [t](int bottom, int top) { return static_cast<int>(std::lround(bottom + (top - bottom) * t)); };
        // Blue is 230 at both ends, so only red and green change with the row: white-grey at the
        // top turns bluish at the bottom.
        return Rgb{mix(152, 230), mix(152, 230), mix(230, 230)};
    }

    static C3DVector Position(const double p[3]) { return C3DVector(p[0], p[1], p[2]); }

    // A point of sphere B's disc that none of the outlines around it crosses (the nearest corner
    // of the outline cube projects onto the sphere's centre).
    wxPoint SphereBSample() const {
        const wxPoint c = PixelOf(Position(zentra::render::kSphereBPosition));
        return wxPoint(c.x - 7, c.y + 9);
    }
};

// These three tests compare channels with each other instead of with fixed colours, since lighting
// changes the brightness of a material over its surface. For example {200, 150, 155} is pinkish:
// red is above 150 and more than 15 above green, and green and blue differ by 5.
bool Pinkish(const Rgb& c) {
    return c.r > 150 && c.r > c.g + 15 && std::abs(c.g - c.b) < 12;
}
bool Greenish(const Rgb& c) {
    return c.g > c.r + 30 && c.g > c.b + 15;
}
bool Cyanish(const Rgb& c) {
    return c.g > c.r + 15 && c.b > c.r + 15 && std::abs(c.g - c.b) < 25;
}

}  // namespace

TEST(ViewEnvironmentTest, EveryEntryStartsWithTheRealSystemsAnswer) {
    const v::ViewEnvironment environment;
    // std::function::target gives null unless the stored callable has exactly this type. A lambda
    // around the same function would therefore stop the test at the assertion, before the pointer
    // is read.
    const auto* clock = environment.clock.target<std::uint32_t (*)()>();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(*clock, &zentra::platform::MonotonicMilliseconds);
    ASSERT_TRUE(environment.systemVersion);
    // This entry is called instead of compared with a function, so only its answer is fixed:
    // version 0, which is neither 6.0 nor 6.1 in the encoding used further down.
    EXPECT_EQ(environment.systemVersion(), 0u);
    const auto* composition = environment.compositionEnabled.target<int (*)()>();
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(*composition, &v::ViewEnvironment::SystemCompositionEnabled);
    const auto* pixelFormat = environment.pixelFormatIndex.target<int (*)()>();
    ASSERT_NE(pixelFormat, nullptr);
    EXPECT_EQ(*pixelFormat, &v::ViewEnvironment::StoredPixelFormatIndex);
    const auto* drawBuffer = environment.drawBufferSetting.target<int (*)()>();
    ASSERT_NE(drawBuffer, nullptr);
    EXPECT_EQ(*drawBuffer, &v::ViewEnvironment::StoredDrawBufferSetting);
    const auto* warning = environment.showWarning.target<void (*)(const char*)>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(*warning, &v::ViewEnvironment::ShowWarningBox);
}

// The view is constructed but not opened, so these are the values before there is a window or a
// context. The frame time of -1 stands for a first frame that has not been timed yet, and the
// first frame replaces it with at least 1.
TEST_F(C3DModelViewTest, ConstructorDefaults) {
    C3DModelView view;
    EXPECT_EQ(view.PixelFormat(), -1);
    EXPECT_EQ(view.CurrentFormat(), nullptr);
    EXPECT_FALSE(view.HasContext());
    EXPECT_EQ(view.ListBase(), 0u);
    EXPECT_TRUE(view.RebuildListsPending());
    EXPECT_TRUE(view.TestSceneMode());
    const zentra::render::Appearance look = view.CurrentAppearance();
    EXPECT_EQ(look.alpha, 254u);
    EXPECT_EQ(look.backTop, 0xE6E6E6u);
    EXPECT_EQ(look.backBottom, 0xE69898u);
    EXPECT_EQ(look.drawFlags, 0xFF0003u);
    EXPECT_EQ(look.displayMode, 1);
    EXPECT_EQ(view.ViewRadius(), 1.0);
    EXPECT_EQ(view.ZoomFactor(), 1.0);
    EXPECT_EQ(view.WorldToWindow().m_nLinearType, MAT_LINEAR_ZERO);
    // The rounded constants compare exactly because no camera has been computed yet. After
    // opening, the components are 1/sqrt(3) and 1/sqrt(2), which the camera test checks with a
    // tolerance.
    EXPECT_EQ(view.ViewDirection().m_dX, -0.577);
    EXPECT_EQ(view.ScreenRight().m_dY, 0.707);
    EXPECT_EQ(view.TimerInterval(), 50);
    EXPECT_EQ(view.FrameTime(), -1);
    EXPECT_TRUE(view.AnimationEnabled());
    EXPECT_TRUE(view.DrawingTestEnabled());
}

TEST_F(C3DModelViewTest, ContextTakesTheAutomaticFormatAndClassifiesTheSoftwareRenderer) {
    setenv("ZENTRA_CHECKER_DEBUG", "1", 1);  // the diagnostic is written only with it
    // The capture has to start before Open, because the diagnostic is written while the context is
    // set up. It is ended before the first assertion, so a failing one cannot leave the test with
    // stderr still redirected.
    testing::internal::CaptureStderr();
    Open(TestEnvironment());
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(m_view->HasContext());
    EXPECT_NE(m_view->ListBase(), 0u);

    // The expected format is worked out apart from the view: the formats of the same display and
    // screen are listed again and the selection rule runs with -1 as the stored index. The view
    // must come to the same number, flags and depth.
    auto formats = zentra::platform::GlxPixelFormats::Attach(wxGetX11Display(), DefaultScreen(wxGetX11Display()));
    ASSERT_NE(formats, nullptr);
    zentra::check::PixelFormatRequest request;
    request.storedIndex = -1;
    const zentra::check::PixelFormatChoice choice = zentra::check::ChoosePixelFormat(formats->Descriptors(), request);
    EXPECT_EQ(m_view->PixelFormat(), choice.number);
    EXPECT_EQ(m_view->FormatDescriptor().dwFlags, choice.descriptor.dwFlags);
    EXPECT_EQ(m_view->FormatDescriptor().cDepthBits, choice.descriptor.cDepthBits);
    // The benchmark's picture check looks the format up through the view.
    ASSERT_NE(m_view->CurrentFormat(), nullptr);
    EXPECT_EQ(m_view->CurrentFormat()->fbconfigId, formats->Format(choice.number)->fbconfigId);

    // llvmpipe is the system's software renderer: class 1, back-buffer drawing.
    EXPECT_EQ(m_view->RendererClass(), v::ICD_GENERIC);
    EXPECT_EQ(m_view->DrawBufferMode(), v::DRAWBUFFER_BACK);
    EXPECT_NE(diagnostics.find("■C3DModelView::InitOpenGL■ GLレンダラー=[llvmpipe"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("]\r\n\tm_nOpenGL_ICD=1, m_dwDrawBuffer=0002\r\n"), std::string::npos) << diagnostics;
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(m_view->Viewport()[2], 400);
    EXPECT_EQ(m_view->Viewport()[3], 300);

    // Buffer swaps do not wait for the display where GLX lets the view say so.
    ASSERT_TRUE(m_view->MakeCurrent(true));
    Display* display = glXGetCurrentDisplay();
    const std::string extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    // The space at the end of the name keeps a longer extension name that begins the same way,
    // such as GLX_EXT_swap_control_tear, from counting as a match.
    if (extensions.find("GLX_EXT_swap_control ") != std::string::npos) {
        // Starts at a value that is not expected, so a query that leaves it untouched fails the
        // check instead of passing as 0.
        unsigned interval = 99;
        glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &interval);
        EXPECT_EQ(interval, 0u);
    } else if (extensions.find("GLX_MESA_swap_control ") != std::string::npos) {
        using GetInterval = int (*)();
        // The MESA function is looked up at run time, and the pointer needs a cast to its real
        // signature before it can be called.
        auto get = reinterpret_cast<GetInterval>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetSwapIntervalMESA")));
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(get(), 0);
    }
}

TEST_F(C3DModelViewTest, StoredInitialDirections) {
    Open(TestEnvironment());
    const C3DVector viewDir = m_view->ViewDirection();
    const C3DVector right = m_view->ScreenRight();
    // (null, null, 0) copies the current pair into the stored one and changes nothing else.
    m_view->SetInitialDirections(nullptr, nullptr, 0);
    EXPECT_EQ(m_view->InitialViewDirection().m_dX, viewDir.m_dX);
    EXPECT_EQ(m_view->InitialScreenRight().m_dY, right.m_dY);
    EXPECT_FALSE(m_view->InitialDirectionsValid());
    EXPECT_EQ(m_view->ViewDirection().m_dZ, viewDir.m_dZ);

    // A valid, perpendicular pair stays valid through the initial update; the orientation is the
    // default one all the same.
    const C3DVector up(0.0, 0.0, 1.0);
    const C3DVector east(1.0, 0.0, 0.0);
    // The two vectors have a dot product of 0, so the switch passes the check made by
    // OnInitialUpdate. If the pair were also used for the camera, the x component of the screen's
    // right would be 1.0 and not the 0.707 expected below.
    m_view->SetInitialDirections(&up, &east, 1);
    m_view->OnInitialUpdate();
    EXPECT_TRUE(m_view->InitialDirectionsValid());
    EXPECT_NEAR(m_view->ScreenRight().m_dX, 1.0 / std::sqrt(2.0), 1e-6);
    // A pair that is not perpendicular turns the switch off.
    m_view->SetInitialDirections(&up, &up, 1);
    m_view->OnInitialUpdate();
    EXPECT_FALSE(m_view->InitialDirectionsValid());
}

TEST_F(C3DModelViewTest, DrawBufferAndSwapFollowTheModeAndTheFormat) {
    auto formats = zentra::platform::GlxPixelFormats::Attach(wxGetX11Display(), DefaultScreen(wxGetX11Display()));
    ASSERT_NE(formats, nullptr);
    // Format numbers start at 1, so 0 can stand for "none found".
    int singleBuffered = 0;
    for (int n = 1; n <= formats->Count(); ++n) {
        const auto& d = formats->Format(n)->descriptor;
        // The format must lack a back buffer yet still serve for a window: it needs an X visual,
        // and enough colour and depth bits for the gradient and the scene to pass the same pixel
        // checks as in the other cases.
        if ((d.dwFlags & zentra::PFD_DOUBLEBUFFER) == 0 && (d.dwFlags & zentra::PFD_DRAW_TO_WINDOW) != 0 &&
            formats->Format(n)->visualId != 0 && d.cColorBits >= 24 && d.cDepthBits >= 16) {
            singleBuffered = n;
            break;
        }
    }
    ASSERT_NE(singleBuffered, 0) << "the display offers no single-buffered window format";

    // The mode is what the view reports; the draw buffer is what OpenGL is really set to. They
    // part in the last case: the mode stays 2, but a format without a back buffer leaves only
    // GL_FRONT to draw into, and then there is nothing to swap.
    struct Case {
        const char* name;
        int setting;
        int storedFormat;
        std::uint32_t mode;
        GLint drawBuffer;
        int swapsPerFrame;
    } const cases[] = {
        {"default", -1, -1, 2, GL_BACK, 1},
        {"setting 1", 1, -1, 1, GL_FRONT, 0},
        {"setting 0", 0, -1, 2, GL_BACK, 1},
        {"single-buffered format", -1, singleBuffered, 2, GL_FRONT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v::ViewEnvironment environment = TestEnvironment();
        // The callbacks refer to an element of the cases array, which lives until the end of the
        // test and so outlasts the view that is closed at the end of each round.
        environment.drawBufferSetting = [&c] { return c.setting; };
        environment.pixelFormatIndex = [&c] { return c.storedFormat; };
        Open(environment);
        if (c.storedFormat > 0) {
            EXPECT_EQ(m_view->PixelFormat(), c.storedFormat);
            EXPECT_EQ(m_view->FormatDescriptor().dwFlags & zentra::PFD_DOUBLEBUFFER, 0u);
        }
        EXPECT_EQ(m_view->DrawBufferMode(), c.mode);
        // Opening can already have drawn and swapped, so the count restarts here. Three frames
        // then give 3 swaps for a back buffer and 0 for a front buffer.
        m_view->swaps = 0;
        const wxImage picture = Draw(3);
        EXPECT_EQ(m_view->swaps, 3 * c.swapsPerFrame);
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_EQ(drawBuffer, c.drawBuffer);
        // Whatever the buffer, the frame is complete.
        EXPECT_TRUE(NearColour(At(picture, 398, 0), GradientAt(0), 3));
        EXPECT_TRUE(Pinkish(At(picture, PixelOf(Position(zentra::render::kSphereAPosition)))));
        Close();
    }
}

TEST_F(C3DModelViewTest, BackgroundIsAVerticalGradientOrThePlainClearColour) {
    Open(TestEnvironment());
    const wxImage picture = Draw();
    const int x = 396;  // right edge: no part of the scene there
    for (const int y : {0, 1, 75, 150, 225, 298, 299}) {
        EXPECT_TRUE(NearColour(At(picture, x, y), GradientAt(y), 2)) << "row " << y;
    }
    EXPECT_TRUE(NearColour(At(picture, x, 299), Rgb{152, 152, 230}, 2));
    EXPECT_TRUE(NearColour(At(picture, x, 0), Rgb{230, 230, 230}, 2));

    zentra::render::Appearance look = m_view->CurrentAppearance();
    // The colour keeps red in the lowest byte and blue in the third. Equal top and bottom colours
    // leave nothing to interpolate, which is why the check below allows no tolerance.
    look.backTop = 0x336699;  // red 0x99, green 0x66, blue 0x33
    look.backBottom = 0x336699;
    m_view->SetAppearance(look);
    const wxImage plain = Draw();
    for (const int y : {0, 150, 299}) {
        EXPECT_TRUE(NearColour(At(plain, x, y), Rgb{0x99, 0x66, 0x33}, 0)) << "row " << y;
    }
}

TEST_F(C3DModelViewTest, EachPartOfTheSceneShowsItsMaterialWhereItProjects) {
    Open(TestEnvironment());
    const wxImage picture = Draw();
    const Rgb sphereA = At(picture, PixelOf(Position(zentra::render::kSphereAPosition)));
    const Rgb sphereB = At(picture, SphereBSample());
    // Cube A shows its inner faces; sample a little below its centre.
    wxPoint cubeAPoint = PixelOf(Position(zentra::render::kCubeAPosition));
    cubeAPoint.y += 8;
    const Rgb cubeA = At(picture, cubeAPoint);
    EXPECT_TRUE(Pinkish(sphereA)) << sphereA.r << "," << sphereA.g << "," << sphereA.b;
    EXPECT_TRUE(Greenish(sphereB)) << sphereB.r << "," << sphereB.g << "," << sphereB.b;
    EXPECT_TRUE(Cyanish(cubeA)) << cubeA.r << "," << cubeA.g << "," << cubeA.b;
    // The default view: z up the screen, x to the lower right, y to the upper right.
    const C3DVector c(m_view->Center());
    // Each axis is probed by projecting a point 10 units from the view centre. Window y grows
    // downwards, so a larger y means lower on the screen.
    const wxPoint o = PixelOf(c);
    const wxPoint px = PixelOf(c + C3DVector(10, 0, 0));
    const wxPoint py = PixelOf(c + C3DVector(0, 10, 0));
    const wxPoint pz = PixelOf(c + C3DVector(0, 0, 10));
    EXPECT_GT(px.x, o.x);
    EXPECT_GT(px.y, o.y);
    EXPECT_GT(py.x, o.x);
    EXPECT_LT(py.y, o.y);
    EXPECT_NEAR(pz.x, o.x, 1);
    EXPECT_LT(pz.y, o.y);
    // In an isometric view the x axis has a component of 0.707 to the right and 0.408 downwards,
    // and atan(0.408 / 0.707) is 30 degrees. The tolerance of 2 allows for rounding to whole
    // pixels.
    EXPECT_NEAR(std::atan2(px.y - o.y, px.x - o.x) * 180.0 / M_PI, 30.0, 2.0);
}

// Draws the same pixel twice, first with the default alpha of 254 and then with 255, which turns
// blending off. The camera does not change in between, so one projected position serves both
// pictures.
TEST_F(C3DModelViewTest, CubeBIsTranslucentWhileBlendingIsOn) {
    Open(TestEnvironment());
    const wxPoint centre = PixelOf(Position(zentra::render::kCubeBPosition));
    const Rgb translucent = At(Draw(), centre);
    zentra::render::Appearance look = m_view->CurrentAppearance();
    look.alpha = 255;
    m_view->SetAppearance(look);
    const Rgb opaque = At(Draw(), centre);
    // Opaque: the lit dark red material alone. Translucent: the blue background shows through.
    EXPECT_GT(opaque.r, opaque.g + 20) << opaque.r << "," << opaque.g << "," << opaque.b;
    EXPECT_LT(opaque.b, 80);
    EXPECT_GT(translucent.b, opaque.b + 60) << translucent.r << "," << translucent.g << "," << translucent.b;
    EXPECT_GT(translucent.r, translucent.g + 10);
}

TEST_F(C3DModelViewTest, AxisTriadSitsInTheLowerLeftCornerAndTurnsWithTheView) {
    Open(TestEnvironment());
    const wxImage picture = Draw();
    const int h = m_view->GlClientSize().GetHeight();
    // Anchor (48, 48) from the lower-left corner: the ball where the axes start (dark, not the
    // light background).
    const Rgb anchor = At(picture, 48, h - 1 - 48);
    EXPECT_LT(anchor.r, 60) << anchor.r << "," << anchor.g << "," << anchor.b;
    EXPECT_LT(anchor.g, 60);
    // x to the lower right, y to the upper right (30 degrees), z straight up.
    const Rgb xAxis = At(picture, 48 + 17, h - 1 - 48 + 10);
    const Rgb yAxis = At(picture, 48 + 17, h - 1 - 48 - 10);
    const Rgb zAxis = At(picture, 48, h - 1 - 48 - 20);
    EXPECT_GT(xAxis.r, xAxis.g + 60) << xAxis.r << "," << xAxis.g << "," << xAxis.b;
    EXPECT_GT(xAxis.r, xAxis.b + 60);
    EXPECT_GT(yAxis.g, yAxis.r + 60) << yAxis.r << "," << yAxis.g << "," << yAxis.b;
    EXPECT_GT(zAxis.b, zAxis.r + 60) << zAxis.r << "," << zAxis.g << "," << zAxis.b;
    EXPECT_GT(zAxis.b, zAxis.g + 60);

    // Without bit 0 of the draw flags the corner is plain background.
    zentra::render::Appearance look = m_view->CurrentAppearance();
    // Clears only bit 0 of the default 0xFF0003; the other bits stay, so the missing triad is the
    // effect of that bit alone.
    look.drawFlags = 0xFF0002;
    m_view->SetAppearance(look);
    const wxImage without = Draw();
    EXPECT_TRUE(NearColour(At(without, 48, h - 1 - 48), GradientAt(h - 1 - 48), 2));

    // A quarter turn about the viewing axis turns the triad with the scene: z now points left.
    look.drawFlags = 0xFF0003;
    m_view->SetAppearance(look);
    m_view->RotateView(0.0, 0.0, 90.0);
    const wxImage turned = Draw();
    // The turn is counter-clockwise, so the z axis that pointed up from the anchor now lies 20
    // pixels to its left.
    const Rgb zTurned = At(turned, 48 - 20, h - 1 - 48);
    EXPECT_GT(zTurned.b, zTurned.r + 60) << zTurned.r << "," << zTurned.g << "," << zTurned.b;
}

// Sends the mask commands one after another on the same view, so their effects add up: first faces
// go, then lines, then points. Each picture is judged against the masks left by all the commands
// before it, so the order of the steps matters.
TEST_F(C3DModelViewTest, MaskCommandsToggleFacesPointsAndLines) {
    Open(TestEnvironment());
    const wxPoint sphereA = PixelOf(Position(zentra::render::kSphereAPosition));
    const wxPoint sphereB = SphereBSample();
    const C3DVector outline = Position(zentra::render::kOutlinePosition);
    // Corner 7 of the outline cube (-5, 5, 5): a point, and the end of three outline edges.
    const wxPoint corner = PixelOf(outline + C3DVector(zentra::render::kCubeACorners[7]));
    const wxPoint wireSphere = PixelOf(Position(zentra::render::kWireSpherePosition));

    // Hands the event straight to the handler, so the mask has changed when the call returns. The
    // lambda returns nothing because the fatal assertion needs that, and a failure there leaves
    // only the lambda, not the test.
    const auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view);
        ASSERT_TRUE(m_view->GetEventHandler()->ProcessEvent(event));
        EXPECT_TRUE(m_view->RebuildListsPending());
    };
    // Gives true only if a handler set the check mark and set it to on. An event nobody answers
    // also gives false, so each command is seen checked before it is expected to be unchecked.
    const auto checked = [this](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    };
    // Counts pixels whose channels all lie in 122 to 134, the grey of lines and points, in a
    // square of 2 * radius + 1 pixels a side. Radius 1 looks at 9 pixels and radius 20 at 1681. A
    // count is steadier than a single sample, since a thin line may miss the projected pixel.
    const auto greyNear = [](const wxImage& image, const wxPoint& p, int radius) {
        int grey = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Rgb c = At(image, p.x + dx, p.y + dy);
                if (std::abs(c.r - 128) <= 6 && std::abs(c.g - 128) <= 6 && std::abs(c.b - 128) <= 6) {
                    ++grey;
                }
            }
        }
        return grey;
    };

    EXPECT_TRUE(checked(v::kCmdShowVertex));
    EXPECT_TRUE(checked(v::kCmdShowLine));
    EXPECT_TRUE(checked(v::kCmdShowFace));
    const wxImage all = Draw();
    EXPECT_GT(greyNear(all, wireSphere, 20), 40);

    command(v::kCmdShowFace);
    EXPECT_EQ(m_view->Masks().showFace, 0);
    EXPECT_FALSE(checked(v::kCmdShowFace));
    const wxImage noFaces = Draw();
    EXPECT_TRUE(NearColour(At(noFaces, sphereA), GradientAt(sphereA.y), 2));
    EXPECT_TRUE(NearColour(At(noFaces, sphereB), GradientAt(sphereB.y), 2));
    EXPECT_GT(greyNear(noFaces, wireSphere, 20), 40);  // lines and points stay

    command(v::kCmdShowLine);
    EXPECT_FALSE(checked(v::kCmdShowLine));
    const wxImage pointsOnly = Draw();
    EXPECT_EQ(greyNear(pointsOnly, wireSphere, 20), 0);
    EXPECT_GT(greyNear(pointsOnly, corner, 1), 4);  // the 4-pixel point

    command(v::kCmdShowVertex);
    EXPECT_FALSE(checked(v::kCmdShowVertex));
    const wxImage nothing = Draw();
    EXPECT_EQ(greyNear(nothing, corner, 3), 0);
    EXPECT_TRUE(NearColour(At(nothing, corner), GradientAt(corner.y), 2));
    // The triad stays.
    const int h = m_view->GlClientSize().GetHeight();
    // The triad depends on the draw flags and not on these masks, so its dark ball is still there
    // with all three masks off.
    EXPECT_LT(At(nothing, 48, h - 1 - 48).r, 30);

    command(v::kCmdShowFace);
    EXPECT_TRUE(checked(v::kCmdShowFace));
    EXPECT_TRUE(Pinkish(At(Draw(), sphereA)));
}

TEST_F(C3DModelViewTest, InitialCameraIsTheFittedIsometricView) {
    Open(TestEnvironment());
    EXPECT_DOUBLE_EQ(m_view->Center()[0], 0.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[1], 0.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[2], 22.5);
    EXPECT_DOUBLE_EQ(m_view->ViewRadius(), std::sqrt(2425.0) / 2.0);
    EXPECT_DOUBLE_EQ(m_view->ZoomFactor(), 1.0);
    const double s3 = 1.0 / std::sqrt(3.0);
    const double s2 = 1.0 / std::sqrt(2.0);
    EXPECT_NEAR(m_view->ViewDirection().m_dX, -s3, 1e-6);
    EXPECT_NEAR(m_view->ViewDirection().m_dY, s3, 1e-6);
    EXPECT_NEAR(m_view->ViewDirection().m_dZ, -s3, 1e-6);
    EXPECT_NEAR(m_view->ScreenRight().m_dX, s2, 1e-6);
    EXPECT_NEAR(m_view->ScreenRight().m_dY, s2, 1e-6);
    EXPECT_NEAR(m_view->ScreenRight().m_dZ, 0.0, 1e-6);
    EXPECT_NEAR(m_view->ViewDirection().Dot(m_view->ScreenRight()), 0.0, 1e-15);

    // A second fit changes nothing.
    double before[16];
    // ModelView refers to the view's live matrix, so the values are copied before the fit can
    // change them.
    std::copy(std::begin(m_view->ModelView()), std::end(m_view->ModelView()), before);
    m_view->FitView();
    EXPECT_DOUBLE_EQ(m_view->Center()[2], 22.5);
    EXPECT_DOUBLE_EQ(m_view->ViewRadius(), std::sqrt(2425.0) / 2.0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(m_view->ModelView()[i], before[i]) << i;
    }

    // A translation loaded by other code is dropped by the fit; the rotation stays.
    ASSERT_TRUE(m_view->MakeCurrent(true));
    glMatrixMode(GL_MODELVIEW);
    // Multiplying by a translation changes only elements 12 to 14 of the column-major matrix. The
    // first 12 elements must therefore come out of the fit as before, and the last column must be
    // back at 0, in the view's copy as well as in the context.
    glTranslated(3.0, -4.0, 5.0);
    m_view->FitView();
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(m_view->ModelView()[i], before[i], 1e-12) << i;
    }
    EXPECT_EQ(m_view->ModelView()[12], 0.0);
    EXPECT_EQ(m_view->ModelView()[13], 0.0);
    EXPECT_EQ(m_view->ModelView()[14], 0.0);
    GLdouble inContext[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, inContext);
    EXPECT_EQ(inContext[12], 0.0);

    // Client centre and pixel (0, 0).
    C3DPoint model;
    // In a client of 400 x 300 this is the middle, so the result is the view centre, with the
    // depth of the plane through it.
    ASSERT_TRUE(m_view->ScreenToModel(wxPoint(200, 150), model));
    EXPECT_NEAR(model.m_dX, 0.0, 1e-9);
    EXPECT_NEAR(model.m_dY, 0.0, 1e-9);
    EXPECT_NEAR(model.m_dZ, 22.5, 1e-9);
    ASSERT_TRUE(m_view->ScreenToModel(wxPoint(0, 0), model));
    // Projects the point back. The window's corner must land on the corner (-1, 1) of normalized
    // coordinates, with y turned round, and depth 0 again means the plane through the centre.
    const C3DVector ndc = m_view->WorldToWindow().Transform(model);
    EXPECT_NEAR(ndc.m_dX, -1.0, 1e-9);
    EXPECT_NEAR(ndc.m_dY, 1.0, 1e-9);
    EXPECT_NEAR(ndc.m_dZ, 0.0, 1e-9);
}

TEST_F(C3DModelViewTest, RotationsTurnAboutTheViewCentre) {
    Open(TestEnvironment());
    const C3DVector centre(m_view->Center());
    const C3DVector right = centre + m_view->ScreenRight() * 10.0;
    const C3DVector nearest = centre - m_view->ViewDirection() * 10.0;
    const double scale = m_view->WorldToWindow().Transform(right).m_dX;  // NDC x of 10 units
    ASSERT_GT(scale, 0.0);

    // (0, 0, 90): a quarter turn counter-clockwise on the screen: right goes up.
    // OpenGL keeps the matrices in single precision.
    constexpr double kTolerance = 1e-6;
    // Rotations add up, so this one is undone below before the next axis is tried; otherwise the
    // second check would start from a turned view.
    m_view->RotateView(0.0, 0.0, 90.0);
    C3DVector n = m_view->WorldToWindow().Transform(right);
    EXPECT_NEAR(n.m_dX, 0.0, kTolerance);
    // The shorter side of the window spans the radius, here the height. Ten units make about 0.305
    // of the half width but 0.406 of the half height, which is 4/3 as much.
    EXPECT_NEAR(n.m_dY, scale * 4.0 / 3.0, kTolerance);  // NDC units of a 400 x 300 client
    m_view->RotateView(0.0, 0.0, -90.0);

    // (90, 0, 0): what was nearest moves to the right of the centre, what was right to the back.
    m_view->RotateView(90.0, 0.0, 0.0);
    n = m_view->WorldToWindow().Transform(nearest);
    EXPECT_NEAR(n.m_dX, scale, kTolerance);
    EXPECT_NEAR(n.m_dY, 0.0, kTolerance);
    n = m_view->WorldToWindow().Transform(right);
    EXPECT_NEAR(n.m_dX, 0.0, kTolerance);
    EXPECT_NEAR(n.m_dY, 0.0, kTolerance);
    // The projection does not flip depth: its z scale is positive, so points behind the centre
    // have negative depth here, the reverse of the usual OpenGL projection.
    EXPECT_LT(n.m_dZ, 0.0);
    // The centre stays where it was.
    n = m_view->WorldToWindow().Transform(centre);
    EXPECT_NEAR(n.m_dX, 0.0, 1e-12);
    EXPECT_NEAR(n.m_dY, 0.0, 1e-12);

    // Moving the centre.
    m_view->MoveCenter(1.0, 2.0, 3.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[0], -1.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[1], -2.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[2], 19.5);
}

TEST_F(C3DModelViewTest, SizeChangesKeepTheClientSizeViewportAndProjection) {
    Open(TestEnvironment());
    // ax and ay are the factors by which the visible half width and half height exceed the view
    // radius. The shorter side has 1 and the longer one the aspect ratio: 800 x 600 gives 800 /
    // 600 for x and 1 for y.
    struct Case {
        int width, height;
        double ax, ay;
    } const cases[] = {{800, 600, 4.0 / 3.0, 1.0}, {600, 800, 1.0, 4.0 / 3.0}, {500, 500, 1.0, 1.0}};
    const double r = m_view->ViewRadius();
    // The half depth is 50 radii but at most 1000. The fitted radius is about 24.62, so 50 radii
    // would be 1231 and the limit applies.
    const double d = std::min(50.0 * r, 1000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Resize(c.width, c.height);
        ASSERT_EQ(m_view->GlClientSize().GetWidth(), c.width);
        ASSERT_EQ(m_view->GlClientSize().GetHeight(), c.height);
        EXPECT_EQ(m_view->Viewport()[2], c.width);
        EXPECT_EQ(m_view->Viewport()[3], c.height);
        // OpenGL keeps its matrices in single precision.
        EXPECT_NEAR(m_view->Projection()[0] * c.ax * r, 1.0, 1e-6);
        EXPECT_NEAR(m_view->Projection()[5] * c.ay * r, 1.0, 1e-6);
        EXPECT_NEAR(m_view->Projection()[10] * d, 1.0, 1e-6);  // near +D, far -D
        EXPECT_EQ(m_view->GetGLWindow()->GetClientSize(), wxSize(c.width, c.height));
    }
    // The frame drawn at the new size fills it.
    const wxImage picture = Draw();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 500);
    // The last size, 500 x 500, is still in force. A bottom colour in row 499 near the right edge
    // shows that the frame reaches the new corner.
    EXPECT_TRUE(NearColour(At(picture, 496, 499), Rgb{152, 152, 230}, 2));
}

TEST_F(C3DModelViewTest, SizeEventOfTheCanvasSetsTheViewportAgain) {
    Open(TestEnvironment());
    wxWindow* canvas = m_view->GetGLWindow();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(m_view->MakeCurrent(true));
    // Spoils the viewport on purpose. The event carries the size the canvas already has, so 400 x
    // 300 can come back only if the handler sets the viewport whether or not the size has changed.
    glViewport(0, 0, 1, 1);
    // The canvas's window has its size on the server: the driver is given it through the viewport.
    wxSizeEvent event(wxSize(400, 300), canvas->GetId());
    event.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(event);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
}

TEST_F(C3DModelViewTest, FirstFrameIsTimedOnceAndZeroCountsAsOne) {
    struct Case {
        std::uint32_t step;
        int expected;
    } const cases[] = {{16, 16}, {0, 1}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The clock is shared between the test and the view's environment, so its step can still
        // be changed after the view is open.
        auto clock = std::make_shared<zentra::test::ScriptedClock>();
        clock->step = c.step;
        v::ViewEnvironment environment = TestEnvironment();
        environment.clock = [clock] { return (*clock)(); };
        Open(environment);
        EXPECT_EQ(m_view->FrameTime(), c.expected);
        // The first frame has been timed by the time Open returns. With a step this large, a
        // second measurement would replace the expected 16, 1 or 3 and show up at once.
        clock->step = 500;
        Draw(2);
        EXPECT_EQ(m_view->FrameTime(), c.expected);
        Close();
    }
}

TEST_F(C3DModelViewTest, ComposedWindows60CopiesTheFrontBufferAndRunsTheSecondPass) {
    v::ViewEnvironment environment = TestEnvironment();
    // The low byte is the major and the high byte the minor version: 0x0006 is 6.0 and 0x0106 is
    // 6.1. The callback reads this variable by reference, so a later assignment changes the system
    // the open view sees.
    unsigned version = 0x0006;
    environment.systemVersion = [&version] { return version; };
    environment.compositionEnabled = [] { return 1; };
    environment.drawBufferSetting = [] { return 1; };  // frames in the front buffer, so the copy shows them
    Open(environment);
    EXPECT_EQ(m_view->DrawBufferMode(), v::DRAWBUFFER_FRONT);  // llvmpipe is not class 945

    // Every frame on a composed 6.0 system ends with the copy.
    const int copies = m_view->FrontBufferCopies();
    m_view->passes.clear();
    const wxImage picture = Draw();
    EXPECT_EQ(m_view->passes.size(), 1u);
    EXPECT_EQ(m_view->FrontBufferCopies(), copies + 1);
    const v::FrontBufferImage& copy = m_view->LastFrontBufferCopy();
    ASSERT_EQ(copy.width, 400);
    ASSERT_EQ(copy.height, 300);
    ASSERT_EQ(copy.stride, 1600);
    ASSERT_EQ(copy.bits.size(), 1600u * 300u);
    // Bottom-up rows of blue, green, red, alpha: row 0 is the bottom of the window.
    const auto pixel = [&copy](int x, int row) {
        // Rows are stride bytes apart, 400 pixels of 4 bytes making 1600, and the bytes are put
        // back into red, green, blue order.
        const unsigned char* p = copy.bits.data() + static_cast<std::size_t>(row) * copy.stride + 4 * x;
        return Rgb{p[2], p[1], p[0]};
    };
    EXPECT_TRUE(NearColour(pixel(396, 0), Rgb{152, 152, 230}, 2));
    EXPECT_TRUE(NearColour(pixel(396, 299), Rgb{230, 230, 230}, 2));
    const wxPoint sphereA = PixelOf(Position(zentra::render::kSphereAPosition));
    // The picture counts rows from the top and the copy from the bottom, so row y of the window is
    // row 299 - y here.
    EXPECT_TRUE(NearColour(pixel(sphereA.x, 299 - sphereA.y), At(picture, sphereA), 1));

    // Class 945 in mode 5: a second pass into the back buffer without a swap, and a copy per pass.
    m_view->SetRendererClass(v::ICD_INTEL, v::DRAWBUFFER_FRONT_COMPOSED);
    m_view->passes.clear();
    m_view->swaps = 0;
    Draw();
    ASSERT_EQ(m_view->passes.size(), 2u);
    EXPECT_EQ(m_view->passes[0].drawBuffer, v::DRAWBUFFER_FRONT_COMPOSED);
    EXPECT_EQ(m_view->passes[0].noSwap, 0);
    EXPECT_EQ(m_view->passes[1].drawBuffer, v::DRAWBUFFER_BACK);
    EXPECT_EQ(m_view->passes[1].noSwap, 1);
    EXPECT_EQ(m_view->swaps, 0);
    // One copy from the frame before and one for each of the two passes now. The second pass
    // changes the mode and the swap switch only for its own duration, which the next two checks
    // confirm.
    EXPECT_EQ(m_view->FrontBufferCopies(), copies + 3);
    EXPECT_EQ(m_view->DrawBufferMode(), v::DRAWBUFFER_FRONT_COMPOSED);
    EXPECT_FALSE(m_view->SwapSkipped());

    // 6.1 is not 6.0: one pass, no copy.
    version = 0x0106;
    m_view->passes.clear();
    Draw();
    EXPECT_EQ(m_view->passes.size(), 1u);
    EXPECT_EQ(m_view->FrontBufferCopies(), copies + 3);
}

TEST_F(C3DModelViewTest, PaintOfTheHostingFrameDrawsThroughTheView) {
    Open(TestEnvironment());
    m_view->passes.clear();
    m_view->GetGLWindow()->Refresh(false);
    // The paint arrives through the event loop, so events are handled until a pass is recorded,
    // with 400 waits of 5 ms, about two seconds, as the limit. The passes made by Open were
    // cleared before, so one found here comes from the refresh.
    for (int i = 0; i < 400 && m_view->passes.empty(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    EXPECT_FALSE(m_view->passes.empty());
    EXPECT_NE(m_view->FrameTime(), -1);
}

TEST_F(C3DModelViewTest, ModelModeDrawsTheDocumentsModel) {
    // Without triangles: leaving the test scene stops animation and test; the scene disappears.
    Open(TestEnvironment());
    m_view->SetAnimate(1);
    m_view->SetDrawingTest(true);
    const wxPoint sphereA = PixelOf(Position(zentra::render::kSphereAPosition));
    // The setter returns the former value, here 1 for the test scene; the same holds for
    // SetRebuildLists further down.
    EXPECT_EQ(m_view->SetTestSceneMode(0), 1);
    EXPECT_FALSE(m_view->AnimationEnabled());
    EXPECT_FALSE(m_view->DrawingTestEnabled());
    EXPECT_FALSE(m_view->TestSceneMode());
    // Changing the mode does not compile the display lists again, so the old scene still shows. It
    // goes only once a rebuild is requested and a frame is drawn.
    EXPECT_TRUE(Pinkish(At(Draw(), sphereA)));  // nothing recompiled yet
    // Clears any pending request first, so that one made by OnUpdate would be visible in the next
    // check.
    m_view->SetRebuildLists(0);
    m_view->OnUpdate();                          // an empty model asks for nothing
    EXPECT_FALSE(m_view->RebuildListsPending());
    EXPECT_EQ(m_view->SetRebuildLists(1), 0);
    EXPECT_TRUE(NearColour(At(Draw(), sphereA), GradientAt(sphereA.y), 2));
    EXPECT_EQ(m_view->SetTestSceneMode(1), 0);
    Close();

    // One red triangle in the plane z = 0, with an index outside the lists that is left out.
    m_model.m_vertices = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};
    m_model.m_faceNormals = {{0.0f, 0.0f, 1.0f}};
    // The second triangle names vertex 7 of a list of three, and the group below names triangle 5
    // of a list of two. Only triangle 0 is left to draw.
    m_model.m_triangles = {{0, 1, 2, -1, -1, -1, 0}, {0, 1, 7, -1, -1, -1, 0}};
    auto group = std::make_unique<CModelGroup>();
    group->m_triangles = {0, 1, 5};
    const float red[4] = {0.9f, 0.1f, 0.1f, 1.0f};
    std::copy(red, red + 4, group->m_diffuse);
    std::copy(red, red + 4, group->m_ambient);
    m_model.m_groups.push_back(std::move(group));
    double minimum[3];
    double maximum[3];

    // The mode is switched in the callback while the view is being opened. No fit is called for
    // below, so the centre and radius checked there come from the opening itself, made with the
    // model's box.
    Open(TestEnvironment(), 400, 300, [](zentra::test::RecordingView& view) { view.SetTestSceneMode(0); });
    ASSERT_TRUE(m_view->GetModelBox(minimum, maximum));
    EXPECT_EQ(minimum[0], 0.0);
    EXPECT_EQ(maximum[1], 10.0);
    EXPECT_EQ(maximum[2], 0.0);
    EXPECT_DOUBLE_EQ(m_view->Center()[0], 5.0);  // fitted to the model's box
    // The radius is half the diagonal of the box: 10 x 10 x 0 gives a diagonal of sqrt(200), so
    // about 7.07.
    EXPECT_DOUBLE_EQ(m_view->ViewRadius(), std::sqrt(200.0) / 2.0);
    // The point is inside the triangle, since 3 + 3 is less than 10, and the face normal along +z
    // is turned towards the viewer, who looks down at it.
    const Rgb inside = At(Draw(), PixelOf(C3DVector(3.0, 3.0, 0.0)));
    EXPECT_GT(inside.r, inside.g + 60) << inside.r << "," << inside.g << "," << inside.b;
    EXPECT_GT(inside.r, inside.b + 60);
    m_model.Clear();
}
