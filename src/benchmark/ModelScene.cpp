/*
 * Prepares a loaded model for drawing: finds its feature edges once, then cuts triangles and edges
 * into chunks that are compiled one after another into a mesh scene's display lists. ShowModel
 * drives this, running each chunk inside the surface's context and stopping at the first fault or
 * memory failure. The scene is handed to the surface only after a final glFinish has succeeded.
 */
#include "benchmark/ModelScene.h"

#include "geometry/FeatureEdges.h"
#include "platform/DriverCallGuard.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace zentra::benchmark {

ModelGeometry MakeModelGeometry(std::shared_ptr<const LoadedModel> model) {
    ModelGeometry geometry;
    geometry.lines = geometry::FeatureEdges(model->mesh.positions.data(), static_cast<std::size_t>(model->mesh.triangles));
    // Moved last, because the edge search above still reads through the pointer.
    geometry.model = std::move(model);
    return geometry;
}

std::size_t ModelChunks(const ModelGeometry& geometry) {
    // Rounds up: 262145 triangles give 2 chunks, the second holding one triangle; no triangles
    // give 0.
    return static_cast<std::size_t>((geometry.Triangles() + kModelChunkTriangles - 1) / kModelChunkTriangles);
}

bool AddModelChunk(const ModelGeometry& geometry, std::size_t index, render::MeshScene* scene) {
    const ModelMesh& mesh = geometry.model->mesh;
    const double minimum[3] = {mesh.boundsMin[0], mesh.boundsMin[1], mesh.boundsMin[2]};
    const double maximum[3] = {mesh.boundsMax[0], mesh.boundsMax[1], mesh.boundsMax[2]};
    scene->SetBox(minimum, maximum);
    const std::size_t chunks = ModelChunks(geometry);
    const std::size_t first = index * kModelChunkTriangles;
    // The last chunk takes what remains. An index at or past ModelChunks would break this, as the
    // unsigned subtraction can wrap.
    const std::size_t count = std::min<std::size_t>(kModelChunkTriangles, mesh.triangles - first);
    // The chunk's corners as vertices of their own (the file's normals are per corner), and an
    // equal share of the edges.
    geometry::TriangleMesh part;
    // Nine floats per triangle, so chunk 1 starts at float 2359296.
    part.positions.assign(mesh.positions.begin() + static_cast<std::ptrdiff_t>(9 * first),
                          mesh.positions.begin() + static_cast<std::ptrdiff_t>(9 * (first + count)));
    part.normals.assign(mesh.normals.begin() + static_cast<std::ptrdiff_t>(9 * first),
                        mesh.normals.begin() + static_cast<std::ptrdiff_t>(9 * (first + count)));
    part.triangles.resize(3 * count);
    std::iota(part.triangles.begin(), part.triangles.end(), 0u);
    const std::size_t lines = static_cast<std::size_t>(geometry.Lines());
    // Multiplying before dividing makes each share end where the next begins, so no edge is lost
    // or doubled: 10 edges in 3 chunks split as 0-3, 3-6 and 6-10.
    const std::size_t fromLine = lines * index / chunks;
    const std::size_t toLine = lines * (index + 1) / chunks;
    part.lines.assign(geometry.lines.begin() + static_cast<std::ptrdiff_t>(6 * fromLine),
                      geometry.lines.begin() + static_cast<std::ptrdiff_t>(6 * toLine));
    return scene->AddChunk(part);
}

std::unique_ptr<ShownModel> ShowModel(BenchSurface& surface, std::shared_ptr<const LoadedModel> model) {
    using Clock = std::chrono::steady_clock;
    auto shown = std::make_unique<ShownModel>();
    shown->geometry = MakeModelGeometry(std::move(model));
    Clock::duration compiling{};
    bool compiled = true;
    // False once a guarded call fails, whereas `compiled` turns false when the driver ran out of
    // memory but still answers.
    bool drawn = true;
    for (std::size_t chunk = 0; chunk < ModelChunks(shown->geometry) && compiled && drawn; ++chunk) {
        const Clock::time_point t0 = Clock::now();
        drawn = surface.RunInContext([&] { compiled = AddModelChunk(shown->geometry, chunk, &shown->scene); });
        compiling += Clock::now() - t0;
    }
    const Clock::time_point t0 = Clock::now();
    drawn = drawn && surface.RunInContext([] { glFinish(); });
    compiling += Clock::now() - t0;
    if (drawn && !compiled) {
        // Deleting lists needs their context current, hence another guarded call.
        surface.RunInContext([&] { shown->scene.DeleteLists(); });
        std::fprintf(stderr, "the graphics driver reported GL_OUT_OF_MEMORY while compiling the model's lists; no figures\n");
        return nullptr;
    }
    if (!drawn || !surface.ShowScene(&shown->scene)) {
        std::fprintf(stderr, "%s while the model's lists were compiled; no figures\n", platform::DriverFaultDescription());
        return nullptr;
    }
    // Rounded up and at least 1: 12.1 ms becomes 13.
    shown->compileMs =
        std::max(1, static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(compiling).count())));
    return shown;
}

}  // namespace zentra::benchmark
