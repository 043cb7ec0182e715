#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The records a helper process sends over its pipe (HelperProcess.h):
//     <key> <length>\n<length bytes>\n
// key: 1 to kMaxFramedKeyBytes lower-case letters; length: decimal without sign or leading zeros,
// at most what the reader allows for that key. The value's bytes are free (text or binary).
namespace zentra::platform {

constexpr std::size_t kMaxFramedKeyBytes = 16;

// One record, ready to be written; and its header alone, for a value written after it.
std::string FormatFramedRecord(std::string_view key, std::string_view value);
std::string FormatFramedRecordHeader(std::string_view key, std::uint64_t length);

// A whole decimal number without sign or padding, at most `max`.
bool ParseFramedNumber(std::string_view text, std::uint64_t max, std::uint64_t* value);

enum class FramedHeader {
    kComplete,    // `key`, `length` and `headerBytes` (up to and including the line feed) are set
    kIncomplete,  // the stream ends inside a header that may still be sound
    kMalformed,   // not a header, or a length above `maxLength` (or above `maxLengthDigits` digits)
};

// Reads the header at the start of `stream`.
FramedHeader ParseFramedRecordHeader(std::string_view stream, std::uint64_t maxLength, std::size_t maxLengthDigits,
                                     std::string_view* key, std::uint64_t* length, std::size_t* headerBytes);

// Reads records from bytes that arrive in pieces, without copying a value more than once: the
// caller asks where the next bytes go (Space), writes up to that many there (from a pipe, say)
// and says how many it wrote (Commit). A value goes into a buffer of the reader's, or straight
// into one the caller gives when its header arrives (large binary values).
class FramedRecordReader {
public:
    // The largest value allowed for `key` (0: only an empty one).
    using LengthLimit = std::function<std::uint64_t(std::string_view key)>;
    explicit FramedRecordReader(LengthLimit limit);

    enum class Event {
        kNeedMore,  // nothing complete yet: more bytes
        kHeader,    // a header arrived (Key(), Length()); SetValueDestination may be called now
        kRecord,    // a whole record arrived (Key(), Value() unless it went to a destination)
        kMalformed  // the stream is not sound; it stays so
    };

    // Where the next bytes go, and how many at most; empty only when the stream is malformed.
    struct Span {
        char* data = nullptr;
        std::size_t size = 0;
    };
    Span Space();
    // Takes `count` bytes written at Space() and returns the first event they complete. Call Next
    // until it gives kNeedMore before writing more: one commit may complete several records.
    Event Commit(std::size_t count);
    Event Next();

    // After kHeader only: the value's Length() bytes go to `destination` instead of Value().
    void SetValueDestination(char* destination);

    const std::string& Key() const { return m_key; }
    std::uint64_t Length() const { return m_length; }
    const std::string& Value() const { return m_value; }

private:
    enum class State { kHeader, kValue, kTerminator, kMalformed };
    LengthLimit m_limit;
    State m_state = State::kHeader;
    // Marks m_filled while Space() points into the value's destination rather than m_pending.
    static constexpr std::size_t kDirect = static_cast<std::size_t>(-1);
    std::string m_pending;  // bytes received and not yet taken, from m_pendingUsed on
    std::size_t m_pendingUsed = 0;
    std::size_t m_filled = kDirect;  // m_pending's size before the room Space() added to it
    std::string m_key;
    std::uint64_t m_length = 0;
    std::string m_value;
    char* m_destination = nullptr;  // where the value goes: m_value's bytes or the caller's
    bool m_destinationSet = false;
    std::uint64_t m_valueDone = 0;
};

}  // namespace zentra::platform
