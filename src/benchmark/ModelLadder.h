#pragma once

#include "benchmark/BenchOptions.h"
#include "benchmark/BenchReport.h"
#include "benchmark/BenchSurface.h"
#include "geometry/MachinedParts.h"
#include "render/MeshScene.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The model ladder (--bench --ladder): the generated CAD assemblies (geometry/MachinedParts.h) of
// doubling size, each compiled into display lists and drawn turning in the view's pipeline for
// about a second, until the machine stops turning them usably. Its rules are plain functions of
// the measured rows; the run goes through the benchmark's one frame loop on either surface.
namespace zentra::benchmark {

// One step as measured.
struct LadderRow {
    std::uint64_t triangles = 0;
    std::uint64_t lines = 0;
    int compileMs = 0;      // compiling the step's lists (what the drawing test's first frame pays)
    double medianMs = 0.0;  // steady frames, after the first
    double p95Ms = 0.0;
    double fps = 0.0;       // 1000 / median
};

// A step's row from its compile time and its steady frame times.
LadderRow MakeLadderRow(const geometry::LadderStep& step, std::chrono::steady_clock::duration compiling,
                        std::vector<double> times);

// Why the ladder ended.
enum class LadderStop {
    kLastStep,     // every step was drawn
    kTooSlow,      // a step's median frame took longer than kLadderStopMedianMs
    kOutOfMemory,  // the driver reported GL_OUT_OF_MEMORY while the lists were compiled
    kMemoryLimit,  // the next step's lists would need more than half of the memory they live in
};

struct LadderResult {
    std::vector<LadderRow> rows;
    LadderStop stop = LadderStop::kLastStep;
    std::uint64_t stopTriangles = 0;  // the step that stopped the ladder (drawn or not)
    std::uint64_t stopListBytes = 0;  // kMemoryLimit: what its lists would need ...
    std::uint64_t memoryBytes = 0;    // ... of this memory (graphics, or physical for software)
    bool softwareRasterizer = false;
};

inline constexpr double kLadderStopMedianMs = 250.0;
inline constexpr double kSmoothFps = 30.0;
inline constexpr double kUsableFps = 10.0;
// Each step draws for at least this long and at least this many timed frames.
inline constexpr std::uint32_t kLadderStepMs = 1000;
inline constexpr std::size_t kLadderStepFrames = 10;

// The largest step whose median frame gives at least `fps` frames per second; nothing when no
// step does (below the first step).
std::optional<std::uint64_t> LadderUpTo(const std::vector<LadderRow>& rows, double fps);

// What a step's lists take in the driver: per triangle three vertices of position and normal in
// single precision, per line two positions.
std::uint64_t LadderListBytes(std::uint64_t triangles, std::uint64_t lines);
// Whether lists of `bytes` fit into half of `memoryBytes`; an unknown memory (0) limits nothing.
bool LadderFitsMemory(std::uint64_t bytes, std::uint64_t memoryBytes);

// "3.2 M" for a million and more (one decimal), "811 k" below.
std::string TriangleCountText(std::uint64_t triangles);
// The two verdict lines: "smooth (30 fps or more) up to 3.2 M triangles", "usable (10 fps or more)
// up to 12.8 M triangles", each "... below the first step" when no step meets it.
std::string LadderVerdictLine(const std::vector<LadderRow>& rows, double fps);
// The stop reason as a sentence and as the JSON code.
std::string LadderStopText(const LadderResult& ladder);
const char* LadderStopCode(LadderStop stop);

// The run's report: the common lines of the benchmark (renderer, size, where drawn), one row per
// step, the verdict lines and the stop reason; or one JSON object with the keys `ladder`,
// `smooth_up_to_triangles`, `usable_up_to_triangles`, `ladder_stopped` (keys in the README).
std::string FormatLadderText(const BenchResult& run, const LadderResult& ladder);
std::string FormatLadderJson(const BenchResult& run, const LadderResult& ladder);
// The ladder as a picture: frame time against triangles on logarithmic axes, with the 30 and 10
// fps lines marked (an SVG document).
std::string LadderSvg(const BenchResult& run, const LadderResult& ladder);

// Runs `work` with the context that draws the frames current; false when the driver faulted.
using InContext = std::function<bool(const std::function<void()>& work)>;

enum class StepCompile { kCompiled, kOutOfMemory, kDriverFault };

// Compiles the step's assembly into `scene` (its box set, its lists added), chunk by chunk: each
// chunk of at most about a quarter million triangles is generated, then compiled through
// `inContext`, so that the generator's memory stays small and each compilation is a short driver
// call; a glFinish ends the compilation. Only the calls into the context are timed, into
// `compiling`. kOutOfMemory: the driver reported GL_OUT_OF_MEMORY (the lists compiled so far stay
// in `scene`, for the caller to delete).
StepCompile CompileLadderStep(const geometry::LadderStep& step, const InContext& inContext, render::MeshScene* scene,
                              std::chrono::steady_clock::duration* compiling);

// Runs the ladder on the surface and prints its report; `run` holds the common facts already
// taken. 0 on success, 1 when the driver faulted or the report or the picture could not be written.
int RunModelLadder(BenchSurface& surface, const BenchOptions& options, BenchResult run);

}  // namespace zentra::benchmark
