/*
 * Writes and reads length-prefixed records, where the reader is a state machine fed in pieces.
 * Space hands out room, either in m_pending or directly in the value's destination; Commit says
 * how much was filled; Next moves through header, value and terminator, and returns at the first
 * event. With "a 2\nhi\n" committed at once, Commit gives kHeader, the next call kRecord and the
 * one after it kNeedMore. A malformed stream is final, because record boundaries can no longer be
 * found.
 */
#include "platform/FramedRecords.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace zentra::platform {

namespace {

constexpr std::size_t kMaxDigits = 20;  // of a 64-bit length
constexpr std::size_t kBufferStep = 65536;

bool IsKeyByte(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatFramedRecordHeader(std::string_view key, std::uint64_t length) {
    std::string header(key);
    header += ' ';
    header += std::to_string(length);
    header += '\n';
    return header;
}

std::string FormatFramedRecord(std::string_view key, std::string_view value) {
    std::string record = FormatFramedRecordHeader(key, value.size());
    record += value;
    record += '\n';
    return record;
}

// "0" is accepted but "07" is not, so each number has just one spelling. Twenty digits can still
// exceed 64 bits, which from_chars reports as an error. `value` is written only on success.
bool ParseFramedNumber(std::string_view text, std::uint64_t max, std::uint64_t* value) {
    if (text.empty() || text.size() > kMaxDigits || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    std::uint64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed > max) {
        return false;
    }
    *value = parsed;
    return true;
}

FramedHeader ParseFramedRecordHeader(std::string_view stream, std::uint64_t maxLength, std::size_t maxLengthDigits,
                                     std::string_view* key, std::uint64_t* length, std::size_t* headerBytes) {
    const std::size_t space = stream.find(' ');
    const std::size_t keyEnd = std::min(space, stream.size());
    // Checked even before the space has arrived, so a wrong or overlong key is rejected at once
    // instead of waiting for more bytes. An empty stream passes and is incomplete.
    if (keyEnd > kMaxFramedKeyBytes || space == 0 ||
        !std::all_of(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keyEnd), IsKeyByte)) {
        return FramedHeader::kMalformed;
    }
    if (space == std::string_view::npos) {
        return FramedHeader::kIncomplete;
    }
    const std::size_t lineEnd = stream.find('\n', space + 1);
    const std::size_t digitsEnd = std::min(lineEnd, stream.size());
    const std::string_view digits = stream.substr(space + 1, digitsEnd - space - 1);
    // Digits are judged as they come, too. An empty length passes here, and ParseFramedNumber
    // refuses it once the line feed is there.
    if (digits.size() > maxLengthDigits || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        return FramedHeader::kMalformed;
    }
    if (lineEnd == std::string_view::npos) {
        return FramedHeader::kIncomplete;
    }
    std::uint64_t value = 0;
    if (!ParseFramedNumber(digits, maxLength, &value)) {
        return FramedHeader::kMalformed;
    }
    *key = stream.substr(0, space);
    *length = value;
    *headerBytes = lineEnd + 1;
    return FramedHeader::kComplete;
}

FramedRecordReader::FramedRecordReader(LengthLimit limit) : m_limit(std::move(limit)) {}

FramedRecordReader::Span FramedRecordReader::Space() {
    if (m_state == State::kMalformed) {
        return {};
    }
    // Direct writing has to wait until m_pending is used up; otherwise new bytes would land in the
    // value ahead of older ones still waiting there.
    if (m_state == State::kValue && m_destinationSet && m_pendingUsed == m_pending.size()) {
        m_filled = kDirect;
        const std::uint64_t left = m_length - m_valueDone;
        return {m_destination + m_valueDone,
                static_cast<std::size_t>(std::min<std::uint64_t>(left, std::numeric_limits<std::size_t>::max()))};
    }
    // Bytes not yet taken move to the front, and there is room after them.
    m_pending.erase(0, m_pendingUsed);
    m_pendingUsed = 0;
    m_filled = m_pending.size();
    m_pending.resize(m_filled + kBufferStep);
    return {m_pending.data() + m_filled, kBufferStep};
}

FramedRecordReader::Event FramedRecordReader::Commit(std::size_t count) {
    if (m_filled == kDirect) {
        if (m_state != State::kValue) {
            return Next();  // nothing was asked for
        }
        // More than the value still lacks is not counted, so m_valueDone cannot pass m_length.
        m_valueDone += std::min<std::uint64_t>(count, m_length - m_valueDone);
        return Next();
    }
    // Cuts the room down to what was written: 10 bytes kept and 100 committed leave 110. Marking
    // m_filled afterwards keeps Next from cutting these bytes off again.
    m_pending.resize(m_filled + std::min(count, kBufferStep));
    m_filled = kDirect;
    return Next();
}

void FramedRecordReader::SetValueDestination(char* destination) {
    // Takes effect only between kHeader and the following Next, which otherwise picks m_value as
    // the destination.
    if (m_state == State::kValue && m_valueDone == 0 && !m_destinationSet) {
        m_destination = destination;
        m_destinationSet = true;
    }
}

FramedRecordReader::Event FramedRecordReader::Next() {
    // Space() left room after the bytes it had: what was not written is not part of the stream.
    if (m_filled != kDirect) {
        m_pending.resize(m_filled);
        m_filled = kDirect;
    }
    const std::string_view pending = std::string_view(m_pending).substr(m_pendingUsed);
    switch (m_state) {
    case State::kMalformed:
        return Event::kMalformed;
    case State::kHeader: {
        std::string_view key;
        std::uint64_t length = 0;
        std::size_t headerBytes = 0;
        const FramedHeader header = ParseFramedRecordHeader(pending, std::numeric_limits<std::uint64_t>::max(),
                                                            kMaxDigits, &key, &length, &headerBytes);
        if (header == FramedHeader::kIncomplete) {
            return Event::kNeedMore;
        }
        // The limit is applied before the value's buffer is sized from the length, so an excessive
        // length causes no allocation.
        if (header == FramedHeader::kMalformed || length > m_limit(key)) {
            m_state = State::kMalformed;
            return Event::kMalformed;
        }
        m_key = std::string(key);
        m_length = length;
        m_pendingUsed += headerBytes;
        m_value.clear();
        m_valueDone = 0;
        m_destination = nullptr;
        m_destinationSet = false;
        m_state = State::kValue;
        return Event::kHeader;
    }
    case State::kValue: {
        if (!m_destinationSet) {
            m_value.resize(static_cast<std::size_t>(m_length));
            m_destination = m_value.data();
            m_destinationSet = true;
        }
        // Takes no more than belongs to this value; what follows in m_pending is the terminator
        // and perhaps further records.
        const std::uint64_t take = std::min<std::uint64_t>(pending.size(), m_length - m_valueDone);
        if (take > 0) {
            std::memcpy(m_destination + m_valueDone, pending.data(), static_cast<std::size_t>(take));
            m_valueDone += take;
            m_pendingUsed += static_cast<std::size_t>(take);
        }
        if (m_valueDone < m_length) {
            return Event::kNeedMore;
        }
        m_state = State::kTerminator;
        // The terminator may be waiting already, so it is looked at right away. This goes one
        // level deep, since the terminator state always returns.
        return Next();
    }
    case State::kTerminator:
        if (pending.empty()) {
            return Event::kNeedMore;
        }
        if (pending.front() != '\n') {
            m_state = State::kMalformed;
            return Event::kMalformed;
        }
        // Key and value stay readable after kRecord, until the next header replaces them.
        ++m_pendingUsed;
        m_state = State::kHeader;
        return Event::kRecord;
    }
    return Event::kMalformed;
}

}  // namespace zentra::platform
