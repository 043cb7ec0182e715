// zentra-checker --bench on the virtual display: plausible figures as text and as JSON (checked by
// a small parser of its own: no JSON library is installed), usage errors; and the whole program
// from "描画テスト" through the ten-second test to "アプリケーション終了" and its exit.
#include "app/GuiDriver.h"
#include "app/ProgramEntry.h"

#include "app/ProgramRun.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/dialog.h>
#include <wx/image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zentra;
using test::All;
using test::Has;
using test::Record;

// A strict JSON reader for one object of scalars and arrays of such objects: true when `text` is
// exactly such an object (optionally followed by a line feed); its members go to `members` as their
// literal text, strings unescaped (an array as its whole text).
class FlatJson {
public:
    static bool Parse(const std::string& text, std::map<std::string, std::string>* members) {
        FlatJson p{text, 0};
        if (!p.Eat('{')) return false;
        p.Space();
        if (!p.Eat('}')) {
            for (;;) {
                p.Space();
                std::string key, value;
                if (!p.String(&key)) return false;
                p.Space();
                if (!p.Eat(':')) return false;
                p.Space();
                if (!p.Value(&value) || members->count(key) != 0) return false;
                (*members)[key] = value;
                p.Space();
                if (p.Eat('}')) break;
                if (!p.Eat(',')) return false;
            }
        }
        p.Space();
        return p.pos == text.size();
    }

private:
    FlatJson(const std::string& text, std::size_t start) : s(text), pos(start) {}
    const std::string& s;
    std::size_t pos;
    void Space() {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    }
    bool Eat(char c) {
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        while (pos < s.size() && s[pos] != '"') {
            const auto c = static_cast<unsigned char>(s[pos]);
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++pos >= s.size()) return false;
                const char e = s[pos];
                if (e == 'u') {
                    if (pos + 4 >= s.size()) return false;
                    for (int i = 1; i <= 4; ++i) {
                        if (!std::isxdigit(static_cast<unsigned char>(s[pos + i]))) return false;
                    }
                    *out += static_cast<char>(std::stoi(s.substr(pos + 1, 4), nullptr, 16));
                    pos += 4;
                } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos) {
                    *out += e;
                } else {
                    return false;
                }
            } else {
                *out += static_cast<char>(c);
            }
            ++pos;
        }
        return Eat('"');
    }
    bool Value(std::string* out, bool arrays = true) {
        if (pos < s.size() && s[pos] == '"') return String(out);
        if (arrays && pos < s.size() && s[pos] == '[') {
            const std::size_t start = pos++;
            do {
                Space();
                if (!Eat('{')) return false;
                do {
                    Space();
                    std::string key, value;
                    if (!String(&key)) return false;
                    Space();
                    if (!Eat(':')) return false;
                    Space();
                    if (!Value(&value, false)) return false;
                    Space();
                } while (Eat(','));
                if (!Eat('}')) return false;
                Space();
            } while (Eat(','));
            if (!Eat(']')) return false;
            *out = s.substr(start, pos - start);
            return true;
        }
        static const std::regex literal(R"(^(true|false|null|-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?))");
        std::smatch m;
        const std::string rest = s.substr(pos);
        if (!std::regex_search(rest, m, literal)) return false;
        *out = m.str(0);
        pos += out->size();
        return true;
    }
};

class BenchCommandTest : public test::SettingsFolderTest {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
        test::SettingsFolderTest::SetUp();
    }
    void TearDown() override {
        if (!root_.empty()) test::SettingsFolderTest::TearDown();
    }

    // Runs the program with these arguments in a child; standard output and error and the status.
    using Run = test::ProgramRun;
    Run Program(std::vector<std::string> args, std::vector<std::vector<test::Step>> scripts = {}, int timeout = 45) {
        return test::RunProgramInChild(root_, std::move(args), {}, std::move(scripts), timeout);
    }
};

