#pragma once

#include "benchmark/BenchOptions.h"
#include "benchmark/BenchSurface.h"

#include <cstdint>
#include <vector>

// The benchmark's run on any surface: the frames drawn back to back for the requested seconds with
// the cubes turning as the drawing test turns them, the first frame as the drawing test measures
// it, the picture check on the surface's driver, the pictures saved, the report printed to
// standard output. A driver that faults or hangs ends the run with one line on standard error and
// no figures.
namespace zentra::benchmark {

struct ShownModel;  // ModelScene.h

// 0 on success; 1 when the driver faulted, or the report or a picture could not be written.
// With options.ladder the model ladder runs instead (ModelLadder.h). `model`, when given, is the
// user's model, shown on the surface before its first frame (ShowModel): the frames, the first
// one's figure and the picture check are then the model's, and the report names it.
int RunBenchmark(BenchSurface& surface, const BenchOptions& options, ShownModel* model = nullptr);

// The frames of a run: drawn back to back, each the animation's frame for the time since the
// first began, until `lengthMs` have passed and at least `minFrames` were timed. Every frame is
// timed (drawing, swap or glFinish) into `times` except the very first of the surface, which is
// the drawing test's own figure. False when the driver faulted (the frames then stop).
bool TimeFrames(BenchSurface& surface, std::uint32_t lengthMs, std::size_t minFrames, std::vector<double>* times);

}  // namespace zentra::benchmark
