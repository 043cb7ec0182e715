#include "benchmark/ModelLoadChild.h"

#include "benchmark/ModelFile.h"
#include "platform/FramedRecords.h"
#include "platform/MemoryInfo.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace zentra::benchmark {

namespace {

// Triangles sent per write: 64 Ki of them (4.5 MB of floats), so the helper never holds a second
// copy of a large model.
constexpr std::size_t kTrianglesPerChunk = 65536;

bool Finite(const aiVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The face a triangle can be taken from: three corners inside the mesh, each a finite point.
bool UsableTriangle(const aiMesh& mesh, const aiFace& face) {
    if (face.mNumIndices != 3 || face.mIndices == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < 3; ++i) {
        if (face.mIndices[i] >= mesh.mNumVertices || !Finite(mesh.mVertices[face.mIndices[i]])) {
            return false;
        }
    }
    return true;
}

std::uint64_t CountTriangles(const aiScene& scene) {
    std::uint64_t count = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            count += UsableTriangle(mesh, mesh.mFaces[f]) ? 1 : 0;
        }
    }
    return count;
}

// Whether the scene as its reader left it has any face that can become a triangle: the loader
// library's own check of the scene refuses a model without one as malformed, which for this tool
// is a model without triangles. Only counts are read: the scene is not checked yet.
bool HasFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes != nullptr ? scene.mMeshes[m] : nullptr;
        if (mesh == nullptr || mesh->mNumVertices < 3 || mesh->mFaces == nullptr) {
            continue;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices >= 3) {
                return true;
            }
        }
    }
    return false;
}

aiVector3D UnitOrZero(aiVector3D v) {
    const float length = v.Length();
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return aiVector3D(0.0f, 0.0f, 0.0f);
    }
    return v / length;
}

// Writes one array ("positions" or "normals") of every usable triangle, in chunks.
bool WriteArray(const aiScene& scene, std::uint64_t triangles, bool normals,
                const std::function<bool(std::string_view)>& write) {
    if (!write(platform::FormatFramedRecordHeader(normals ? "normals" : "positions", triangles * kModelTriangleBytes))) {
        return false;
    }
    std::vector<float> chunk;
    chunk.reserve(kTrianglesPerChunk * kModelTriangleFloats);
    const auto flush = [&] {
        const bool ok = write(std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size() * sizeof(float)));
        chunk.clear();
        return ok;
    };
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (!UsableTriangle(mesh, face)) {
                continue;
            }
            const aiVector3D& a = mesh.mVertices[face.mIndices[0]];
            const aiVector3D faceNormal =
                UnitOrZero((mesh.mVertices[face.mIndices[1]] - a) ^ (mesh.mVertices[face.mIndices[2]] - a));
            for (unsigned i = 0; i < 3; ++i) {
                const unsigned index = face.mIndices[i];
                aiVector3D v = mesh.mVertices[index];
                if (normals) {
                    // The file's normal where it gives one; the face's where it gives none or a
                    // zero one (many STL exporters leave every facet normal at 0 0 0).
                    const aiVector3D given = mesh.mNormals != nullptr && Finite(mesh.mNormals[index])
                                                 ? UnitOrZero(mesh.mNormals[index])
                                                 : aiVector3D(0.0f, 0.0f, 0.0f);
                    v = given.SquareLength() > 0.0f ? given : faceNormal;
                }
                chunk.push_back(v.x);
                chunk.push_back(v.y);
                chunk.push_back(v.z);
            }
            if (chunk.size() >= kTrianglesPerChunk * kModelTriangleFloats && !flush()) {
                return false;
            }
        }
    }
    return (chunk.empty() || flush()) && write("\n");
}

std::string Extension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

int Fail(const std::function<bool(std::string_view)>& write, ModelLoadFailure failure, std::string_view detail) {
    return write(FormatModelFailureRecords(failure, detail)) ? 0 : 1;
}

