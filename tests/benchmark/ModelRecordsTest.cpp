// The records the model loader helper sends, as the program reads them: whatever pieces the pipe
// cuts them into, the same mesh; a stream that is not sound in any way gives no mesh.
#include <gtest/gtest.h>

#include "benchmark/ModelFile.h"
#include "platform/FramedRecords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zentra::benchmark;
using zentra::platform::FormatFramedRecord;
using zentra::platform::FormatFramedRecordHeader;

// Copies the floats out as raw bytes in the machine's own byte order. With 4-byte floats the 18
// values of two triangles make a 72-byte record value.
std::string Floats(const std::vector<float>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

// Two triangles: (0,0,0) (2,0,0) (0,3,0) and (0,0,-1) (2,3,-1) (0,3,5).
const std::vector<float> kPositions = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, -1, 2, 3, -1, 0, 3, 5};
// One normal per corner, in step with kPositions. The second triangle's (1,0,0) does not follow
// from its corners, so a parser that computed normals instead of passing them on would fail the
// comparison.
const std::vector<float> kNormals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0};

// The count comes first because the arrays are checked against it; the same records in another
// order are refused further down.
std::string SoundStream() {
    return FormatFramedRecord("triangles", "2") + FormatFramedRecord("positions", Floats(kPositions)) +
           FormatFramedRecord("normals", Floats(kNormals)) + FormatFramedRecord("end", "");
}

// What Feed saw: sound turns false once the parser offers no space or refuses a commit, and
// complete is the parser's own answer. A good stream needs both.
struct Fed {
    bool sound = true;
    bool complete = false;
};

// Hands `stream` to the parser in pieces of at most `piece` bytes, as reads from a pipe would.
Fed Feed(ModelRecordParser& parser, std::string_view stream, std::size_t piece) {
    while (!stream.empty()) {
        const auto space = parser.Space();
        // No room while bytes remain means the parser takes nothing more. Without this return n
        // would be 0 and the stream would not shrink.
        if (space.size == 0) {
            return {false, parser.Complete()};
        }
        // The parser may offer less room than a piece needs, so the smallest of the three sizes
        // wins and the rest waits for the next round.
        const std::size_t n = std::min({piece, space.size, stream.size()});
        std::memcpy(space.data, stream.data(), n);
        stream.remove_prefix(n);
        if (!parser.Commit(n)) {
            return {false, parser.Complete()};
        }
    }
    return {true, parser.Complete()};
}

TEST(ModelRecordsTest, TheSameMeshWhateverPiecesTheStreamArrivesIn) {
    const std::string stream = SoundStream();
    // Single bytes cut through headers and floats alike, 7 is no multiple of 4 and so splits
    // floats at shifting places, and the last size offers the whole stream at once.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}, stream.size()}) {
        SCOPED_TRACE(piece);
        // The argument caps the triangle count: 2 passes here, while 11 is refused in the last
        // test.
        ModelRecordParser parser(10);
        const Fed fed = Feed(parser, stream, piece);
        ASSERT_TRUE(fed.sound);
        ASSERT_TRUE(fed.complete);
        const ModelLoadResult result = parser.TakeResult("two.stl");
        ASSERT_EQ(result.failure, ModelLoadFailure::kNone);
        ASSERT_TRUE(result.model);
        EXPECT_EQ(result.model->file, "two.stl");
        EXPECT_EQ(result.model->mesh.triangles, 2u);
        EXPECT_EQ(result.model->mesh.positions, kPositions);
        EXPECT_EQ(result.model->mesh.normals, kNormals);
        // Taken over all six corners: the lowest z, -1, and the highest, 5, both come from the
        // second triangle.
        EXPECT_EQ(result.model->mesh.boundsMin, (std::array<float, 3>{0, 0, -1}));
        EXPECT_EQ(result.model->mesh.boundsMax, (std::array<float, 3>{2, 3, 5}));
    }
}

TEST(ModelRecordsTest, TheHelpersFailureArrivesWithItsMessage) {
    ModelRecordParser parser(10);
    const Fed fed = Feed(parser, FormatModelFailureRecords(ModelLoadFailure::kDamaged, "STL: cut \x1b[2J short"), 3);
    // A reported failure is still a well-formed stream, so both flags hold and the failure shows
    // up in the result alone.
    ASSERT_TRUE(fed.sound && fed.complete);
    const ModelLoadResult result = parser.TakeResult("a.stl");
    EXPECT_EQ(result.failure, ModelLoadFailure::kDamaged);
    EXPECT_FALSE(result.model);
    // The message is outside text: its escape sequence does not reach the terminal.
    EXPECT_EQ(ModelLoadErrorLine("a\nb.stl", result),
              "cannot load the model a\xEF\xBF\xBD" "b.stl: the file is damaged or cut short (STL: cut "
              "\xEF\xBF\xBD[2J short)");
}

TEST(ModelRecordsTest, AStreamThatIsNotSoundGivesNoMesh) {
    const std::string count = FormatFramedRecord("triangles", "2");
    const std::string positions = FormatFramedRecord("positions", Floats(kPositions));
    const std::string normals = FormatFramedRecord("normals", Floats(kNormals));
    const std::string end = FormatFramedRecord("end", "");
    // Most rows spoil one thing in otherwise good records. 72 is the true array length, so 144
    // claims twice the bytes that follow; a 21-digit length is past what 64 bits can hold.
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"arrays before their count", positions + count + normals + end},
        {"an array shorter than the count says",
         count + FormatFramedRecord("positions", Floats({0, 0, 0})) + normals + end},
        {"a length beyond its value", count + FormatFramedRecordHeader("positions", 144) + Floats(kPositions) + "\n"},
        {"a value not ended by a line feed", count + FormatFramedRecordHeader("positions", 72) + Floats(kPositions) + "X"},
        {"more triangles than allowed", FormatFramedRecord("triangles", "11") + end},
        {"a count twice", count + count + positions + normals + end},
        {"bytes after the end", SoundStream() + "triangles 1\n"},
        {"the end without the normals", count + positions + end},
        {"a mesh and a failure", count + positions + normals + FormatFramedRecord("failure", "5") + end},
        {"failure 0", FormatFramedRecord("failure", "0") + end},
        {"a failure number beyond the last", FormatFramedRecord("failure", "99") + end},
        {"a key that is not lower-case letters", "Triangles 1\n2\n" + end},
        {"a length with a leading zero", "triangles 01\n2\n" + end},
        {"a length of 21 digits", "detail 100000000000000000000\n"},
        {"a message longer than allowed",
         FormatFramedRecord("failure", "5") + FormatFramedRecord("detail", std::string(kMaxModelDetailBytes + 1, 'x')) + end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fed byte by byte and whole, since a refusal must not depend on how much the parser sees
        // at a time.
        for (const std::size_t piece : {std::size_t{1}, c.stream.size()}) {
            ModelRecordParser parser(10);
            const Fed fed = Feed(parser, c.stream, piece);
            // Either flag may be the false one: a stream can be refused on the way or run out
            // before it is complete.
            EXPECT_FALSE(fed.sound && fed.complete);
            // The result is taken even after a refusal, and must then hold no model rather than a
            // half-filled mesh.
            const ModelLoadResult result = parser.TakeResult("x.stl");
            EXPECT_FALSE(result.model);
        }
    }
}

}  // namespace
