// The model loader helper's side over one model file written from the input: the loader library
// reads it in a child process, as in zentra-modelload, the triangles come back as records over a
// pipe, and the program's reader takes them. The input's first line names the file's extension
// (stl, obj, ply, off, gltf, glb or 3mf; stl for anything else), the rest is the file.
//
// The loader library itself does not survive every damaged file (Debian's Assimp 5.2 ends with a
// segmentation fault within a few hundred mutations of these seeds): that is why it runs in a
// helper process. So the child may die; what must hold is the rest: a child that finishes sends a
// sound stream that ends in a mesh of finite corners and unit (or zero) normals, or in one of the
// failures a file can cause, and the reader takes whatever a dying child sent without harm.
// Coverage is counted in this process only (the reader); the child's paths are explored blind.
#include "FuzzSupport.h"

#include "benchmark/ModelFile.h"
#include "benchmark/ModelLoadChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <array>
#include <cmath>
#include <cstring>

using namespace zentra;

namespace {

// Enough for every seed; a larger model is refused as too large before its arrays are sent.
constexpr std::uint64_t kMaxTriangles = 1 << 16;

std::string Extension(std::string_view line) {
    static constexpr std::array<std::string_view, 7> kKnown = {"stl", "obj", "ply", "off", "gltf", "glb", "3mf"};
    for (const std::string_view known : kKnown) {
        if (line == known) {
            return std::string(known);
        }
    }
    return "stl";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view first = input.substr(0, std::min(lineEnd, input.size()));
    const std::string_view content = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const std::string path = fuzz::ScratchFolder() + "/model." + Extension(first);
    ZC_FUZZ_CHECK(fuzz::WriteFile(path, content));

    int pipeFds[2];
    ZC_FUZZ_CHECK(pipe(pipeFds) == 0);
    const pid_t child = fork();
    ZC_FUZZ_CHECK(child >= 0);
    if (child == 0) {
        close(pipeFds[0]);
        // The library's and the sanitizer's reports of a dying child are not this run's findings.
        std::freopen("/dev/null", "w", stderr);
        // And one that hangs is ended, as the program's time limit ends the helper.
        std::signal(SIGALRM, SIG_DFL);  // not the fuzzer's own handler, which the fork handed down
        alarm(1);
        const int status = benchmark::LoadModelToRecords(path, kMaxTriangles, [&](std::string_view bytes) {
            while (!bytes.empty()) {
                const ssize_t n = write(pipeFds[1], bytes.data(), bytes.size());
                if (n <= 0) {
                    return false;
                }
                bytes.remove_prefix(static_cast<std::size_t>(n));
            }
            return true;
        });
        _exit(status == 0 ? 0 : 3);
    }
    close(pipeFds[1]);
    benchmark::ModelRecordParser parser(kMaxTriangles);
    bool sound = true;
    for (;;) {
        const auto space = parser.Space();
        if (space.size == 0) {
            break;
        }
        const ssize_t n = read(pipeFds[0], space.data, space.size);
        if (n <= 0 || !(sound = parser.Commit(static_cast<std::size_t>(n)))) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    pid_t ended = -1;
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    ZC_FUZZ_CHECK(ended == child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 0;  // the library died or hung: the program reports the file as damaged or too slow
    }
    ZC_FUZZ_CHECK(sound);
    ZC_FUZZ_CHECK(parser.Complete());
    const benchmark::ModelLoadResult result = parser.TakeResult(path);
    using benchmark::ModelLoadFailure;
    if (!result.model) {
        ZC_FUZZ_CHECK(result.failure == ModelLoadFailure::kUnsupported || result.failure == ModelLoadFailure::kDamaged ||
                      result.failure == ModelLoadFailure::kNoTriangles || result.failure == ModelLoadFailure::kTooLarge);
        ZC_FUZZ_CHECK(fuzz::IsValidUtf8(benchmark::ModelLoadErrorLine(path, result)));
        return 0;
    }
    const benchmark::ModelMesh& mesh = result.model->mesh;
    ZC_FUZZ_CHECK(mesh.triangles > 0 && mesh.triangles <= kMaxTriangles);
    ZC_FUZZ_CHECK(mesh.positions.size() == mesh.triangles * benchmark::kModelTriangleFloats);
    ZC_FUZZ_CHECK(mesh.normals.size() == mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            ZC_FUZZ_CHECK(mesh.positions[i + axis] >= mesh.boundsMin[axis]);
            ZC_FUZZ_CHECK(mesh.positions[i + axis] <= mesh.boundsMax[axis]);
        }
        const float length = std::sqrt(mesh.normals[i] * mesh.normals[i] + mesh.normals[i + 1] * mesh.normals[i + 1] +
                                        mesh.normals[i + 2] * mesh.normals[i + 2]);
        ZC_FUZZ_CHECK(length == 0.0f || std::fabs(length - 1.0f) < 1e-3f);
    }
    return 0;
}
