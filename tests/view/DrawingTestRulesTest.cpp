// The drawing test's arithmetic and the benchmark's figures, from plain values.
#include "view/DrawingTestRules.h"
#include "benchmark/BenchReport.h"
#include "view/ViewRules.h"

#include <gtest/gtest.h>

namespace {

using namespace zentra::view;
using namespace zentra::benchmark;

// Whole periods are counted before the two degrees per period are applied, so a started period
// adds nothing. At 10 ms, 15 ms gives 15 / 10 = 1 period and 2 degrees, not 3. The base is added
// afterwards: 5 + 2 * (100000 / 50) = 4005.
TEST(DrawingTestRulesTest, AngleFollowsElapsedTimeAtEachPeriod) {
    const struct {
        unsigned base;
        std::uint32_t elapsed;
        int interval;
        unsigned angle;
    } cases[] = {
        {0, 0, 50, 0},        {0, 49, 50, 0},        {0, 50, 50, 2},       {0, 1000, 50, 40},
        {0, 9000, 50, 360},   {0, 1000, 10, 200},    {0, 15, 10, 2},       {0, 1000, 500, 4},
        {0, 499, 500, 0},     {350, 1000, 50, 390},  {5, 100000, 50, 4005},  // never reduced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << "+" << c.elapsed << "ms/" << c.interval);
        EXPECT_EQ(AnimationAngle(c.base, c.elapsed, c.interval), c.angle);
    }
}

// The figure is 2000 / interval rounded to the nearest degree, so 120 ms gives 16.67, shown as 17.
// An interval of 0 is shown as 1 ms, which keeps the division defined.
TEST(DrawingTestRulesTest, SpeedTextGivesThePeriodAndTheTurnPerSecond) {
    const struct {
        int interval;
        const char* text;
    } cases[] = {
        {50, "50 ms (40°/秒)"},  {10, "10 ms (200°/秒)"}, {500, "500 ms (4°/秒)"},
        {120, "120 ms (17°/秒)"}, {30, "30 ms (67°/秒)"},  {0, "1 ms (2000°/秒)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationSpeedText(c.interval), c.text) << c.interval;
        // What the view turns in a minute at that period, per second, is the figure shown.
        if (c.interval > 0) {
            // A whole minute is needed because single seconds lose the started period. At 120 ms
            // one second holds 8 periods, or 16 degrees, while a minute holds 500 periods, 1000
            // degrees, and 1000 / 60 rounds to the expected 17.
            const double perSecond = AnimationAngle(0, 60000, c.interval) / 60.0;
            // The leading " (" ties the match to the start of the number; without it a 7 would
            // also be found inside 17.
            EXPECT_NE(std::string(c.text).find(" (" + std::to_string(static_cast<int>(perSecond + 0.5)) + "°"),
                      std::string::npos)
                << c.interval;
        }
    }
}

TEST(DrawingTestRulesTest, BaseAngleLosesWholeTurns) {
    // The last pair is the largest 32-bit value, which leaves 255; passing it through a signed int
    // would break the result.
    const unsigned cases[][2] = {{725, 5}, {360, 0}, {359, 359}, {720, 0}, {0, 0}, {4294967295u, 4294967295u % 360}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReduceAngleBase(c[0]), c[1]) << c[0];
    }
}

// The text shows the running second, elapsed / 1000 + 1, padded to two places: 8999 ms gives " 9"
// and 9000 ms gives "10".
TEST(DrawingTestRulesTest, SecondsTextAndWhenItChanges) {
    const struct {
        // Both values are milliseconds and are compared by their whole seconds. 1999 against 1000
        // is no change, 8999 against 7999 is one. 50 against 5500 counts too, so a restarted clock
        // refreshes the text although time went backwards.
        std::uint32_t elapsed, shown;
        bool changed;
        const char* text;
    } cases[] = {
        {0, 0, false, "経過秒数= 1sec/10sec"},    {999, 0, false, "経過秒数= 1sec/10sec"},
        {1000, 0, true, "経過秒数= 2sec/10sec"},  {1999, 1000, false, "経過秒数= 2sec/10sec"},
        {8999, 7999, true, "経過秒数= 9sec/10sec"}, {9000, 8999, true, "経過秒数=10sec/10sec"},
        {9999, 9000, false, "経過秒数=10sec/10sec"}, {50, 5500, true, "経過秒数= 1sec/10sec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(ElapsedSecondsChanged(c.elapsed, c.shown), c.changed);
        EXPECT_EQ(ElapsedSecondsText(c.elapsed), c.text);
    }
}

// Frames per second are 1000 / ms rounded to nearest: 16 ms gives 62.5, shown as 63, and 1500 ms
// gives 1. A measured 0 is reported as 1 ms.
TEST(DrawingTestRulesTest, ResultFiguresAndText) {
    const struct {
        int measured;  // what OnDraw measured in milliseconds
        int fps;
        const char* spf;
    } cases[] = {{16, 63, "0.016"}, {3, 333, "0.003"}, {1, 1000, "0.001"}, {0, 1000, "0.001"}, {1500, 1, "1.500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measured);
        const int stored = FrameTimeBetween(1000, 1000 + static_cast<std::uint32_t>(c.measured));
        EXPECT_EQ(ResultFramesPerSecond(stored), c.fps);
        const std::string text = DrawingTestResultText(stored);
        char fps[16];
        // The bracketed figure is padded to five places so the column lines up, while the sentence
        // below it uses the plain number.
        std::snprintf(fps, sizeof fps, "%5d", c.fps);
        EXPECT_EQ(text, std::string("テスト結果 = [ ") + c.spf + " ]spf\n             [ " + fps +
                            " ]fps\n\nお使いの環境では、1フレームを" + c.spf + "秒で描画できます。\n1秒間に" +
                            std::to_string(c.fps) + "フレームを描画できます。");
    }
}

// An even count takes the mean of the two middle values, (2 + 3) / 2 = 2.5. Percentiles pick an
// existing sample by rank, rounded up: p95 of ten values is rank 9.5, so the tenth, 91.
TEST(DrawingTestRulesTest, FrameTimeSummary) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    const struct {
        const char* name;
        std::vector<double> times;
        std::size_t frames;
        double mean, median, p95, p99;
    } cases[] = {
        {"none", {}, 0, 0, 0, 0, 0},
        {"one", {4.5}, 1, 4.5, 4.5, 4.5, 4.5},
        {"even count", {4, 1, 3, 2}, 4, 2.5, 2.5, 4, 4},
        {"one to hundred", hundred, 100, 50.5, 50.5, 95, 99},
        {"outlier", {1, 1, 1, 1, 1, 1, 1, 1, 1, 91}, 10, 10, 1, 91, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTimeSummary s = SummarizeFrameTimes(c.times);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_DOUBLE_EQ(s.meanMs, c.mean);
        EXPECT_DOUBLE_EQ(s.medianMs, c.median);
        EXPECT_DOUBLE_EQ(s.p95Ms, c.p95);
        EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
        // The empty row has mean 0 and must give 0 fps instead of a division by zero.
        EXPECT_DOUBLE_EQ(s.fpsFromMean, c.mean > 0 ? 1000.0 / c.mean : 0.0);
    }
}

TEST(DrawingTestRulesTest, BenchReportTextJsonAndWarning) {
    BenchResult r;
    r.seconds = 2;
    r.width = 640;
    r.height = 480;
    r.firstFrameMs = 16;
    r.steady = SummarizeFrameTimes({2.0, 4.0, 6.0});
    // The quotes and the backslash are there to exercise the JSON escaping.
    r.renderer = "llvmpipe \"x\"\\";
    r.softwareRasterizer = true;
    const struct {
        const char* name;
        int pci;
        bool warned;
    } cases[] = {{"software, no PCI display", 0, false}, {"software beside a PCI display", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same result object serves both rows and the later checks, so each pass sets both
        // display fields anew.
        r.pciDisplayDevices = c.pci;
        r.pciDisplayName = c.pci ? "Maker Board" : "";
        const std::string text = FormatBenchText(r);
        EXPECT_EQ(text.substr(0, text.find("renderer:")),
                  "first frame: 16 ms\n"
                  "drawing test result: 0.016 spf, 63 fps\n"
                  "steady state: 3 frames in 2 s at 640x480\n"
                  "frame time (ms): mean 4.000, median 4.000, p95 6.000, p99 6.000\n"
                  "fps (from mean): 250.0\n");
        EXPECT_EQ(text.find("warning:") != std::string::npos, c.warned) << text;
        const std::string json = FormatBenchJson(r);
        EXPECT_EQ(json.substr(0, json.find(",\"renderer\"")),
                  "{\"first_frame_ms\":16,\"spf\":0.016,\"fps\":63,\"seconds\":2,\"width\":640,\"height\":480,"
                  "\"frames\":3,\"mean_ms\":4.000,\"median_ms\":4.000,\"p95_ms\":6.000,\"p99_ms\":6.000,"
                  "\"fps_from_mean\":250.0");
        EXPECT_NE(json.find(",\"renderer\":\"llvmpipe \\\"x\\\"\\\\\",\"software_rasterizer\":true,"), std::string::npos)
            << json;
        // Without a warning the JSON keeps the key and gives it null.
        EXPECT_EQ(json.find("\"warning\":null") == std::string::npos, c.warned) << json;
    }
    // A driver's or a board's name with line breaks and terminal controls stays on its own row in
    // the text; the JSON carries it escaped.
    r.renderer = "llvmpipe\nINJECTED: forged\x1b]0;title\x07";
    r.pciDisplayName = "Board\r\nwarning: forged";
    r.pciDisplayDevices = 1;
    const std::string text = FormatBenchText(r);
    for (const char c : text) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // fail the comparison.
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    }
    EXPECT_EQ(text.find("\nINJECTED"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nwarning: forged"), std::string::npos) << text;
    // Each control byte becomes one U+FFFD, written here as its three UTF-8 bytes; the final line
    // break is the report's own.
    EXPECT_NE(text.find("renderer: llvmpipe\xef\xbf\xbdINJECTED: forged\xef\xbf\xbd]0;title\xef\xbf\xbd\n"),
              std::string::npos)
        << text;
    EXPECT_NE(FormatBenchJson(r).find("\"renderer\":\"llvmpipe\\u000aINJECTED: forged\\u001b]0;title\\u0007\""),
              std::string::npos)
        << FormatBenchJson(r);

    // Nothing was drawn: no figures of the first frame.
    r.firstFrameMs = -1;
    // A first frame time of -1 turns all three figures into null. The 48 characters reach just
    // into the next key, so renaming a key before it means changing this length.
    EXPECT_EQ(FormatBenchJson(r).substr(0, 48), "{\"first_frame_ms\":null,\"spf\":null,\"fps\":null,\"se");
}

}  // namespace
