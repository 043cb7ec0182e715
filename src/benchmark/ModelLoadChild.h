#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The loader helper's side (zentra-modelload): reads a model file with the loader library and
// writes its triangles as records (ModelFile.h). It parses files from anywhere, so it runs in a
// process of its own with a time and a memory limit (ModelLoad.h).
namespace zentra::benchmark {

// Reads `path` and writes the records through `write` (false: the bytes could not be written,
// which ends the reading). A model of more than `maxTriangles` triangles is refused (kTooLarge)
// before its arrays are written. Triangles with a corner that is not a finite number are left out;
// normals that the file lacks are made per face. Returns 0 when every record was written.
int LoadModelToRecords(const std::string& path, std::uint64_t maxTriangles,
                       const std::function<bool(std::string_view)>& write);

// Entry point of zentra-modelload: argv[1] the file, argv[2] the descriptor to write the records
// on, argv[3] the memory limit in bytes (0: none) on top of what the program takes at its start,
// argv[4] the most triangles to send. Sets its limits (no core file, the memory limit) before it
// reads anything; a memory request beyond the limit ends it with a kOutOfMemory answer. Returns
// the exit status: 0 after a complete answer, 2 for bad arguments, 1 when the records could not be
// written.
int RunModelLoadChild(int argc, char** argv);

}  // namespace zentra::benchmark
