/*
 * Carries the result of loading a model through a stream of framed records: one function writes
 * the records of a failure, and the parser turns incoming bytes back into a mesh or a failure.
 * Commit is called as bytes arrive and hands each finished record to Take; TakeResult then
 * computes the bounds and gives the model away. A record that breaks the rules marks the stream
 * unsound for good. A failure can also be worded as a single line for the user.
 */
#include "benchmark/ModelFile.h"

#include "platform/SystemFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace zentra::benchmark {

namespace {

// Take refuses larger numbers, so a failure value placed after kHelperFailed would need this bound
// raised.
constexpr std::uint64_t kMaxFailureNumber = static_cast<std::uint64_t>(ModelLoadFailure::kHelperFailed);

// What systemError holds depends on the failure: an errno value for kCannotOpen, a signal number
// for kCrashed, a status for kHelperFailed.
std::string Reason(const ModelLoadResult& r) {
    const std::string detail = platform::ToDisplayText(r.detail);
    switch (r.failure) {
    case ModelLoadFailure::kNone:
        return "loaded";
    case ModelLoadFailure::kCannotOpen:
        return std::strerror(r.systemError);
    case ModelLoadFailure::kFolder:
        return "it is a folder, not a model file";
    case ModelLoadFailure::kNotRegular:
        return "it is not a regular file";
    case ModelLoadFailure::kEmpty:
        return "the file is empty";
    case ModelLoadFailure::kUnsupported:
        return "not a model format the loader reads";
    case ModelLoadFailure::kDamaged:
        return "the file is damaged or cut short" + (detail.empty() ? std::string() : " (" + detail + ")");
    case ModelLoadFailure::kNoTriangles:
        return "the model has no triangles";
    case ModelLoadFailure::kTooLarge:
        return "the model is too large: " + detail;
    case ModelLoadFailure::kOutOfMemory:
        return "the model is too large for the loader's memory limit" +
               (detail.empty() ? std::string() : " of " + detail);
    case ModelLoadFailure::kTimedOut:
        return "the loader took longer than " + detail;
    case ModelLoadFailure::kCrashed:
        return "the file is damaged: the loader ended with signal " + std::to_string(r.systemError);
    case ModelLoadFailure::kHelperMissing:
        return "the model loader zentra-modelload is not installed";
    case ModelLoadFailure::kHelperFailed:
        return "the model loader failed (status " + std::to_string(r.systemError) + ")";
    }
    return "unknown failure";
}

}  // namespace

std::string ModelLoadErrorLine(const std::string& file, const ModelLoadResult& result) {
    return "cannot load the model " + platform::ToDisplayText(file) + ": " + Reason(result);
}

// The "end" record must come last, because the parser accepts nothing after it. An error number of
// zero or less is left out, and the reader's systemError then keeps its initial value.
std::string FormatModelFailureRecords(ModelLoadFailure failure, std::string_view detail, int systemError) {
    std::string out = platform::FormatFramedRecord("failure", std::to_string(static_cast<int>(failure)));
    if (systemError > 0) {
        out += platform::FormatFramedRecord("errno", std::to_string(systemError));
    }
    // Cut to the same limit the parser sets for this key, so a long detail is shortened here and
    // not refused there.
    if (!detail.empty()) {
        out += platform::FormatFramedRecord("detail", detail.substr(0, kMaxModelDetailBytes));
    }
    out += platform::FormatFramedRecord("end", "");
    return out;
}

// The lambda tells the record reader how many bytes a key's value may have. For the arrays the
// limit follows from the triangle count received so far; a key it does not list gets 0.
ModelRecordParser::ModelRecordParser(std::uint64_t maxTriangles)
    : m_reader([this](std::string_view key) -> std::uint64_t {
          if (key == "positions" || key == "normals") {
              // Only after the count, and exactly its size.
              return m_countSeen ? m_mesh.triangles * kModelTriangleBytes : 0;
          }
          if (key == "detail") {
              return kMaxModelDetailBytes;
          }
          return key == "triangles" || key == "failure" || key == "errno" || key == "end" ? 20 : 0;
      }),
      m_maxTriangles(maxTriangles) {}