TEST_F(BenchCommandTest, PrintsPlausibleFiguresAsTextAndJson) {
    const Run text = Program({"--bench", "--seconds", "2", "--size", "320x240"});
    ASSERT_FALSE(text.child.timedOut) << All(text.child);
    EXPECT_EQ(text.status, 0) << text.err << All(text.child);
    const std::regex figures(
        "first frame: ([0-9]+) ms\n"
        "drawing test result: ([0-9]+\\.[0-9]{3}) spf, ([0-9]+) fps\n"
        "steady state: ([0-9]+) frames in 2 s at 320x240\n"
        "frame time \\(ms\\): mean ([0-9.]+), median ([0-9.]+), p95 ([0-9.]+), p99 ([0-9.]+)\n"
        "fps \\(from mean\\): ([0-9]+\\.[0-9])\n"
        "renderer: (.+)\n"
        "software rasterizer: (yes|no)\n"
        "(warning: .*\n)?"
        "picture: matches the software rasterizer on ([0-9]+\\.[0-9]) % of pixels\n"
        "picture reference: softpipe, drawn and compared in ([0-9]+) ms\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text.out, m, figures)) << text.out;
    const int first = std::stoi(m[1]);
    EXPECT_GT(first, 0);
    char spf[16];
    std::snprintf(spf, sizeof spf, "%.3f", first / 1000.0);
    EXPECT_EQ(m[2].str(), spf);
    EXPECT_EQ(std::stoi(m[3]), static_cast<int>(1000.0 / first + 0.5));
    EXPECT_GT(std::stoi(m[4]), 0);
    const double mean = std::stod(m[5]), median = std::stod(m[6]), p95 = std::stod(m[7]), p99 = std::stod(m[8]);
    EXPECT_GT(mean, 0.0);
    EXPECT_LE(median, p95);
    EXPECT_LE(p95, p99);
    EXPECT_NEAR(std::stod(m[9]), 1000.0 / mean, 1000.0 / mean * 0.01 + 0.1);
    // The virtual display renders with llvmpipe, a software rasterizer.
    EXPECT_EQ(m[10].str().rfind("llvmpipe", 0), 0u) << m[10];
    EXPECT_EQ(m[11].str(), "yes");
    // llvmpipe against softpipe: the same picture but for a few edge pixels.
    EXPECT_GE(std::stod(m[13]), 99.0);
    // A successful run says nothing on standard error: the view's diagnostics are for developers.
    EXPECT_EQ(text.err, "");

    const Run json = Program({"--bench", "--seconds", "2", "--json"});
    ASSERT_FALSE(json.child.timedOut) << All(json.child);
    EXPECT_EQ(json.status, 0) << json.err;
    std::map<std::string, std::string> v;
    ASSERT_TRUE(FlatJson::Parse(json.out, &v)) << json.out;
    for (const char* key : {"first_frame_ms", "spf", "fps", "seconds", "width", "height", "frames", "mean_ms",
                            "median_ms", "p95_ms", "p99_ms", "fps_from_mean", "renderer", "software_rasterizer",
                            "pci_display_devices", "warning", "picture_match_percent", "picture_ok",
                            "picture_differences", "picture_objects", "picture_frames", "picture_frame",
                            "picture_reference", "picture_note", "picture_reference_fault", "picture_check_ms",
                            "presented", "egl_device", "model"}) {
        EXPECT_EQ(v.count(key), 1u) << key << "\n" << json.out;
    }
    EXPECT_EQ(v.size(), 29u) << json.out;
    EXPECT_EQ(v["model"], "null") << "the test scene, not a model file";
    // Both checked frames: one more frame of the window at its size, and the overlap view.
    const nlohmann::json checked = nlohmann::json::parse(v["picture_frames"]);
    ASSERT_EQ(checked.size(), 2u) << v["picture_frames"];
    EXPECT_EQ(checked[0]["frame"], "timed frame");
    EXPECT_EQ(checked[0]["width"], 800);
    EXPECT_EQ(checked[0]["height"], 600);
    EXPECT_EQ(checked[1]["frame"], "overlap view");
    EXPECT_EQ(checked[1]["width"], 320);
    for (const auto& frame : checked) {
        EXPECT_TRUE(frame["ok"].get<bool>()) << frame.dump();
    }
    EXPECT_EQ(v["picture_reference_fault"], "null");
    // Every object of the frame on its own pixels, in a fixed order; each one large enough and alike.
    const nlohmann::json objects = nlohmann::json::parse(v["picture_objects"]);
    const std::vector<std::string> names = {"background", "axis triad", "sphere A", "sphere B", "cube A",
                                            "translucent cube", "points", "wire sphere", "outline cube", "diagonals"};
    ASSERT_EQ(objects.size(), names.size()) << v["picture_objects"];
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(objects[i]["name"], names[i]);
        EXPECT_GT(objects[i]["pixels"].get<long>(), 30);
        EXPECT_GE(objects[i]["match_percent"].get<double>(), 99.0);
        EXPECT_EQ(objects[i]["ok"], true);
    }
    EXPECT_EQ(v["presented"], "true");
    EXPECT_EQ(v["egl_device"], "null");
    EXPECT_TRUE(std::regex_match(v["picture_match_percent"], std::regex("(99|100)\\.[0-9]"))) << json.out;
    EXPECT_EQ(v["picture_ok"], "true");
    EXPECT_EQ(v["picture_reference"], "softpipe");
    EXPECT_EQ(v["picture_note"], "null");
    EXPECT_GT(std::stoi(v["picture_check_ms"]), 0);
    EXPECT_EQ(v["seconds"], "2");
    EXPECT_EQ(v["width"], "800");
    EXPECT_EQ(v["height"], "600");
    EXPECT_GT(std::stoi(v["frames"]), 0);
    EXPECT_LE(std::stod(v["median_ms"]), std::stod(v["p95_ms"]));
    EXPECT_LE(std::stod(v["p95_ms"]), std::stod(v["p99_ms"]));
    EXPECT_EQ(v["software_rasterizer"], "true");
    EXPECT_EQ(v["warning"] == "null", v["pci_display_devices"] == "0") << json.out;
    EXPECT_EQ(v["fps"], std::to_string(static_cast<int>(1000.0 / std::stoi(v["first_frame_ms"]) + 0.5)));
}