// The answer sent when a memory request fails: made at the start, written with system calls only.
std::string g_outOfMemory;
int g_recordFd = -1;

void OutOfMemory() {
    std::string_view left = g_outOfMemory;
    while (!left.empty()) {
        const ssize_t n = ::write(g_recordFd, left.data(), left.size());
        if (n <= 0) {
            break;
        }
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    _exit(left.empty() ? 0 : 1);
}

bool ParseArgument(const char* text, std::uint64_t max, std::uint64_t* value) {
    return text != nullptr && platform::ParseFramedNumber(text, max, value);
}

}  // namespace

int LoadModelToRecords(const std::string& path, std::uint64_t maxTriangles,
                       const std::function<bool(std::string_view)>& write) {
    Assimp::Importer importer;
    // Points and lines are no part of a shaded model.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) {
        const std::string message = importer.GetErrorString();
        // No reader for the name's extension, nor one that knows the file's first bytes.
        const bool unsupported = !importer.IsExtensionSupported(Extension(path)) ||
                                 message.rfind("No suitable reader found", 0) == 0;
        return Fail(write, unsupported ? ModelLoadFailure::kUnsupported : ModelLoadFailure::kDamaged, message);
    }
    if (!HasFaces(*scene)) {
        return Fail(write, ModelLoadFailure::kNoTriangles, {});
    }
    // The library's check of the scene first (indices inside their meshes, counts that hold), then
    // polygons into triangles and every node's transformation into the positions. Normals that the
    // file lacks are made per face when the triangles are written (the library's own step gives a
    // corner shared by several faces the normal of one of them).
    scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                         aiProcess_SortByPType | aiProcess_PreTransformVertices);
    if (scene == nullptr) {
        return Fail(write, ModelLoadFailure::kDamaged, importer.GetErrorString());
    }
    const std::uint64_t triangles = CountTriangles(*scene);
    if (triangles == 0) {
        return Fail(write, ModelLoadFailure::kNoTriangles, {});
    }
    if (triangles > maxTriangles) {
        return Fail(write, ModelLoadFailure::kTooLarge,
                    std::to_string(triangles) + " triangles, at most " + std::to_string(maxTriangles));
    }
    const bool written = write(platform::FormatFramedRecord("triangles", std::to_string(triangles))) &&
                         WriteArray(*scene, triangles, false, write) && WriteArray(*scene, triangles, true, write) &&
                         write(platform::FormatFramedRecord("end", ""));
    return written ? 0 : 1;
}

int RunModelLoadChild(int argc, char** argv) {
    std::uint64_t fd = 0, memoryLimit = 0, maxTriangles = 0;
    if (argc != 5 || !ParseArgument(argv[2], 1 << 20, &fd) || fd <= 2 ||
        !ParseArgument(argv[3], std::uint64_t{1} << 50, &memoryLimit) ||
        !ParseArgument(argv[4], std::uint64_t{1} << 40, &maxTriangles)) {
        return 2;
    }
    g_recordFd = static_cast<int>(fd);
    std::signal(SIGPIPE, SIG_IGN);  // a program that stopped listening: the write fails, the helper ends
    // The limit counts from what the program takes at its start (its libraries), so that it means
    // the same in every build.
    if (memoryLimit > 0) {
        const std::uint64_t start = platform::ReadMemoryInfo("").usedVirtual.value_or(0);
        const rlimit limit{static_cast<rlim_t>(start + memoryLimit), static_cast<rlim_t>(start + memoryLimit)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            return 2;
        }
    }
    // No core file of a crash on a damaged file, whatever the system's core pattern is.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    g_outOfMemory = FormatModelFailureRecords(ModelLoadFailure::kOutOfMemory, {});
    std::set_new_handler(OutOfMemory);
    const auto write = [](std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::write(g_recordFd, data.data(), data.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    };
    return LoadModelToRecords(argv[1], maxTriangles, write);
}

}  // namespace zentra::benchmark
