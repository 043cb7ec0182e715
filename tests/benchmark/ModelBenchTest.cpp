// zentra-checker --bench --model FILE, the real program with a model file the test writes, on the
// display and off screen through EGL: the model is drawn in place of the test scene, timed, named
// in the report with its triangles and its lists' compile time, and its timed frame is checked
// against the software rasterizer; the saved frame shows the model where its box projects; a
// driver that loses the model's faces in the frames' context fails the check.
#include "benchmark/ModelFixtures.h"
#include "faults/FaultTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zentra::test;
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Surface {
    const char* name;
    bool display;
};
const Surface kSurfaces[] = {{"on the display", true}, {"off screen through EGL", false}};

// The program's environment: its own settings folder, and no display for the off-screen case.
Environment EnvironmentFor(const Surface& surface, const std::string& config) {
    Environment environment = {{"XDG_CONFIG_HOME", config}};
    if (!surface.display) {
        environment.push_back({"DISPLAY", ""});
    }
    return environment;
}

class ModelBenchTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
        }
        m_box = m_folder.path() + "/box.stl";
        std::ofstream(m_box, std::ios::binary) << BinaryStl();
    }

    ScratchFolder m_folder;
    std::string m_box;
};

// Whether two pixels differ by more than rasterizers differ on the same colour.
bool Differ(const wxImage& picture, int x, int y, int bx, int by) {
    for (int c = 0; c < 3; ++c) {
        const unsigned char* data = picture.GetData();
        const int a = data[3 * (y * picture.GetWidth() + x) + c];
        const int b = data[3 * (by * picture.GetWidth() + bx) + c];
        if (std::abs(a - b) > 8) {
            return true;
        }
    }
    return false;
}

TEST_F(ModelBenchTest, TheBoxIsDrawnTimedAndCheckedOnEverySurface) {
    for (const Surface& surface : kSurfaces) {
        SCOPED_TRACE(surface.name);
        const std::string frames = m_folder.path() + (surface.display ? "/window" : "/egl");
        const ProgramRun run =
            RunProgram(ZC_PROGRAM,
                       {"--bench", "--seconds", "1", "--size", "480x400", "--json", "--model", m_box, "--save-frames", frames},
                       EnvironmentFor(surface, m_folder.path()), 120);
        ASSERT_FALSE(run.timedOut) << run.err;
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const nlohmann::json j = nlohmann::json::parse(run.out);
        // The file's twelve triangles; its twelve edges (not the faces' diagonals) drawn over them.
        const nlohmann::json& model = j.at("model");
        EXPECT_EQ(model.at("file"), m_box);
        EXPECT_EQ(model.at("triangles"), 12);
        EXPECT_EQ(model.at("lines"), 12);
        EXPECT_GE(model.at("compile_ms").get<int>(), 1);
        EXPECT_GT(j.at("first_frame_ms").get<int>(), 0);
        EXPECT_GT(j.at("frames").get<int>(), 0);
        EXPECT_EQ(j.at("seconds"), 1);
        EXPECT_GT(j.at("median_ms").get<double>(), 0.0);
        EXPECT_EQ(j.at("presented"), surface.display);

        // One checked frame, the model's timed frame, judged as background, triad and model.
        EXPECT_EQ(j.at("picture_ok"), true) << run.out;
        EXPECT_EQ(j.at("picture_reference"), "softpipe");
        const nlohmann::json& checked = j.at("picture_frames");
        ASSERT_EQ(checked.size(), 1u) << run.out;
        EXPECT_EQ(checked[0].at("frame"), "timed frame");
        EXPECT_EQ(checked[0].at("width"), 480);
        EXPECT_EQ(checked[0].at("height"), 400);
        const nlohmann::json& objects = j.at("picture_objects");
        ASSERT_EQ(objects.size(), 4u) << run.out;
        const char* names[] = {"background", "axis triad", "model", "model edges"};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(objects[i].at("name"), names[i]);
            EXPECT_GE(objects[i].at("match_percent").get<double>(), 99.0) << objects[i].dump();
            EXPECT_EQ(objects[i].at("ok"), true);
        }
        EXPECT_GT(objects[2].at("pixels").get<long>(), 10000) << "the box fills much of the frame";
        EXPECT_GT(objects[3].at("pixels").get<long>(), 300) << "the box's edges are drawn over its faces";

        // The frame as the run drew it. The view is fitted to the box's half diagonal (sqrt 14):
        // turned any way, the box covers the disc of its half thickness (1) about the centre, 200 /
        // sqrt 14 = 53 pixels here, and stays inside the disc of 200 pixels. The background is a
        // gradient from top to bottom, seen in the left column (away from the triad at the bottom).
        wxImage::AddHandler(new wxPNGHandler());
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + "/timed-frame-tested.png"), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(picture.GetWidth(), 480);
        ASSERT_EQ(picture.GetHeight(), 400);
        int notModel = 0, notBackground = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 480; ++x) {
                const double r = std::hypot(x + 0.5 - 240.0, y + 0.5 - 200.0);
                if (r < 48.0) {
                    notModel += Differ(picture, x, y, 2, y) ? 0 : 1;
                } else if (r > 205.0) {
                    notBackground += Differ(picture, x, y, 2, y) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(notModel, 0) << "background where the box must be";
        EXPECT_EQ(notBackground, 0) << "something drawn outside the box's disc";
    }
}

// A driver that loses a part of the model only where the run draws, not in the reference: the
// face list (list 1 of the frames' context, which calls the model's faces), or the edge lines
// (drawn from an array). Each is missing from the timed frame, and the check names that part and
// only that part: the edges are a few pixels of the model's, which its faces' share would hide.
TEST_F(ModelBenchTest, AModelPartTheDriverLosesFailsThePictureCheck) {
    const struct {
        const char* name;
        const char* fault;
        const char* lost;  // the object named
    } cases[] = {
        {"faces lost", "glCallList=skip1/llvmpipe", "model"},
        {"edge lines lost", "glDrawArrays=nolines/llvmpipe", "model edges"},
    };
    for (const auto& c : cases) {
        for (const Surface& surface : kSurfaces) {
            SCOPED_TRACE(std::string(c.name) + ", " + surface.name);
            Environment environment = EnvironmentFor(surface, m_folder.path());
            environment.push_back({"LD_PRELOAD", ZC_GL_FAULT_LIBRARY});
            environment.push_back({"ZC_GL_FAULT", c.fault});
            environment.push_back({"ASAN_OPTIONS", AsanOptionsForPreload()});
            const ProgramRun run = RunProgram(
                ZC_PROGRAM, {"--bench", "--seconds", "1", "--size", "320x240", "--json", "--model", m_box}, environment, 120);
            ASSERT_FALSE(run.timedOut) << run.err;
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            const nlohmann::json j = nlohmann::json::parse(run.out);
            EXPECT_EQ(j.at("model").at("triangles"), 12);
            EXPECT_EQ(j.at("picture_ok"), false) << run.out;
            const nlohmann::json& objects = j.at("picture_objects");
            ASSERT_EQ(objects.size(), 4u) << run.out;
            for (const nlohmann::json& object : objects) {
                const bool lost = object.at("name") == c.lost;
                EXPECT_EQ(object.at("ok"), !lost) << object.dump();
                if (lost) {
                    EXPECT_LT(object.at("match_percent").get<double>(), 50.0) << object.dump();
                }
            }
        }
    }
}

}  // namespace