// The share of a picture's upper half in sphere A's pink (the scene, not the gradient behind it).
int PinkPixelsInUpperHalf(const wxImage& picture) {
    int pink = 0;
    for (int y = 0; y < picture.GetHeight() / 2; ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
            pink += r > 150 && r > g + 15 && std::abs(g - b) < 12 ? 1 : 0;
        }
    }
    return pink;
}

// Pixels of cube A's dark green-cyan faces.
int GreenPixels(const wxImage& picture) {
    int green = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y);
            green += g > r + 30 && g > 40 && r < 60 ? 1 : 0;
        }
    }
    return green;
}

// With ZENTRA_CHECKER_DEBUG set the view's diagnostic comes on standard error; --save-frames writes
// the picture check's two pictures, each showing the scene over the gradient.
TEST_F(BenchCommandTest, DebugOutputOnRequestAndTheComparedPicturesSaved) {
    const std::string frames = root_ + "/フレーム";
    setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
    const Run run = Program({"--bench", "--seconds", "1", "--size", "200x150", "--save-frames", frames});
    unsetenv("ZENTRA_CHECKER_DEBUG");
    ASSERT_FALSE(run.child.timedOut) << All(run.child);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("■C3DModelView::InitOpenGL■ GLレンダラー=[llvmpipe"), std::string::npos) << run.err;
    wxImage::AddHandler(new wxPNGHandler());
    // The timed frame at the run's size, in the drawing test's camera: the gradient's top and bottom
    // rows at the right edge, and sphere A's pink near the top.
    for (const char* name : {"/timed-frame-tested.png", "/timed-frame-reference.png"}) {
        SCOPED_TRACE(name);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + name), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(picture.GetWidth(), 200);
        ASSERT_EQ(picture.GetHeight(), 150);
        EXPECT_EQ(picture.GetRed(199, 0), 230);
        EXPECT_LT(picture.GetRed(199, 149), 160);
        EXPECT_GT(picture.GetBlue(199, 149), 220);
        EXPECT_GT(PinkPixelsInUpperHalf(picture), 100);
    }
    // The overlap view at its own size, the scene over the gradient.
    for (const char* name : {"/overlap-view-tested.png", "/overlap-view-reference.png"}) {
        SCOPED_TRACE(name);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + name), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(picture.GetWidth(), 320);
        ASSERT_EQ(picture.GetHeight(), 240);
        EXPECT_EQ(picture.GetRed(319, 0), 230);
        EXPECT_GT(picture.GetBlue(319, 239), 220);
        EXPECT_GT(GreenPixels(picture), 500);  // cube A's faces
    }
}