// True means only that the stream is sound so far, not that it is complete. Once false, it stays
// false for every later call.
bool ModelRecordParser::Commit(std::size_t count) {
    if (m_complete && count > 0) {
        m_sound = false;  // nothing may follow "end"
    }
    if (!m_sound || m_complete) {
        return m_sound;
    }
    platform::FramedRecordReader::Event event = m_reader.Commit(count);
    // One batch of bytes may finish several records, so events are taken until the reader needs
    // more.
    for (;;) {
        using Event = platform::FramedRecordReader::Event;
        if (event == Event::kNeedMore) {
            return true;
        }
        // m_complete can be set here only by an "end" earlier in this same batch; bytes in a later
        // batch are caught at the top.
        if (event == Event::kMalformed || m_complete) {
            m_sound = false;
            return false;
        }
        const std::string& key = m_reader.Key();
        if (event == Event::kHeader) {
            // A key may occur once. A second "triangles" would change the count under arrays
            // already sized from it.
            if (std::find(m_seen.begin(), m_seen.end(), key) != m_seen.end()) {
                m_sound = false;
                return false;
            }
            m_seen.push_back(key);
            if (key == "positions" || key == "normals") {
                if (m_reader.Length() != m_mesh.triangles * kModelTriangleBytes) {
                    m_sound = false;
                    return false;
                }
                std::vector<float>& floats = key == "positions" ? m_mesh.positions : m_mesh.normals;
                // Sized before the pointer is handed over, since a later resize could move the
                // storage the reader is writing to.
                floats.resize(static_cast<std::size_t>(m_mesh.triangles) * kModelTriangleFloats);
                // The value's bytes land directly in the floats without conversion, so the sender
                // must use the same float format and byte order.
                m_reader.SetValueDestination(reinterpret_cast<char*>(floats.data()));
            }
        } else if (!Take()) {
            m_sound = false;
            return false;
        }
        event = m_reader.Next();
    }
}

// One whole record.
bool ModelRecordParser::Take() {
    const std::string& key = m_reader.Key();
    const std::string& value = m_reader.Value();
    std::uint64_t number = 0;
    if (key == "triangles") {
        // The upper bound also limits the memory Commit reserves for the arrays. Zero passes here
        // and becomes kNoTriangles in TakeResult.
        if (!platform::ParseFramedNumber(value, m_maxTriangles, &number)) {
            return false;
        }
        m_mesh.triangles = number;
        m_countSeen = true;
        return true;
    }
    if (key == "failure") {
        if (!platform::ParseFramedNumber(value, kMaxFailureNumber, &number) || number == 0) {
            return false;
        }
        m_result.failure = static_cast<ModelLoadFailure>(number);
        return true;
    }
    if (key == "errno") {
        if (!platform::ParseFramedNumber(value, std::numeric_limits<int>::max(), &number)) {
            return false;
        }
        m_result.systemError = static_cast<int>(number);
        return true;
    }
    if (key == "detail") {
        m_result.detail = value;
        return true;
    }
    if (key == "end") {
        if (!value.empty()) {
            return false;
        }
        // Either a failure, or the count with both arrays.
        const bool meshWhole = m_countSeen && std::count(m_seen.begin(), m_seen.end(), "positions") == 1 &&
                               std::count(m_seen.begin(), m_seen.end(), "normals") == 1;
        // Exactly one of the two must hold. No failure with a whole mesh passes, as does a failure
        // with the mesh missing or partial; a failure beside a whole mesh, or neither, is refused.
        if ((m_result.failure == ModelLoadFailure::kNone) != meshWhole) {
            return false;
        }
        m_complete = true;
        return true;
    }
    return true;  // "positions" and "normals" went to the mesh
}

// Moves the result out of the parser. Before the stream is complete it has no model, though its
// failure may still be kNone, so the caller must not take kNone alone for success.
ModelLoadResult ModelRecordParser::TakeResult(const std::string& file) {
    ModelLoadResult result = std::move(m_result);
    m_result = {};
    if (!Complete() || result.failure != ModelLoadFailure::kNone) {
        return result;
    }
    ModelMesh& mesh = m_mesh;
    if (mesh.triangles == 0) {
        result.failure = ModelLoadFailure::kNoTriangles;
        return result;
    }
    // Every coordinate is a number (the helper leaves out triangles with others): the bounds.
    mesh.boundsMin.fill(std::numeric_limits<float>::max());
    // lowest(), because min() is the smallest positive normal float: with x values of -3, -1 and
    // -2 the maximum must come out as -1, which a positive start would hide.
    mesh.boundsMax.fill(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float v = mesh.positions[i + axis];
            // A coordinate that is not finite counts as the helper's failure, not as a damaged
            // file, and no model is handed out.
            if (!std::isfinite(v)) {
                result.failure = ModelLoadFailure::kHelperFailed;
                return result;
            }
            mesh.boundsMin[axis] = std::min(mesh.boundsMin[axis], v);
            mesh.boundsMax[axis] = std::max(mesh.boundsMax[axis], v);
        }
    }
    auto model = std::make_shared<LoadedModel>();
    model->file = file;
    model->mesh = std::move(mesh);
    // Moving leaves plain members such as the count in place; the reset clears them, so a second
    // call reports kNoTriangles instead of a model without data.
    mesh = {};
    result.model = std::move(model);
    return result;
}

}  // namespace zentra::benchmark
