#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The arithmetic of the animation and the ten-second drawing test, over plain values: the angle
// of the cubes from the elapsed time, when the status bar's seconds text changes and what it says,
// the result figures and text of the first frame's time, and the summary of measured frame times
// that the command-line benchmark prints.
namespace zentra::view {

// Length of the drawing test in milliseconds: it ends at the first tick at or after it.
inline constexpr std::uint32_t kDrawTestLengthMs = 10000;
// The animation period (milliseconds) the view starts with.
inline constexpr int kDefaultTimerIntervalMs = 50;
// Degrees the cubes turn per timer period.
inline constexpr unsigned kAngleStep = 2;
// Range and tick spacing of the animation period (milliseconds) in the display settings.
inline constexpr int kTimerIntervalMin = 10;
inline constexpr int kTimerIntervalMax = 500;
inline constexpr int kTimerIntervalTickFreq = 5;

// What an animation period means to the user, shown beside the display settings' slider: the
// period and the turn it gives, "50 ms (40°/秒)" (degrees per second, rounded).
std::string AnimationSpeedText(int intervalMs);

// The base angle brought below 360 (whole turns taken off) at each timer start.
unsigned ReduceAngleBase(unsigned angleBase);

// The angle after `elapsedMs` at `intervalMs` per step: base + (elapsed / interval) * 2 in unsigned
// arithmetic. The angle itself is never reduced. An interval of 0 or less counts as 1 ms.
unsigned AnimationAngle(unsigned angleBase, std::uint32_t elapsedMs, int intervalMs);

// Whether the seconds text is to be written: the whole seconds of the elapsed time differ from
// those at the last text.
bool ElapsedSecondsChanged(std::uint32_t elapsedMs, std::uint32_t elapsedShownMs);

// The status-bar text while the test runs: "経過秒数=%2dsec/%2dsec" with the running second
// (elapsed / 1000 + 1) and 10.
std::string ElapsedSecondsText(std::uint32_t elapsedMs);

// Result figures of a first frame of `frameTimeMs` (greater than 0): frames per second as the
// integer part of 1000.0 / time + 0.5, seconds per frame as time / 1000.0.
int ResultFramesPerSecond(int frameTimeMs);
double ResultSecondsPerFrame(int frameTimeMs);

// The text of the result dialogs for a first frame of `frameTimeMs` (greater than 0).
std::string DrawingTestResultText(int frameTimeMs);

// A summary of measured frame times in milliseconds.
struct FrameTimeSummary {
    std::size_t frames = 0;
    double meanMs = 0.0;
    double medianMs = 0.0;  // the middle value, or the mean of the two middle values
    double p95Ms = 0.0;     // nearest-rank percentiles: the smallest time that at least that
    double p99Ms = 0.0;     // share of the frames does not exceed
    double fpsFromMean = 0.0;  // 1000 / mean; 0 when the mean is 0
};
// Empty input gives a summary of zeros.
FrameTimeSummary SummarizeFrameTimes(std::vector<double> frameTimesMs);

}  // namespace zentra::view