// --save-frames is checked before the run: a folder that cannot be made or written into ends the
// program at once (a run of an hour would otherwise come first) with one line and status 2. The
// pictures are written as new files: a link planted under a picture's name is replaced, and what
// it pointed to is left alone.
TEST_F(BenchCommandTest, SaveFramesFolderCheckedFirstAndLinksNotFollowed) {
    std::ofstream(root_ + "/file") << "keep\n";
    const struct {
        std::string folder;
        std::string line;
    } bad[] = {
        {root_ + "/no/such", "cannot create " + root_ + "/no/such: No such file or directory\n"},
        {root_ + "/file", "cannot write into " + root_ + "/file: Not a directory\n"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.folder);
        const Run run = Program({"--bench", "--seconds", "3600", "--save-frames", c.folder});
        ASSERT_FALSE(run.child.timedOut) << "the run came before the check of the folder";
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.line);
    }
    const std::string frames = root_ + "/frames";
    const std::string victim = root_ + "/victim.txt";
    std::filesystem::create_directory(frames);
    std::ofstream(victim) << "untouched\n";
    std::filesystem::create_symlink(victim, frames + "/picture-tested.png");
    const Run run = Program({"--bench", "--seconds", "1", "--size", "64x48", "--save-frames", frames});
    ASSERT_FALSE(run.child.timedOut) << All(run.child);
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream kept(victim);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "untouched");
    struct stat info {};
    ASSERT_EQ(lstat((frames + "/picture-tested.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the picture was written through the link";
    wxImage::AddHandler(new wxPNGHandler());
    wxImage picture;
    EXPECT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + "/picture-tested.png"), wxBITMAP_TYPE_PNG));
    // Nothing of the writing is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        EXPECT_NE(entry.path().filename().string().rfind(".zentra-checker-", 0), 0u) << entry.path();
    }
}


// Without a display the benchmark draws off screen through EGL: the figures as on a display, said to
// be not presented, the picture check against the software rasterizer, and the last frame it timed
// (saved with --save-frames) shows the scene at the requested size. When EGL has nothing to offer,
// one line and no figures.
TEST_F(BenchCommandTest, WithoutADisplayDrawsOffScreenThroughEgl) {
    const auto noDisplay = [] { unsetenv("DISPLAY"); };
    const std::string frames = root_ + "/frames";
    const Run json = test::RunProgramInChild(
        root_, {"--bench", "--seconds", "1", "--size", "200x150", "--json", "--save-frames", frames}, noDisplay, {}, 60);
    ASSERT_FALSE(json.child.timedOut) << All(json.child);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    std::map<std::string, std::string> v;
    ASSERT_TRUE(FlatJson::Parse(json.out, &v)) << json.out;
    EXPECT_EQ(v.size(), 29u) << json.out;
    EXPECT_EQ(v["presented"], "false");
    EXPECT_NE(v["egl_device"], "null");
    EXPECT_EQ(v["width"], "200");
    EXPECT_EQ(v["height"], "150");
    EXPECT_GT(std::stoi(v["first_frame_ms"]), 0);
    EXPECT_GT(std::stoi(v["frames"]), 0);
    EXPECT_LE(std::stod(v["median_ms"]), std::stod(v["p95_ms"]));
    EXPECT_EQ(v["picture_ok"], "true") << json.out;
    EXPECT_TRUE(std::regex_match(v["picture_match_percent"], std::regex("(99|100)\\.[0-9]"))) << json.out;
    if (v["renderer"].rfind("llvmpipe", 0) == 0) {
        EXPECT_EQ(v["picture_reference"], "softpipe");
        EXPECT_EQ(v["software_rasterizer"], "true");
    }

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
    wxImage last;
    ASSERT_TRUE(last.LoadFile(wxString::FromUTF8(frames + "/last-frame.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(last.GetWidth(), 200);
    EXPECT_EQ(last.GetHeight(), 150);
    // The gradient from its top row to its bottom row at the right edge, and the scene in the middle.
    EXPECT_EQ(last.GetRed(199, 0), 230);
    EXPECT_GT(last.GetBlue(199, 149), 220);
    EXPECT_GT(PinkPixelsInUpperHalf(last), 100);
    // The timed frame is the run's own, read from its framebuffer object.
    for (const char* name : {"/timed-frame-tested.png", "/timed-frame-reference.png"}) {
        SCOPED_TRACE(name);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + name), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(picture.GetWidth(), 200);
        EXPECT_GT(PinkPixelsInUpperHalf(picture), 100);
    }
    for (const char* name : {"/overlap-view-tested.png", "/overlap-view-reference.png"}) {
        SCOPED_TRACE(name);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(frames + name), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(picture.GetWidth(), 320);
        EXPECT_GT(GreenPixels(picture), 500);
    }

    const Run text = test::RunProgramInChild(root_, {"--bench", "--seconds", "1", "--size", "64x48"}, noDisplay, {}, 60);
    ASSERT_FALSE(text.child.timedOut) << All(text.child);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\nsteady state: [0-9]+ frames in 1 s at 64x48\n")))
        << text.out;
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\npicture: matches the software rasterizer on")))
        << text.out;
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\npresented: no \\(no display: drawn off screen through "
                                                       "EGL on .+; each frame ends with glFinish instead of a "
                                                       "swap\\)\n$")))
        << text.out;

    // No EGL vendor at all: one line, no figures.
    const Run none = test::RunProgramInChild(root_, {"--bench", "--seconds", "1"}, [] {
        unsetenv("DISPLAY");
        setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json", 1);
    }, {}, 60);
    ASSERT_FALSE(none.child.timedOut) << All(none.child);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "no X display, and EGL gives no OpenGL context without one; no figures\n");
}

