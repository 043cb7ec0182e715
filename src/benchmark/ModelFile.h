#pragma once

#include "platform/FramedRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A user's model file as the benchmark draws it, and how the loader helper (zentra-modelload)
// hands it over: the triangles, each with its three corners and their normals, as records on a
// pipe (platform/FramedRecords.h).
namespace zentra::benchmark {

// The triangles of a model, in the file's own units and axes, with every node's transformation
// applied: corner i of triangle t is positions[9 t + 3 i .. 9 t + 3 i + 2], its normal the same
// three of normals (unit length, or zero where the file gives a degenerate one).
struct ModelMesh {
    std::uint64_t triangles = 0;
    std::vector<float> positions;
    std::vector<float> normals;
    std::array<float, 3> boundsMin{};  // the corners' smallest and largest coordinates
    std::array<float, 3> boundsMax{};
};

// A model file read for the benchmark.
struct LoadedModel {
    std::string file;  // the name as given on the command line
    ModelMesh mesh;
};

// Why a model file gives no mesh.
enum class ModelLoadFailure {
    kNone,
    kCannotOpen,     // the system's error `systemError` (missing, no permission, ...)
    kFolder,         // a folder, not a file
    kNotRegular,     // a device, pipe or socket
    kEmpty,          // a file of 0 bytes
    kUnsupported,    // no reader of the loader library takes it
    kDamaged,        // a reader took it and failed: `detail` says where
    kNoTriangles,    // read, but without a single triangle
    kTooLarge,       // more triangles than the limit (`detail`)
    kOutOfMemory,    // the loader ran out of its memory limit
    kTimedOut,       // the loader took longer than its time limit
    kCrashed,        // the loader ended with signal `systemError`
    kHelperMissing,  // zentra-modelload is not installed
    kHelperFailed,   // the loader ended without a sound answer (status `systemError`)
};

struct ModelLoadResult {
    ModelLoadFailure failure = ModelLoadFailure::kNone;
    int systemError = 0;  // errno, signal or status, as `failure` says
    std::string detail;   // the loader library's message (outside text), or a figure
    std::shared_ptr<const LoadedModel> model;  // set when failure is kNone
};

// The one line that says why `file` could not be used, without a line feed: the file name and the
// message in the form they may stand in text output (platform::ToDisplayText).
std::string ModelLoadErrorLine(const std::string& file, const ModelLoadResult& result);

// Bytes of positions or normals of one triangle.
constexpr std::size_t kModelTriangleFloats = 9;
constexpr std::size_t kModelTriangleBytes = kModelTriangleFloats * sizeof(float);
// The loader library's message is cut to this many bytes before it is sent.
constexpr std::size_t kMaxModelDetailBytes = 512;

// The helper's records, in this order: "triangles" (decimal count), then "positions" and "normals"
// (the floats in this machine's byte order, kModelTriangleBytes per triangle), then "end"; or
// "failure" (the ModelLoadFailure's number), optionally "errno" and "detail", then "end".
std::string FormatModelFailureRecords(ModelLoadFailure failure, std::string_view detail, int systemError = 0);

// Reads the helper's records as they arrive (FramedRecordReader underneath): the floats go
// straight into the mesh's arrays. `maxTriangles` bounds what it accepts.
class ModelRecordParser {
public:
    explicit ModelRecordParser(std::uint64_t maxTriangles);
    ModelRecordParser(const ModelRecordParser&) = delete;  // its reader refers to it
    ModelRecordParser& operator=(const ModelRecordParser&) = delete;
    platform::FramedRecordReader::Span Space() { return m_reader.Space(); }
    // Takes `count` bytes written at Space(); false once the stream is not sound (it stays so).
    bool Commit(std::size_t count);
    // The whole answer arrived, up to and including "end".
    bool Complete() const { return m_complete && m_sound; }
    // After Complete(): the outcome (the mesh's bounds computed; a mesh without triangles is
    // kNoTriangles).
    ModelLoadResult TakeResult(const std::string& file);

private:
    bool Take();  // applies the reader's events until it needs more bytes
    platform::FramedRecordReader m_reader;
    std::uint64_t m_maxTriangles;
    bool m_sound = true;
    bool m_complete = false;
    bool m_countSeen = false;
    std::vector<std::string> m_seen;
    ModelMesh m_mesh;
    ModelLoadResult m_result;
};

}  // namespace zentra::benchmark
