/*
 * Turns times in milliseconds into the angles, labels and figures that the animation, the drawing
 * test and the benchmark show. Each function works only on its arguments and keeps no state, so
 * the caller holds the base angle, the start time and the time last shown. Divisions here either
 * drop the remainder on purpose, as for steps and whole seconds, or add half first to round. The
 * result text is built from the two result figures, and the frame-time summary stands apart from
 * the rest.
 */
#include "view/DrawingTestRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace zentra::view {

unsigned ReduceAngleBase(unsigned angleBase) {
    while (angleBase >= 360u) {
        angleBase -= 360u;
    }
    return angleBase;
}

unsigned AnimationAngle(unsigned angleBase, std::uint32_t elapsedMs, int intervalMs) {
    const std::uint32_t interval = intervalMs > 0 ? static_cast<std::uint32_t>(intervalMs) : 1u;
    // The division drops the unfinished period, so the angle moves in whole steps: 1234 ms at 50
    // ms gives 24 steps, 48 degrees past the base.
    return angleBase + static_cast<unsigned>(elapsedMs / interval) * kAngleStep;
}

std::string AnimationSpeedText(int intervalMs) {
    const int interval = intervalMs > 0 ? intervalMs : 1;
    // Adding half the divisor rounds the integer division to nearest: at 300 ms, (2000 + 150) /
    // 300 gives 7 where plain division gives 6.
    const int degreesPerSecond = (static_cast<int>(kAngleStep) * 1000 + interval / 2) / interval;
    char text[64];
    std::snprintf(text, sizeof text, "%d ms (%d°/秒)", interval, degreesPerSecond);
    return text;
}

bool ElapsedSecondsChanged(std::uint32_t elapsedMs, std::uint32_t elapsedShownMs) {
    return elapsedMs / 1000u != elapsedShownMs / 1000u;
}

std::string ElapsedSecondsText(std::uint32_t elapsedMs) {
    char text[64];
    std::snprintf(text, sizeof text, "経過秒数=%2dsec/%2dsec", static_cast<int>(elapsedMs / 1000u + 1u),
                  static_cast<int>(kDrawTestLengthMs / 1000u));
    return text;
}

int ResultFramesPerSecond(int frameTimeMs) {
    // A 16 ms frame gives 62.5 + 0.5, so 63. A time of 0 would make the quotient infinite, which
    // no int can hold.
    return static_cast<int>(1000.0 / frameTimeMs + 0.5);
}

double ResultSecondsPerFrame(int frameTimeMs) {
    return frameTimeMs / 1000.0;
}

std::string DrawingTestResultText(int frameTimeMs) {
    const int fps = ResultFramesPerSecond(frameTimeMs);
    const double spf = ResultSecondsPerFrame(frameTimeMs);
    char text[512];
    std::snprintf(text, sizeof text,
                  "テスト結果 = [ %.3lf ]spf\n             [ %5d ]fps\n\n"
                  "お使いの環境では、1フレームを%.3lf秒で描画できます。\n1秒間に%dフレームを描画できます。",
                  spf, fps, spf, fps);
    return text;
}

FrameTimeSummary SummarizeFrameTimes(std::vector<double> frameTimesMs) {
    FrameTimeSummary summary;
    const std::size_t n = frameTimesMs.size();
    // The mean's division, the median's indices and the clamp below all need at least one frame.
    if (n == 0) {
        return summary;
    }
    // The median and percentiles index by rank and so need ascending order; the vector is a
    // by-value copy, so the caller's order stays.
    std::sort(frameTimesMs.begin(), frameTimesMs.end());
    summary.frames = n;
    summary.meanMs = std::accumulate(frameTimesMs.begin(), frameTimesMs.end(), 0.0) / static_cast<double>(n);
    summary.medianMs = n % 2 == 1 ? frameTimesMs[n / 2] : (frameTimesMs[n / 2 - 1] + frameTimesMs[n / 2]) / 2.0;
    const auto nearestRank = [&](double percent) {
        // rank = ceil(p/100 * n), 1-based; computed in integers so 95% of 100 is exactly rank 95.
        const std::size_t scaled = static_cast<std::size_t>(std::llround(percent * 100.0));
        // Adding 9999 before dividing rounds up: 95% of 10 frames is (95000 + 9999) / 10000, rank
        // 10.
        std::size_t rank = (scaled * n + 9999) / 10000;
        rank = std::clamp<std::size_t>(rank, 1, n);
        return frameTimesMs[rank - 1];
    };
    summary.p95Ms = nearestRank(95.0);
    summary.p99Ms = nearestRank(99.0);
    summary.fpsFromMean = summary.meanMs > 0.0 ? 1000.0 / summary.meanMs : 0.0;
    return summary;
}

}  // namespace zentra::view