// The model ladder's JSON: rows of doubling size, each row's figures consistent, the verdicts the
// largest rows meeting 30 and 10 fps, and the stop reason the rows show.
void ExpectConsistentLadder(const std::string& out) {
    const nlohmann::json j = nlohmann::json::parse(out);
    const nlohmann::json& rows = j.at("ladder");
    ASSERT_TRUE(rows.is_array());
    ASSERT_GE(rows.size(), 1u) << out;
    ASSERT_LE(rows.size(), 11u) << out;
    std::uint64_t smooth = 0;
    std::uint64_t usable = 0;
    double firstMedian = 0.0;
    double previousMedian = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& row = rows[i];
        const auto triangles = row.at("triangles").get<std::uint64_t>();
        EXPECT_EQ(triangles, 50688ull << i);
        EXPECT_EQ(row.at("lines").get<std::uint64_t>(), 13056ull << i);
        EXPECT_GE(row.at("compile_ms").get<int>(), 1);
        const double median = row.at("median_ms").get<double>();
        const double p95 = row.at("p95_ms").get<double>();
        EXPECT_GT(median, 0.0);
        EXPECT_LE(median, p95);
        EXPECT_NEAR(row.at("fps").get<double>(), 1000.0 / median, 0.06);
        // Frame times grow with the model, within the noise of a shared machine.
        if (i == 0) {
            firstMedian = median;
        } else {
            EXPECT_GT(median, 0.5 * previousMedian) << out;
        }
        previousMedian = median;
        if (1000.0 / median >= 30.0) smooth = triangles;
        if (1000.0 / median >= 10.0) usable = triangles;
        if (i + 1 < rows.size()) {
            EXPECT_LE(median, 250.0) << "the ladder goes on only below 250 ms";
        }
    }
    if (rows.size() > 1) {
        EXPECT_GT(previousMedian, firstMedian) << out;
    }
    EXPECT_EQ(j.at("smooth_up_to_triangles"), smooth == 0 ? nlohmann::json() : nlohmann::json(smooth)) << out;
    EXPECT_EQ(j.at("usable_up_to_triangles"), usable == 0 ? nlohmann::json() : nlohmann::json(usable)) << out;
    const std::string stopped = j.at("ladder_stopped").get<std::string>();
    if (stopped == "median_over_250_ms") {
        EXPECT_GT(rows.back().at("median_ms").get<double>(), 250.0) << out;
    } else if (stopped == "last_step") {
        EXPECT_EQ(rows.size(), 11u);
    } else {
        EXPECT_TRUE(stopped == "out_of_memory" || stopped == "memory_limit") << stopped;
    }
}

