// The program while the OpenGL driver misbehaves (the check report, the benchmark), with bad
// command lines, and losing its X display. The driver's faults come from the preloaded fault library; the program
// runs as a process of its own, as a user starts it.
#include "faults/FaultTestSupport.h"

#include "benchmark/PictureCompare.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zentra::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        }
        i += n;
    }
    return true;
}

std::size_t LongestLine(const std::string& s) {
    std::size_t longest = 0, start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

ProgramRun ReportWithFault(const std::string& fault) {
    ScratchFolder config;
    return RunProgram(ZC_PROGRAM, {"--report"},
                      {{"LD_PRELOAD", ZC_GL_FAULT_LIBRARY},
                       {"ZC_GL_FAULT", fault},
                       {"ASAN_OPTIONS", AsanOptionsForPreload()},
                       {"XDG_CONFIG_HOME", config.path()}},
                      90);
}

// The same without an X display: the probe goes through EGL.
ProgramRun ReportWithoutDisplayWithFault(const std::string& fault) {
    ScratchFolder config;
    return RunProgram(ZC_PROGRAM, {"--report"},
                      {{"DISPLAY", ""},
                       {"LD_PRELOAD", ZC_GL_FAULT_LIBRARY},
                       {"ZC_GL_FAULT", fault},
                       {"ASAN_OPTIONS", AsanOptionsForPreload()},
                       {"XDG_CONFIG_HOME", config.path()}},
                      90);
}

// --bench --seconds N --json with a fault (N: 3 unless given); without an X display (through EGL)
// when `noDisplay`; `more` adds to the environment (the driver's own variables).
ProgramRun BenchWithFault(const std::string& fault, bool noDisplay, int seconds = 3,
                          const std::vector<std::pair<std::string, std::string>>& more = {}) {
    ScratchFolder config;
    std::vector<std::pair<std::string, std::string>> environment = {{"LD_PRELOAD", ZC_GL_FAULT_LIBRARY},
                                                                     {"ZC_GL_FAULT", fault},
                                                                     {"ASAN_OPTIONS", AsanOptionsForPreload()},
                                                                     {"XDG_CONFIG_HOME", config.path()}};
    if (noDisplay) {
        environment.push_back({"DISPLAY", ""});
    }
    environment.insert(environment.end(), more.begin(), more.end());
    return RunProgram(ZC_PROGRAM, {"--bench", "--seconds", std::to_string(seconds), "--json"}, environment, 90);
}

// The lines that need no OpenGL: the OS, memory and processor sections.
void ExpectLinesWithoutGl(const ProgramRun& run) {
    for (const char* line : {"OS 名称:", "搭載物理メモリー:", "メモリー使用量:", "プロセッサ数:"}) {
        EXPECT_TRUE(Contains(run.out, line)) << line << "\n" << run.out << run.err;
    }
}

TEST(ReportUnderDriverFaults, TheReportIsBuiltWithoutWhatTheDriverCannotGive) {
    const struct {
        const char* name;
        const char* fault;
        bool glLines;  // the renderer line is there
    } cases[] = {
        {"no fault (the library passes every call on)", "", true},
        {"no context can be made", "glXCreateContext=fail,glXCreateNewContext=fail", false},
        {"no framebuffer configurations", "glXGetFBConfigs=empty,glXChooseFBConfig=empty", false},
        {"the context cannot be made current", "glXMakeCurrent=fail,glXMakeContextCurrent=fail", false},
        {"the driver has no strings", "glGetString=null", false},
        {"access fault while reading the strings", "glGetString=segv", false},
        {"access fault while making the context current", "glXMakeCurrent=segv,glXMakeContextCurrent=segv", false},
        {"access fault while making the context", "glXCreateContext=segv,glXCreateNewContext=segv", false},
        {"the driver hangs while reading the strings", "glGetString=hang", false},
        {"the driver hangs while making the context current", "glXMakeCurrent=hang,glXMakeContextCurrent=hang",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = ReportWithFault(c.fault);
        ASSERT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // The probe has a limit of its own; a hanging driver must not hold the report much longer.
        EXPECT_LT(run.seconds, 30.0);
        ExpectLinesWithoutGl(run);
        EXPECT_EQ(Contains(run.out, "GL レンダラー:   | llvmpipe"), c.glLines) << run.out;
        EXPECT_TRUE(ValidUtf8(run.out));
    }
}

TEST(ReportUnderDriverFaults, WithoutADisplayTheEglPathNamesWhatWentWrong) {
    const struct {
        const char* name;
        const char* fault;
        // The OpenGL line: the renderer, or why the facts are missing (either of two for a hang:
        // the driver call's limit and the probe's are the same ten seconds; for an unguarded
        // fault, the signal, or in the sanitizer build the sanitizer's exit status 1).
        const char* line;
        const char* otherLine;
    } cases[] = {
        {"no fault (the library passes every call on)", "", "GL レンダラー:   | llvmpipe", nullptr},
        {"no EGL display can be initialized", "eglInitialize=fail",
         "OpenGL情報なし:  | EGL に OpenGL を使えるデバイスがありません", nullptr},
        {"no EGL configs", "eglGetConfigs=empty",
         "OpenGL情報なし:  | OpenGL で描画できるピクセルフォーマットがありません", nullptr},
        {"no context can be made", "eglCreateContext=fail", "OpenGL情報なし:  | OpenGL コンテキストを作成できませんでした",
         nullptr},
        {"the context cannot be made current", "eglMakeCurrent=fail",
         "OpenGL情報なし:  | OpenGL コンテキストを作成できませんでした", nullptr},
        {"the driver has no strings", "glGetString=null", "OpenGL情報なし:  | ドライバが OpenGL の文字列を返しませんでした",
         nullptr},
        {"access fault while initializing", "eglInitialize=segv",
         "OpenGL情報なし:  | OpenGL ドライバが異常終了したか応答しませんでした", nullptr},
        {"access fault while making the context", "eglCreateContext=segv",
         "OpenGL情報なし:  | OpenGL ドライバが異常終了したか応答しませんでした", nullptr},
        {"access fault while reading the strings", "glGetString=segv",
         "OpenGL情報なし:  | プローブがシグナル 11 で終了しました",
         "OpenGL情報なし:  | プローブが異常終了しました (終了コード 1)"},
        {"the driver hangs while making the context current", "eglMakeCurrent=hang",
         "OpenGL情報なし:  | OpenGL ドライバが異常終了したか応答しませんでした",
         "OpenGL情報なし:  | プローブが 10 秒以内に終わりませんでした"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = ReportWithoutDisplayWithFault(c.fault);
        ASSERT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_LT(run.seconds, 30.0);
        ExpectLinesWithoutGl(run);
        EXPECT_TRUE(Contains(run.out, c.line) || (c.otherLine != nullptr && Contains(run.out, c.otherLine))) << run.out;
        // Whatever went wrong, the report says where its OpenGL facts were to come from.
        EXPECT_TRUE(Contains(run.out, "\n取得方法:        | EGL (X ディスプレイなし, ")) << run.out;
        EXPECT_FALSE(Contains(run.out, "ビデオモード:")) << run.out;
        EXPECT_TRUE(ValidUtf8(run.out));
    }
}

TEST(ReportUnderDriverFaults, DriverStringsThatAreNotTextAreShownReplacedAndCut) {
    const ProgramRun run = ReportWithFault("glGetString=garbage");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ExpectLinesWithoutGl(run);
    // 64 KiB strings with stray bytes: valid UTF-8 out, each invalid byte as U+FFFD, and no line
    // anywhere near the string's length.
    EXPECT_TRUE(ValidUtf8(run.out));
    EXPECT_TRUE(Contains(run.out, "GL レンダラー:   | Bad\xEF\xBF\xBD\xEF\xBF\xBD driver \xEF\xBF\xBD text"))
        << run.out.substr(0, 2000);
    // The driver's string is cut at 4096 bytes; each replaced byte becomes three.
    EXPECT_LT(LongestLine(run.out), 3 * 4096u + 64u);
}

// The benchmark draws in the program itself: a driver that faults or hangs ends the run with a
// line saying so and status 1, and no figures for frames that were never drawn.
TEST(BenchUnderDriverFaults, NoFiguresFromABrokenRun) {
    const struct {
        const char* name;
        const char* fault;
    } cases[] = {
        {"access fault in the first frame", "glCallList=segv"},
        {"access fault after some frames", "glCallList=segv@40"},
        {"the driver hangs in a frame", "glCallList=hang@40"},
        {"access fault while the view reads the driver's strings", "glGetString=segv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = BenchWithFault(c.fault, false);
        ASSERT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(Contains(run.err, "; no figures\n")) << run.err;
        EXPECT_TRUE(Contains(run.err, "graphics driver")) << run.err;
    }
}

// The same without a display, where the benchmark draws off screen through EGL; also when EGL
// gives no context at all.
TEST(BenchUnderDriverFaults, WithoutADisplayNoFiguresFromABrokenRun) {
    const struct {
        const char* name;
        const char* fault;
        const char* error;  // the end of standard error
    } cases[] = {
        {"access fault in the first frame", "glCallList=segv", " during the run; no figures\n"},
        {"access fault after some frames", "glCallList=segv@40", " during the run; no figures\n"},
        {"the driver hangs in a frame", "glCallList=hang@40", " during the run; no figures\n"},
        {"access fault while EGL is set up", "eglInitialize=segv", " while EGL set up its context; no figures\n"},
        {"no context can be made", "eglCreateContext=fail",
         "no X display, and EGL gives no OpenGL context without one; no figures\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = BenchWithFault(c.fault, true);
        ASSERT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        const std::string end = c.error;
        EXPECT_TRUE(run.err.size() >= end.size() && run.err.compare(run.err.size() - end.size(), end.size(), end) == 0)
            << run.err;
    }
}

// A strict check that `text` is one JSON object of scalar members (strings, numbers, true, false,
// null) or arrays of objects of scalar members, and a line feed, as --bench --json prints it.
bool FlatJsonObject(const std::string& text) {
    std::size_t i = 0;
    const auto eat = [&](char c) { return i < text.size() && text[i] == c ? (++i, true) : false; };
    const auto string = [&] {
        if (!eat('"')) return false;
        while (i < text.size() && text[i] != '"') {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++i >= text.size()) return false;
                if (text[i] == 'u') {
                    if (i + 4 >= text.size()) return false;
                    for (int k = 1; k <= 4; ++k) {
                        if (!std::isxdigit(static_cast<unsigned char>(text[i + k]))) return false;
                    }
                    i += 4;
                } else if (std::string("\"\\/bfnrt").find(text[i]) == std::string::npos) {
                    return false;
                }
            }
            ++i;
        }
        return eat('"');
    };
    const auto scalar = [&] {
        if (i < text.size() && text[i] == '"') return string();
        for (const char* word : {"true", "false", "null"}) {
            if (text.compare(i, std::strlen(word), word) == 0) {
                i += std::strlen(word);
                return true;
            }
        }
        const std::size_t start = i;
        eat('-');
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
        return i > start && std::isdigit(static_cast<unsigned char>(text[i - 1]));
    };
    const auto flatObject = [&] {
        if (!eat('{')) return false;
        do {
            if (!string() || !eat(':') || !scalar()) return false;
        } while (eat(','));
        return eat('}');
    };
    const auto value = [&] {
        if (!eat('[')) return scalar();
        do {
            if (!flatObject()) return false;
        } while (eat(','));
        return eat(']');
    };
    if (!eat('{')) return false;
    do {
        if (!string() || !eat(':') || !value()) return false;
    } while (eat(','));
    return eat('}') && eat('\n') && i == text.size();
}

// Drivers that give bad answers without crashing: the benchmark never waits for a dialog, ends
// with one line where it cannot measure, and keeps its output valid where it can.
TEST(BenchUnderDriverFaults, BadAnswersGiveCleanOutput) {
    const struct {
        const char* name;
        const char* fault;
        int status;
        const char* errLine;  // the whole of standard error; nullptr: empty
    } cases[] = {
        {"the driver's strings are 64 KiB that are not UTF-8", "glGetString=garbage", 0, nullptr},
        {"no framebuffer configuration for the view's visual", "glXChooseFBConfig=empty", 1,
         "the view got no OpenGL context (the display offers no usable visual); no figures\n"},
        {"the view's context cannot be made current", "glXMakeCurrent=fail,glXMakeContextCurrent=fail", 1,
         "the graphics driver did not make the view's OpenGL context current; no figures\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder config;
        const ProgramRun run = RunProgram(ZC_PROGRAM, {"--bench", "--seconds", "2", "--json"},
                                          {{"LD_PRELOAD", ZC_GL_FAULT_LIBRARY},
                                           {"ZC_GL_FAULT", c.fault},
                                           {"ASAN_OPTIONS", AsanOptionsForPreload()},
                                           {"XDG_CONFIG_HOME", config.path()}},
                                          90);
        ASSERT_FALSE(run.timedOut) << "a dialog waits for an answer?\n" << run.err;
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        EXPECT_EQ(run.err, c.errLine != nullptr ? c.errLine : "");
        if (c.status == 0) {
            EXPECT_TRUE(ValidUtf8(run.out));
            EXPECT_TRUE(FlatJsonObject(run.out)) << run.out.substr(0, 2000);
            // The renderer is cut as the report cuts it: each replaced byte becomes three.
            EXPECT_LT(run.out.size(), 3 * 4096u * 2 + 2000u);
            EXPECT_TRUE(Contains(run.out, "\"renderer\":\"Bad\xEF\xBF\xBD\xEF\xBF\xBD driver")) << run.out.substr(0, 300);
        } else {
            EXPECT_EQ(run.out, "");
        }
    }
}

// The reference rasterizer (softpipe, since the driver under test is llvmpipe), not the driver
// under test, faults or hangs while it draws the picture check's frame: the run's figures stand,
// the check says the reference is to blame, and the status is 0 (on a display and without one).
TEST(BenchUnderDriverFaults, AFaultOfTheReferenceKeepsTheFigures) {
    const struct {
        const char* fault;
        const char* what;
    } cases[] = {
        {"glCallList=segv/softpipe", "faulted"},
        {"glCallList=hang/softpipe", "hung"},
    };
    for (const auto& c : cases) {
        for (const bool noDisplay : {false, true}) {
            SCOPED_TRACE(std::string(c.fault) + (noDisplay ? ", no display" : ", on the display"));
            const ProgramRun run = BenchWithFault(c.fault, noDisplay);
            ASSERT_FALSE(run.timedOut) << run.err;
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_TRUE(FlatJsonObject(run.out)) << run.out;
            EXPECT_FALSE(Contains(run.out, "\"frames\":0,")) << run.out;
            EXPECT_TRUE(Contains(run.out, "\"first_frame_ms\":")) << run.out;
            EXPECT_FALSE(Contains(run.out, "\"first_frame_ms\":null")) << run.out;
            EXPECT_TRUE(Contains(run.out, std::string("\"picture_reference_fault\":\"") + c.what + "\"")) << run.out;
            EXPECT_TRUE(Contains(run.out, std::string("\"picture_note\":\"not compared: the reference rasterizer "
                                                      "(softpipe) ") +
                                              c.what + "\""))
                << run.out;
            EXPECT_TRUE(Contains(run.out, "\"picture_ok\":null")) << run.out;
            EXPECT_FALSE(Contains(run.err, "no figures")) << run.err;
        }
    }
}

// The JSON object {"KEY":"NAME",...} of `run`'s output that starts with that pair, up to its
// closing brace; empty when there is none.
std::string JsonEntry(const std::string& out, const std::string& key, const std::string& name) {
    const std::size_t at = out.find("{\"" + key + "\":\"" + name + "\",");
    if (at == std::string::npos) {
        return "";
    }
    return out.substr(at, out.find('}', at) - at + 1);
}

// The number after "KEY": in the output, -1 when there is none.
long JsonNumber(const std::string& out, const std::string& key) {
    const std::size_t at = out.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return -1;
    }
    const std::size_t start = at + key.size() + 3;
    if (start >= out.size() || !std::isdigit(static_cast<unsigned char>(out[start]))) {
        return -1;
    }
    return std::strtol(out.c_str() + start, nullptr, 10);
}

// Drivers whose picture is wrong in a way a user sees, while softpipe, the reference, draws it
// right: the run measures as usual, the picture check fails and names the objects that are
// wrong, and only those, in the frames that show them; and drivers that draw right, which pass.
// The faults act only in contexts whose renderer is llvmpipe, the driver under test. Which objects
// each fault spoils was read off the saved pictures (--save-frames) of both frames:
// - the lost points and lines, and the lost triad, are a small share of the frame (99.1 % and
//   99.6 % of the timed frame still match): only the objects' own pixels show them;
// - a lost list is tied to its number: on the display the overlap view's context numbers its lists
//   as the view does, without one the overlap view is drawn in the context of the timed frames,
//   whose lists have other numbers by then, so those rows run on the display only;
// - highlights are seen on the spheres only: the cubes' flat faces show none in either frame, and
//   the triad's arrows lose a trace too faint to see;
// - with the depth test always passing, the objects drawn later cover those drawn before: in the
//   timed frame nothing overlaps, in the overlap view the wire sphere shows through the
//   translucent cube in front of it;
// - lighting, materials and turned geometry reach the triad too (its arrows are lit, coloured by
//   material and turned into place with glRotated);
// - the wire sphere is drawn as faces in line mode, not as lines: dropping lines leaves it;
// - a fault in the window's drawable only spoils the timed frame (on the display, read from the
//   window); the overlap view is drawn in a pbuffer.
TEST(BenchUnderDriverFaults, AWrongPictureNamesTheWrongObjects) {
    enum Where { kDisplay = 1, kNoDisplay = 2, kBoth = 3 };
    const std::vector<std::pair<std::string, std::string>> noEnvironment;
    const std::vector<std::pair<std::string, std::string>> softpipeUnderTest = {{"GALLIUM_DRIVER", "softpipe"},
                                                                                {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    const std::vector<std::pair<std::string, std::string>> oneThread = {{"LP_NUM_THREADS", "1"}};
    const std::vector<std::string> bothFrames = {"timed frame", "overlap view"};
    const struct {
        const char* name;
        const char* fault;
        const std::vector<std::pair<std::string, std::string>>& environment;
        Where where;
        // The objects that fail (of the frame reported: the first that fails), in report order;
        // empty: the picture is right.
        std::vector<std::string> wrong;
        // The frames that fail, in report order.
        std::vector<std::string> wrongFrames;
        // Objects the fault changes but the check passes (see the note at the row): neither pinned
        // as wrong nor as right.
        std::vector<std::string> unsettled;
        const char* reference;  // the reference rasterizer's name
    } cases[] = {
        // Drivers that draw right.
        {"llvmpipe", "", noEnvironment, kBoth, {}, {}, {}, "softpipe"},
        {"softpipe under test (llvmpipe is the reference)", "", softpipeUnderTest, kBoth, {}, {}, {}, "llvmpipe"},
        {"llvmpipe with one rasterizer thread", "", oneThread, kBoth, {}, {}, {}, "softpipe"},
        // A lost display list.
        {"the faces' list lost", "glCallList=skip1/llvmpipe", noEnvironment, kDisplay,
         {"sphere A", "sphere B", "cube A", "translucent cube"}, bothFrames, {}, "softpipe"},
        {"the points' and lines' list lost", "glCallList=skip2/llvmpipe", noEnvironment, kDisplay,
         {"points", "wire sphere", "outline cube", "diagonals"}, bothFrames, {}, "softpipe"},
        {"the triad's list lost", "glCallList=skip1900/llvmpipe", noEnvironment, kDisplay, {"axis triad"},
         bothFrames, {}, "softpipe"},
        // Drawing state the driver gets wrong.
        {"blending ignored", "glEnable=noblend/llvmpipe", noEnvironment, kBoth, {"translucent cube"}, bothFrames, {},
         "softpipe"},
        {"specular ignored", "glMaterialfv=nospecular/llvmpipe,glLightfv=nospecular/llvmpipe", noEnvironment, kBoth,
         {"sphere A", "sphere B"}, bothFrames, {}, "softpipe"},
        // The translucent cube is turned as far as cube A, plainly to be seen, but it is small and
        // its faces are of one translucent colour: only its edges differ, and the one-pixel
        // tolerance at edges leaves 91.1 % of it matching, above its 90 % threshold.
        {"a stale angle: every glRotated 10 degrees further", "glRotated=turn10/llvmpipe", noEnvironment, kBoth,
         {"axis triad", "cube A", "points", "outline cube", "diagonals"}, bothFrames, {"translucent cube"},
         "softpipe"},
        {"the depth test always passing", "glDepthFunc=always/llvmpipe", noEnvironment, kBoth, {"translucent cube"},
         {"overlap view"}, {}, "softpipe"},
        {"lighting ignored", "glEnable=nolighting/llvmpipe", noEnvironment, kBoth,
         {"axis triad", "sphere A", "sphere B", "cube A", "translucent cube"}, bothFrames, {}, "softpipe"},
        {"material colours with red and blue swapped", "glMaterialfv=swaprb/llvmpipe", noEnvironment, kBoth,
         {"axis triad", "sphere A", "sphere B", "cube A", "translucent cube"}, bothFrames, {}, "softpipe"},
        {"lines and points lost", "glBegin=nolines/llvmpipe", noEnvironment, kBoth,
         {"points", "outline cube", "diagonals"}, bothFrames, {}, "softpipe"},
        // Without a display there is no window: that row would be a correct driver.
        {"the faces' list lost in the window only", "glCallList=skip1/llvmpipe:window", noEnvironment, kDisplay,
         {"sphere A", "sphere B", "cube A", "translucent cube"}, {"timed frame"}, {}, "softpipe"},
    };
    const char* const objects[] = {"background", "axis triad", "sphere A",    "sphere B",     "cube A",
                                   "translucent cube", "points", "wire sphere", "outline cube", "diagonals"};
    const auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const auto& c : cases) {
        for (const bool noDisplay : {false, true}) {
            if ((c.where & (noDisplay ? kNoDisplay : kDisplay)) == 0) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + (noDisplay ? ", no display" : ", on the display"));
            const ProgramRun run = BenchWithFault(c.fault, noDisplay, 1, c.environment);
            ASSERT_FALSE(run.timedOut) << run.err;
            // The run's figures stand whatever the picture shows.
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_TRUE(FlatJsonObject(run.out)) << run.out;
            EXPECT_GT(JsonNumber(run.out, "frames"), 0) << run.out;
            EXPECT_FALSE(Contains(run.out, "\"first_frame_ms\":null")) << run.out;
            EXPECT_TRUE(Contains(run.out, std::string("\"picture_reference\":\"") + c.reference)) << run.out;
            EXPECT_TRUE(Contains(run.out, c.wrong.empty() ? "\"picture_ok\":true" : "\"picture_ok\":false"))
                << run.out;
            for (const char* frame : {"timed frame", "overlap view"}) {
                const std::string entry = JsonEntry(run.out, "frame", frame);
                EXPECT_TRUE(Contains(entry, listed(c.wrongFrames, frame) ? "\"ok\":false" : "\"ok\":true"))
                    << frame << ": " << entry << "\n" << run.out;
            }
            if (!c.wrongFrames.empty()) {
                EXPECT_TRUE(Contains(run.out, "\"picture_frame\":\"" + c.wrongFrames.front() + "\"")) << run.out;
            }
            for (const char* object : objects) {
                const std::string entry = JsonEntry(run.out, "name", object);
                ASSERT_FALSE(entry.empty()) << object << "\n" << run.out;
                if (listed(c.unsettled, object)) {
                    continue;
                }
                EXPECT_TRUE(Contains(entry, listed(c.wrong, object) ? "\"ok\":false" : "\"ok\":true"))
                    << object << ": " << entry;
            }
        }
    }
}

// The difference picture --save-frames writes beside the two pictures of the timed frame: where a driver
// lost an object, the pixels in that object's colour lie where the reference picture shows the
// object (found there by its own colours: sphere A's pink, the triad's pure red, green and blue
// axes) and cover it, and no other object is marked but those lost with it; a correct driver's
// picture has next to no marked pixel.
TEST(BenchUnderDriverFaults, TheDifferencePictureMarksTheLostObjectWhereTheReferenceHasIt) {
    namespace b = zentra::benchmark;
    const auto sphereA = [](const unsigned char* c) {  // lit pink, from its shadow to its highlight
        return c[0] >= c[1] + 10 && std::abs(c[1] - c[2]) <= 8 && c[1] >= 30;
    };
    const auto triad = [](const unsigned char* c) {  // one channel only
        unsigned char s[3] = {c[0], c[1], c[2]};
        std::sort(s, s + 3);
        return s[1] <= 10 && s[2] >= 60;
    };
    const struct {
        const char* name;
        const char* fault;
        std::vector<int> lost;  // the labels of the objects lost (0 background, 1 triad, 2 + scene object)
        std::function<bool(const unsigned char*)> firstInReference;  // the first lost object's pixels there
    } cases[] = {
        {"no fault", "", {}, nullptr},
        {"the triad's list lost", "glCallList=skip1900/llvmpipe", {1}, triad},
        {"the faces' list lost", "glCallList=skip1/llvmpipe", {2, 3, 4, 5}, sphereA},
    };
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder config;
        ScratchFolder frames;
        const ProgramRun run = RunProgram(ZC_PROGRAM,
                                          {"--bench", "--seconds", "1", "--size", "320x240", "--save-frames", frames.path()},
                                          {{"LD_PRELOAD", ZC_GL_FAULT_LIBRARY},
                                           {"ZC_GL_FAULT", c.fault},
                                           {"ASAN_OPTIONS", AsanOptionsForPreload()},
                                           {"XDG_CONFIG_HOME", config.path()}},
                                          90);
        ASSERT_FALSE(run.timedOut) << run.err;
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        wxImage difference, reference;
        {
            wxLogNull quiet;
            ASSERT_TRUE(difference.LoadFile(wxString::FromUTF8(frames.path() + "/timed-frame-difference.png"), wxBITMAP_TYPE_PNG))
                << run.out;
            ASSERT_TRUE(reference.LoadFile(wxString::FromUTF8(frames.path() + "/timed-frame-reference.png"), wxBITMAP_TYPE_PNG));
        }
        ASSERT_EQ(difference.GetSize(), reference.GetSize());
        const long pixels = static_cast<long>(difference.GetWidth()) * difference.GetHeight();
        // The pixels marked in each object's colour.
        long marked[b::kPictureObjectCount] = {};
        long onObject = 0;  // of the first lost object's, those where the reference shows it
        long object = 0;    // the reference's pixels that show it
        const int first = c.lost.empty() ? -1 : c.lost.front();
        unsigned char colours[b::kPictureObjectCount][3];
        for (int label = 0; label < b::kPictureObjectCount; ++label) b::DifferenceColour(label, colours[label]);
        for (long i = 0; i < pixels; ++i) {
            const unsigned char* d = difference.GetData() + 3 * i;
            const unsigned char* r = reference.GetData() + 3 * i;
            for (int label = 0; label < b::kPictureObjectCount; ++label) {
                if (std::equal(d, d + 3, colours[label])) ++marked[label];
            }
            if (first >= 0) {
                const bool shown = c.firstInReference(r);
                object += shown ? 1 : 0;
                onObject += shown && std::equal(d, d + 3, colours[first]) ? 1 : 0;
            }
        }
        long others = 0;  // pixels marked for objects that were not lost
        for (int label = 0; label < b::kPictureObjectCount; ++label) {
            const bool lost = std::find(c.lost.begin(), c.lost.end(), label) != c.lost.end();
            SCOPED_TRACE(::testing::Message() << "object " << label);
            if (lost) {
                EXPECT_GT(marked[label], 30);
            }
            others += lost ? 0 : marked[label];
        }
        EXPECT_LE(others, pixels / 1000) << "pixels marked for objects that were drawn right";
        if (first >= 0) {
            EXPECT_GT(object, 300) << "the reference does not show the object";
            EXPECT_GE(onObject, marked[first] * 97 / 100) << "marked where the reference does not show the object";
            EXPECT_GE(onObject, object * 9 / 10) << "the object not marked where the reference shows it";
        }
    }
}

// Mesa's driver choice goes through the process environment, which glibc cannot change safely while
// other threads (the toolkit's, the driver's) read it. With a library preloaded that logs every
// change of the environment and whether a thread had started by then, the benchmark's runs make
// their choices (the reference rasterizer's among them) before the first thread and none after.
TEST(BenchUnderDriverFaults, TheEnvironmentDoesNotChangeOnceThreadsRun) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        const char* reference;
    } cases[] = {
        {"on the display", {}, "softpipe"},
        {"without a display", {{"DISPLAY", ""}}, "softpipe"},
        {"softpipe under test, on the display", {{"GALLIUM_DRIVER", "softpipe"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}},
         "llvmpipe"},
        {"softpipe under test, without a display",
         {{"GALLIUM_DRIVER", "softpipe"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"DISPLAY", ""}},
         "llvmpipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string log = folder.path() + "/environment.log";
        std::vector<std::pair<std::string, std::string>> environment = {
            {"LD_PRELOAD", ZC_ENV_WATCH_LIBRARY},
            {"ZC_ENV_WATCH_LOG", log},
            {"ASAN_OPTIONS", AsanOptionsForPreload()},
            {"XDG_CONFIG_HOME", folder.path()}};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const ProgramRun run = RunProgram(ZC_PROGRAM, {"--bench", "--seconds", "1", "--json"}, environment, 90);
        ASSERT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "\"picture_ok\":true")) << run.out;
        EXPECT_TRUE(Contains(run.out, std::string("\"picture_reference\":\"") + c.reference)) << run.out;
        std::string changes;
        if (FILE* file = std::fopen(log.c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) changes.append(buffer, n);
            std::fclose(file);
        }
        // The watch saw the reference's choice being made, and saw it made in time.
        EXPECT_TRUE(Contains(changes, "early setenv GALLIUM_DRIVER")) << changes;
        EXPECT_FALSE(Contains(changes, "late ")) << changes;
    }
}

