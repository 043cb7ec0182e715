#pragma once

#include "benchmark/BenchOptions.h"

// The benchmark on a machine without a display (a server, a remote shell, a CI runner): the
// drawing-test scene drawn through EGL, on the device the check report uses, into a framebuffer
// object of the requested size. The frames are timed back to back as in the window, each ending
// with glFinish since nothing is swapped; the picture check compares a frame of that device with
// Mesa's software rasterizer, also through EGL. Needs no toolkit and no X server.
namespace zentra::benchmark {

// Runs it and prints the report (text or JSON, marked as not presented). 0 on success, 1 when no
// EGL device gave a context with framebuffer objects or the driver failed; the reason on standard
// error.
int RunHeadlessBenchmark(const BenchOptions& options);

}  // namespace zentra::benchmark
