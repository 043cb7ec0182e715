#pragma once

#include <memory>
#include <string>

// What the command line asks of the benchmark (--bench and its options).
namespace zentra::benchmark {

struct LoadedModel;  // ModelFile.h

struct BenchOptions {
    int seconds = 10;
    int width = 800;  // size of the surface drawn on: the view's client area, or the framebuffer
    int height = 600;
    bool json = false;
    std::string saveFramesDir;  // --save-frames: where the pictures go; empty: nowhere
    bool ladder = false;        // --ladder: the model ladder instead of the test scene's seconds
    std::string modelFile;      // --model: the user's model file; empty: the test scene
    // The model of modelFile, read before the run (LoadModelFile); null until then.
    std::shared_ptr<const LoadedModel> model;
};

// Limits of the options (inclusive).
inline constexpr int kBenchMaxSeconds = 3600;
inline constexpr int kBenchMinSize = 16;
inline constexpr int kBenchMaxSize = 8192;

}  // namespace zentra::benchmark