// Options the program does not know, or values it cannot use, from a user or a script: a usage
// line on standard error and status 2, before any window or driver is touched.
TEST(BadCommandLine, UsageLineAndStatusTwo) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* firstLine;
    } cases[] = {
        {"unknown option", {"--bogus"}, "zentra-checker: Unknown long option 'bogus'"},
        {"bench value that is not a number", {"--bench", "--seconds", "x"}, nullptr},
        {"bench option without --bench", {"--seconds", "5"}, nullptr},
        {"option with bytes that are not UTF-8", {"--\xff\xfe"}, nullptr},
        {"option of 100 KB", {"--" + std::string(100000, 'a')}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(ZC_PROGRAM, c.arguments, {{"DISPLAY", ""}}, 30);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        if (c.firstLine != nullptr) {
            EXPECT_EQ(run.err.rfind(c.firstLine, 0), 0u) << run.err;
        }
        EXPECT_TRUE(Contains(run.err, "Usage: zentra-checker")) << run.err.substr(0, 500);
        EXPECT_LT(run.err.size(), 200000u);
    }
}

// The X server goes away while the program shows its information dialog: one line on standard
// error that says so, and the program ends at once.
TEST(DisplayLoss, TheProgramSaysSoInOneLineAndEnds) {
    PrivateXServer server;
    ASSERT_TRUE(server.ok());
    ScratchFolder config;
    ScratchFolder output;
    // Debug mode: no greeting, the information dialog comes up first.
    ASSERT_EQ(system(("mkdir -p '" + config.path() + "/Norrik' && printf '[APP]\\nDebugMode=1\\n' > '" +
                      config.path() + "/Norrik/ZentraChecker.conf'")
                         .c_str()),
              0);
    const double start = Now();
    const int pid = StartProgram(ZC_PROGRAM, {},
                                 {{"DISPLAY", server.display()}, {"XDG_CONFIG_HOME", config.path()},
                                  {"LD_PRELOAD", ""}},
                                 output.path());
    ASSERT_GT(pid, 0);

    // Wait for the dialog.
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    bool shown = false;
    while (!shown && Now() - start < 60) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            // The server is the program's alone: any mapped window of dialog size is its own.
            for (unsigned i = 0; i < count && !shown; ++i) {
                XWindowAttributes attributes{};
                shown = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable && !attributes.override_redirect &&
                        attributes.width >= 200 && attributes.height >= 100;
            }
            if (children != nullptr) XFree(children);
        }
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(display);
    if (!shown) {
        server.Stop();
        const ProgramRun run = FinishProgram(pid, output.path(), 5, Now());
        FAIL() << "no window came up; status " << run.exitStatus << "\n" << run.err;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    server.Stop();
    const double lost = Now();
    const ProgramRun run = FinishProgram(pid, output.path(), 20, lost);
    EXPECT_FALSE(run.timedOut) << "the program did not end after its display went away";
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_LT(run.seconds, 10.0);
    const std::string line = "zentra-checker: lost the connection to the X display " + server.display() + "; exiting\n";
    EXPECT_TRUE(Contains(run.err, line)) << run.err;
    // Nothing else about the loss: no toolkit or Xlib messages after ours.
    EXPECT_EQ(run.err.substr(run.err.size() >= line.size() ? run.err.size() - line.size() : 0), line) << run.err;
    EXPECT_FALSE(Contains(run.err, "XIO")) << run.err;
}

}  // namespace
}  // namespace zentra::test
