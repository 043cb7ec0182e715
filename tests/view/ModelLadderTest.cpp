// The model ladder's rules over measured rows: the verdict lines, the stop reasons, the memory
// rule, the JSON keys and the SVG's escaping of the driver's string.
#include "benchmark/ModelLadder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace zentra::benchmark;

// Builds a measured row from its size and median alone. The rest is derived, so that the figures
// agree: Row(50688, 5.0) gets 12672 lines, a p95 of 6 ms and 200 fps. The median must not be zero,
// since the frame rate divides by it.
LadderRow Row(std::uint64_t triangles, double medianMs) {
    LadderRow row;
    row.triangles = triangles;
    row.lines = triangles / 4;
    row.compileMs = 10;
    row.medianMs = medianMs;
    row.p95Ms = medianMs * 1.2;
    row.fps = 1000.0 / medianMs;
    return row;
}

// In the first case 33.3 ms is just over 30 fps, so 202752 triangles are the smooth limit, shown
// rounded as 203 k. 90 ms is about 11 fps, so 405504 are the usable one, and 300 ms meets neither.
TEST(ModelLadderTest, VerdictLinesNameTheLargestStepMeetingThem) {
    const struct {
        std::vector<LadderRow> rows;
        std::string smooth;
        std::string usable;
    } cases[] = {
        {{Row(50688, 5.0), Row(101376, 20.0), Row(202752, 33.3), Row(405504, 90.0), Row(811008, 300.0)},
         "smooth (30 fps or more) up to 203 k triangles", "usable (10 fps or more) up to 406 k triangles"},
        // exactly 30 and 10 fps meet the lines; just over them does not
        {{Row(3244032, 1000.0 / 30.0), Row(6488064, 100.0), Row(12976128, 100.1)},
         "smooth (30 fps or more) up to 3.2 M triangles", "usable (10 fps or more) up to 6.5 M triangles"},
        {{Row(50688, 400.0)}, "smooth (30 fps or more) below the first step",
         "usable (10 fps or more) below the first step"},
        {{}, "smooth (30 fps or more) below the first step", "usable (10 fps or more) below the first step"},
        // a noisy step below the largest smooth one does not hide it
        {{Row(50688, 10.0), Row(101376, 40.0), Row(202752, 30.0), Row(405504, 260.0)},
         "smooth (30 fps or more) up to 203 k triangles", "usable (10 fps or more) up to 203 k triangles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smooth);
        EXPECT_EQ(LadderVerdictLine(c.rows, kSmoothFps), c.smooth);
        EXPECT_EQ(LadderVerdictLine(c.rows, kUsableFps), c.usable);
    }
    // The unit changes at one million: 999499 is the largest count that still rounds to 999 k.
    EXPECT_EQ(TriangleCountText(51904512), "51.9 M");
    EXPECT_EQ(TriangleCountText(999499), "999 k");
    EXPECT_EQ(TriangleCountText(1000000), "1.0 M");
}

TEST(ModelLadderTest, MemoryRuleAndStopReasons) {
    // 64 bits wide, because 24 GiB would overflow 32-bit arithmetic.
    const std::uint64_t gib = 1ull << 30;
    // 51.9 M triangles with their lines need about 4 GB of lists: within half of 24 GiB, not of 4 GiB.
    const std::uint64_t largest = LadderListBytes(51904512, 13369344);
    // 72 bytes a triangle and 24 a line give 4057989120 bytes, the 3870 MB (of 1048576 bytes)
    // expected in the stop text below.
    EXPECT_EQ(largest, 51904512ull * 72 + 13369344ull * 24);
    EXPECT_TRUE(LadderFitsMemory(largest, 24 * gib));
    EXPECT_FALSE(LadderFitsMemory(largest, 4 * gib));
    // Exactly half of the memory still fits.
    EXPECT_TRUE(LadderFitsMemory(2 * gib, 4 * gib));
    EXPECT_TRUE(LadderFitsMemory(largest, 0));  // unknown memory limits nothing

    LadderResult ladder;
    // The step that was too slow stays among the rows, and its median of 312.44 ms appears in the
    // text with one decimal.
    ladder.rows = {Row(50688, 100.0), Row(101376, 312.44)};
    ladder.stop = LadderStop::kTooSlow;
    ladder.stopTriangles = 101376;
    EXPECT_EQ(LadderStopText(ladder), "the median frame of 101 k triangles took 312.4 ms, more than 250 ms");
    EXPECT_STREQ(LadderStopCode(ladder.stop), "median_over_250_ms");
    ladder.stop = LadderStop::kMemoryLimit;
    // This step has no row: it is refused for its estimated list size, so the text needs the byte
    // counts set here instead of a median.
    ladder.stopTriangles = 51904512;
    ladder.stopListBytes = largest;
    ladder.memoryBytes = 4 * gib;
    ladder.softwareRasterizer = true;
    EXPECT_EQ(LadderStopText(ladder),
              "the lists of 51.9 M triangles would need 3870 MB, more than half of the physical memory (4096 MB)");
    EXPECT_STREQ(LadderStopCode(ladder.stop), "memory_limit");
    // Only the reason changes; the 51.9 M in the text still comes from stopTriangles above.
    ladder.stop = LadderStop::kOutOfMemory;
    EXPECT_EQ(LadderStopText(ladder), "the driver reported GL_OUT_OF_MEMORY while compiling the lists of 51.9 M triangles");
    EXPECT_STREQ(LadderStopCode(ladder.stop), "out_of_memory");
}

TEST(ModelLadderTest, JsonAndSvgCarryTheRowsSafely) {
    BenchResult run;
    run.width = 800;
    run.height = 600;
    // Holds markup characters, quotes and two control characters, ESC and BEL. JSON must give them
    // back unchanged, while XML 1.0 cannot hold these controls even when escaped, so the SVG shows
    // U+FFFD for each.
    run.renderer = "Evil <GPU> & \"Co\"\x1b]0;title\x07";
    LadderResult ladder;
    // 50 ms is 20 fps, usable but not smooth, and 260 ms is neither, so the two limits differ.
    ladder.rows = {Row(50688, 50.0), Row(101376, 260.0)};
    ladder.stop = LadderStop::kTooSlow;
    ladder.stopTriangles = 101376;

    const nlohmann::json j = nlohmann::json::parse(FormatLadderJson(run, ladder));
    // Stops the test here if a row is absent, as indexing a const array past its end is undefined.
    ASSERT_EQ(j.at("ladder").size(), 2u);
    EXPECT_EQ(j.at("ladder")[1].at("triangles"), 101376);
    EXPECT_EQ(j.at("ladder")[1].at("median_ms"), 260.0);
    // The key must be present and null when no step qualifies; at() throws if it is absent.
    EXPECT_EQ(j.at("smooth_up_to_triangles"), nullptr);
    EXPECT_EQ(j.at("usable_up_to_triangles"), 50688);
    EXPECT_EQ(j.at("ladder_stopped"), "median_over_250_ms");
    EXPECT_EQ(j.at("renderer"), run.renderer);

    const std::string svg = LadderSvg(run, ladder);
    EXPECT_NE(svg.find("Evil &lt;GPU&gt; &amp; &quot;Co&quot;\xef\xbf\xbd]0;title\xef\xbf\xbd"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("<GPU>"), std::string::npos);
    EXPECT_EQ(svg.find('\x1b'), std::string::npos);
    EXPECT_NE(svg.find("smooth (30 fps or more) below the first step"), std::string::npos);
}

}  // namespace
