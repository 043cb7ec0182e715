#pragma once

#include "benchmark/ModelFile.h"

#include <chrono>
#include <cstdint>
#include <string>

// Reads a user's model file for the benchmark in the helper program zentra-modelload, with a time
// and a memory limit, so that a damaged or hostile file can neither crash nor hang the program: a
// helper that crashes, hangs, runs out of memory or talks nonsense costs only the model.
namespace zentra::benchmark {

struct ModelLoadLimits {
    std::chrono::milliseconds time{60000};
    // Address space the helper may take beyond what it has at its start (RLIMIT_AS); also bounds
    // the triangles this program accepts (kModelTriangleBytes of positions and as many of normals
    // each).
    std::uint64_t memoryBytes = 0;
};

// The limits of the benchmark: a minute, and half of the physical memory (2 GiB when it is not
// known).
ModelLoadLimits DefaultModelLoadLimits();

// The file as the helper `helperPath` reads it. Missing files, folders, other files that are not
// regular and empty files are told apart here, before any helper starts. The helper is killed and
// reaped whatever happens.
ModelLoadResult LoadModelFileWith(const std::string& helperPath, const std::string& file, const ModelLoadLimits& limits);

// LoadModelFileWith the installed helper and the default limits.
ModelLoadResult LoadModelFile(const std::string& file);

// Where LoadModelFile looks for the helper: "zentra-modelload" beside the running program, then
// ../libexec/zentra-checker/ relative to it, then - only in builds with the tests, for the test
// programs - the build tree's copy. Empty when none is an executable file.
std::string FindModelLoadHelper();

}  // namespace zentra::benchmark
