#pragma once

#include "benchmark/BenchSurface.h"
#include "benchmark/ModelFile.h"
#include "render/MeshScene.h"

#include <cstdint>
#include <memory>
#include <vector>

// The user's model (--bench --model) in the view's pipeline, as the ladder's assemblies are drawn:
// its triangles with the file's normals and its feature edges, compiled into display lists chunk
// by chunk (render::MeshScene), fitted as the view fits a model and turned as the drawing test
// turns its cubes. The picture check compiles the same model into the reference's context.
namespace zentra::benchmark {

// What is drawn of a model: its triangles as loaded, and the edges drawn over them. A model file
// brings faces only (the loader drops points and lines), so the edges are its feature edges
// (geometry::FeatureEdges: creases of more than 30 degrees and open borders), the "shaded with
// edges" picture of a CAD program.
struct ModelGeometry {
    std::shared_ptr<const LoadedModel> model;
    std::vector<float> lines;  // x, y, z of both ends of each edge
    std::uint64_t Triangles() const { return model->mesh.triangles; }
    std::uint64_t Lines() const { return lines.size() / 6; }
};

// The model's geometry, its feature edges found.
ModelGeometry MakeModelGeometry(std::shared_ptr<const LoadedModel> model);

// The triangles of one chunk: each chunk is compiled in one guarded driver call, and only one
// chunk's arrays are in memory beside the model at a time.
inline constexpr std::uint64_t kModelChunkTriangles = 262144;
std::size_t ModelChunks(const ModelGeometry& geometry);
// Sets the scene's box to the model's and compiles chunk `index` (its triangles and its share of
// the edges) into the current context. False when the driver reported GL_OUT_OF_MEMORY.
bool AddModelChunk(const ModelGeometry& geometry, std::size_t index, render::MeshScene* scene);

// The model compiled into the frames' context of a benchmark surface and shown there.
struct ShownModel {
    ModelGeometry geometry;
    render::MeshScene scene;
    int compileMs = 0;  // compiling its lists, up to a glFinish (what opening the model costs a frame)
};

// Compiles `model` into the surface's context, chunk by chunk, each a guarded call (timed:
// compileMs; finding the edges is not), and shows it in place of the test scene, fitted. Called
// before the surface's first frame, so that the first frame is the model's. Null, after one line
// on standard error, when the driver faulted or ran out of memory.
std::unique_ptr<ShownModel> ShowModel(BenchSurface& surface, std::shared_ptr<const LoadedModel> model);

}  // namespace zentra::benchmark
