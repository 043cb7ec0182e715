// Which monitor the report's video mode describes, the refresh rate of a mode, and the display
// block of the JSON: plain records, no display needed.
#include "check/CheckReportJson.h"
#include "check/MonitorChoice.h"
#include "platform/X11Monitors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zentra::check {
namespace {

using platform::MonitorInfo;

// Leaves refreshHz unset, so a monitor built here has no rate unless the test fills it in; the
// JSON test counts on that to get a null rate for its second monitor.
MonitorInfo Monitor(const char* name, int x, int y, int w, int h, bool primary = false) {
    MonitorInfo m;
    m.name = name;
    m.x = x;
    m.y = y;
    m.width = w;
    m.height = h;
    m.primary = primary;
    return m;
}

// A primary monitor wins only if it has a size. Otherwise the first one whose width and height are
// both above zero is taken: with DP-1 primary at 0 x 0 and HDMI-1 at 1920 x 1080, the choice is
// index 1. A mode of 1920 x 0 counts as having no size.
TEST(VideoMode, ReportedMonitorIsThePrimaryElseTheFirstLit) {
    const struct {
        const char* what;
        std::vector<MonitorInfo> monitors;
        // Index into monitors, not a monitor name; empty when no entry has a size.
        std::optional<std::size_t> chosen;
    } cases[] = {
        {"one monitor", {Monitor("eDP-1", 0, 0, 1920, 1200)}, 0},
        {"two, the second primary", {Monitor("DP-1", 0, 0, 1920, 1080), Monitor("DP-2", 1920, 0, 2560, 1440, true)}, 1},
        {"two, none primary: the first", {Monitor("DP-1", 0, 0, 2560, 1440), Monitor("HDMI-1", 2560, 0, 1920, 1080)}, 0},
        {"the primary turned off: the first lit one",
         {Monitor("DP-1", 0, 0, 0, 0, true), Monitor("HDMI-1", 0, 0, 1920, 1080), Monitor("DP-2", 1920, 0, 1280, 1024)},
         1},
        {"mirrored at the same place, the second primary",
         {Monitor("HDMI-1", 0, 0, 1920, 1080), Monitor("DP-1", 0, 0, 1920, 1080, true)}, 1},
        {"mirrored at the same place, none primary", {Monitor("HDMI-1", 0, 0, 1280, 720), Monitor("DP-1", 0, 0, 1920, 1080)},
         0},
        {"only monitors without a size", {Monitor("DP-1", 0, 0, 0, 0, true), Monitor("DP-2", 0, 0, 1920, 0)}, std::nullopt},
        {"no monitors", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportedMonitor(c.monitors), c.chosen);
    }
}

// The X screen spans both monitors (1920 + 2560 = 4480), so mixing up the screen's size with the
// chosen monitor's would show in the figures.
TEST(VideoMode, FiguresAndTextOfTheChosenMonitorOrTheScreen) {
    platform::XScreenFacts x;
    x.width = 4480;
    x.height = 1440;
    x.depth = 24;
    x.compositing = true;
    x.monitors = {Monitor("HDMI-1", 0, 0, 1920, 1080), Monitor("DP-1", 1920, 0, 2560, 1440, true)};
    const CheckFacts::Screen s = ScreenFigures(x);
    EXPECT_EQ(s.width, 2560);
    EXPECT_EQ(s.height, 1440);
    EXPECT_EQ(s.depth, 24);
    EXPECT_TRUE(s.composition);
    EXPECT_EQ(s.screenWidth, 4480);
    EXPECT_EQ(s.screenHeight, 1440);
    ASSERT_EQ(s.monitors.size(), 2u);
    // The color count is two to the power of the depth: 24 bits give 16777216.
    EXPECT_EQ(VideoModeText(s), "2560 x 1440 x 16777216 colors");

    // Without RandR's list the X screen is all there is to describe.
    x.monitors.clear();
    const CheckFacts::Screen bare = ScreenFigures(x);
    EXPECT_EQ(VideoModeText(bare), "4480 x 1440 x 16777216 colors");
    EXPECT_EQ(bare.screenWidth, 4480);
}

// The rate is the dot clock divided by hTotal * vTotal: 148500000 / (2200 * 1125) = 60.
// Interlacing doubles it, so 74250000 over the same totals gives 30 frames but 60 fields. Double
// scan halves it: 12587500 / (400 * 449) is about 70.09, reported as about 35.04. A zero clock or
// zero totals give no rate instead of a division by zero.
TEST(VideoMode, RefreshRateFromTheModesTimings) {
    const struct {
        const char* what;
        unsigned long dotClock;
        unsigned hTotal, vTotal;
        bool interlaced, doubleScan;
        std::optional<double> hz;
    } cases[] = {
        {"1920x1080 at 60 Hz (CEA)", 148500000, 2200, 1125, false, false, 60.0},
        {"2560x1440 at 59.95 Hz (CVT reduced blanking)", 241500000, 2720, 1481, false, false, 59.951},
        {"1080i: two fields a frame", 74250000, 2200, 1125, true, false, 60.0},
        {"320x200 double scan", 12587500, 400, 449, false, true, 35.05},
        {"no dot clock (a virtual server's mode)", 0, 1280, 1024, false, false, std::nullopt},
        {"no totals", 148500000, 0, 0, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> hz = platform::ModeRefreshHz(c.dotClock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan);
        // Must be an ASSERT: it stops the test before *c.hz below could be read from an empty
        // optional.
        ASSERT_EQ(hz.has_value(), c.hz.has_value());
        if (hz) {
            EXPECT_NEAR(*hz, *c.hz, 0.01);
        }
    }
}

TEST(VideoMode, JsonDisplayListsTheMonitors) {
    CheckFacts f;
    CheckFacts::Screen s;
    s.width = 2560;
    s.height = 1440;
    s.depth = 24;
    s.screenWidth = 4480;
    s.screenHeight = 1440;
    MonitorInfo left = Monitor("HDMI-1", 0, 0, 1920, 1080);
    // Divides out to exactly 60.0, which lets the whole JSON object be compared for equality
    // further down.
    left.refreshHz = 148500000.0 / (2200.0 * 1125.0);
    // A name as raw bytes from the server: not UTF-8, with a control character.
    MonitorInfo right = Monitor("DP-\x01\xff", 1920, 0, 2560, 1440, true);
    s.monitors = {left, right};
    f.screen = s;
    const std::string out = FormatCheckReportJson(f, "test");
    nlohmann::json json;
    ASSERT_NO_THROW(json = nlohmann::json::parse(out)) << out;
    // Refers into json, so it must not be used once json is assigned again for the report without
    // a screen.
    const nlohmann::json& d = json["display"];
    EXPECT_EQ(d["width"], 2560);
    EXPECT_EQ(d["height"], 1440);
    EXPECT_EQ(d["colors"], 16777216u);
    EXPECT_EQ(d["screen_width"], 4480);
    EXPECT_EQ(d["screen_height"], 1440);
    ASSERT_EQ(d["monitors"].size(), 2u);
    EXPECT_EQ(d["monitors"][0], (nlohmann::json{{"name", "HDMI-1"}, {"x", 0}, {"y", 0}, {"width", 1920},
                                                {"height", 1080}, {"refresh_hz", 60.0}, {"primary", false}}));
    EXPECT_TRUE(d["monitors"][1]["refresh_hz"].is_null());
    EXPECT_EQ(d["monitors"][1]["primary"], true);
    // Bytes that are not UTF-8 become U+FFFD; JSON escapes the control character itself.
    EXPECT_EQ(d["monitors"][1]["name"], "DP-\x01\xef\xbf\xbd");
    // Searches the raw text because parsing hides how a character was written: the control
    // character must appear as an escape, the replacement character as its three UTF-8 bytes.
    EXPECT_NE(out.find("\"DP-\\u0001\xef\xbf\xbd\""), std::string::npos) << out;
    EXPECT_EQ(d["monitors"][1]["x"], 1920);
    // The keys in the documented order.
    const std::size_t widthAt = out.find("\"screen_width\"");
    EXPECT_LT(out.find("\"composition\""), widthAt);
    EXPECT_LT(widthAt, out.find("\"monitors\""));

    // With no screen facts the whole display block is null, not an object full of zeros.
    f.screen.reset();
    ASSERT_NO_THROW(json = nlohmann::json::parse(FormatCheckReportJson(f, "test")));
    EXPECT_TRUE(json["display"].is_null());
}

}  // namespace
}  // namespace zentra::check