// --bench --ladder on the display and off screen through EGL: the rows, the verdicts, the stop
// reason as JSON and as text, and the picture of the curve.
TEST_F(BenchCommandTest, ModelLadderWithAndWithoutADisplay) {
    const Run window = Program({"--bench", "--ladder", "--json"}, {}, 240);
    ASSERT_FALSE(window.child.timedOut) << All(window.child);
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.err, "");
    {
        SCOPED_TRACE("window");
        ExpectConsistentLadder(window.out);
        const nlohmann::json j = nlohmann::json::parse(window.out);
        EXPECT_EQ(j.at("presented"), true);
        EXPECT_EQ(j.at("width"), 800);
    }

    const std::string frames = root_ + "/frames";
    const auto noDisplay = [] { unsetenv("DISPLAY"); };
    const Run text = test::RunProgramInChild(root_, {"--bench", "--ladder", "--save-frames", frames}, noDisplay, {}, 240);
    ASSERT_FALSE(text.child.timedOut) << All(text.child);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    std::smatch m;
    const std::regex layout(
        "model ladder: generated CAD assemblies at 800x600, each turning for about 1 s\n"
        "triangles      lines  compile ms  median ms     p95 ms       fps\n"
        "((?: *[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]\n)+)"
        "smooth \\(30 fps or more\\) (up to [0-9.]+ [kM] triangles|below the first step)\n"
        "usable \\(10 fps or more\\) (up to [0-9.]+ [kM] triangles|below the first step)\n"
        "ladder stopped: (.+)\n"
        "renderer: .+\n"
        "software rasterizer: (yes|no)\n"
        "(warning: .+\n)?"
        "presented: no \\(no display: drawn off screen through EGL on .+; each frame ends with glFinish instead of "
        "a swap\\)\n");
    ASSERT_TRUE(std::regex_match(text.out, m, layout)) << text.out;
    const std::string rows = m[1].str();
    const auto rowCount = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
    EXPECT_TRUE(std::regex_match(m[4].str(), std::regex("the median frame of [0-9.]+ [kM] triangles took [0-9]+\\.[0-9] "
                                                         "ms, more than 250 ms|.*GL_OUT_OF_MEMORY.*|.*half of the.*|"
                                                         "every step drawn.*")))
        << m[4];

    std::ifstream svgFile(frames + "/ladder.svg");
    const std::string svg((std::istreambuf_iterator<char>(svgFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find(">30 fps (smooth)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10 fps (usable)</text>"), std::string::npos);
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle "); at != std::string::npos; at = svg.find("<circle ", at + 1)) ++circles;
    EXPECT_EQ(circles, rowCount);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    const Run json = test::RunProgramInChild(root_, {"--bench", "--ladder", "--json", "--size", "400x300"}, noDisplay, {}, 240);
    ASSERT_FALSE(json.child.timedOut) << All(json.child);
    EXPECT_EQ(json.status, 0) << json.err;
    SCOPED_TRACE("off screen");
    ExpectConsistentLadder(json.out);
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j.at("presented"), false);
    EXPECT_NE(j.at("egl_device"), nullptr);
    EXPECT_EQ(j.at("width"), 400);
}

TEST_F(BenchCommandTest, WrongValuesAreUsageErrors) {
    const std::string usage =
        "Usage: zentra-checker [-h] [--version] [--report] [--bench] [--seconds <num>] [--size <str>] [--ladder] [--json] "
        "[--save-frames <str>] [--model <str>] [--verbose] [file]\n";
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--bench", "--seconds", "0"}, "--seconds takes a whole number from 1 to 3600"},
        {{"--bench", "--seconds", "3601"}, "--seconds takes a whole number from 1 to 3600"},
        {{"--bench", "--size", "800"}, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "8x600"}, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "800x-6"}, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--json"}, "--json goes with --report or --bench"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Run r = Program(c.args);
        ASSERT_FALSE(r.child.timedOut);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "zentra-checker: " + c.reason + "\n" + usage);
    }
}

// The whole program: the information dialog's "描画テスト" opens the drawing-test window; ten
// seconds later the result dialog offers "アプリケーション終了", which ends the program.
TEST_F(BenchCommandTest, ResultDialogQuitEndsTheProgram) {
    mkdir((root_ + "/Norrik").c_str(), 0700);
    std::ofstream(root_ + "/Norrik/ZentraChecker.conf") << "[APP]\nDebugMode=1\n";
    const auto identify = test::Do([](wxDialog* d) { Record("dialog " + d->GetTitle().utf8_string()); });
    const Run r = Program({}, {{identify, test::WaitMapped(), test::ClickControl(1)},
                               {identify, test::WaitMapped(), test::Pause(2), test::ClickControl(1)}},
                          60);
    ASSERT_FALSE(r.child.timedOut) << All(r.child);
    EXPECT_EQ(r.status, 0) << r.err << All(r.child);
    EXPECT_TRUE(Has(r.child, "dialog Zentra 動作チェックツール - 描画テスト結果")) << All(r.child);
    EXPECT_EQ(All(r.child).find("script:"), std::string::npos) << All(r.child);
    // Nothing on standard error: the view's diagnostics are written only when asked for.
    EXPECT_EQ(r.err, "");
}

}  // namespace
