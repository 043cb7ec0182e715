#pragma once

#include "benchmark/BenchOptions.h"
#include "benchmark/BenchSurface.h"

// The benchmark's run on any surface: the frames drawn back to back for the requested seconds with
// the cubes turning as the drawing test turns them, the first frame as the drawing test measures
// it, the picture check on the surface's driver, the pictures saved, the report printed to
// standard output. A driver that faults or hangs ends the run with one line on standard error and
// no figures.
namespace zentra::benchmark {

// 0 on success; 1 when the driver faulted, or the report or a picture could not be written.
int RunBenchmark(BenchSurface& surface, const BenchOptions& options);

}  // namespace zentra::benchmark
