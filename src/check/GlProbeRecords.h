#pragma once

#include "check/GlProbe.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zentra::check {

// The probe helper process hands its facts to the program through a pipe as a sequence of records
//     <key> <length>\n<length bytes>\n
// key: lower-case letters; length: decimal, at most kMaxGlProbeRecordBytes. Byte values inside a
// record are free (GL strings are passed through unchanged, whatever their encoding). The last
// record is "end"; facts from a stream without it are not trusted, except the "window" record,
// and "source" records, which the helper sends before any GL work.

// The helper writes them on this descriptor, a pipe of their own: its standard output is left to
// whatever the driver prints.
constexpr int kGlProbeRecordFd = 3;

constexpr std::size_t kMaxGlProbeRecordBytes = 65536;
constexpr std::size_t kMaxGlProbeStreamBytes = 1 << 20;
// GL strings longer than this are cut by the helper before they are sent.
constexpr std::size_t kMaxGlStringBytes = 4096;

// One record, ready to be written.
std::string FormatGlProbeRecord(std::string_view key, std::string_view value);
// The "window" record.
std::string FormatGlProbeWindowRecord(bool windowReady);
// The "source" record: GLX on the X display, or EGL without one.
std::string FormatGlProbeSourceRecord(GlSource source);
// Every fact of `facts` except windowReady and source, followed by the "end" record.
std::string FormatGlProbeFactRecords(const GlProbeFacts& facts);

struct ParsedGlProbe {
    GlProbeFacts facts;
    bool windowReported = false;  // a valid "window" record arrived
    bool sourceReported = false;  // a valid "source" record arrived
    bool complete = false;        // the stream was well formed up to and including "end"
};

// Reads a stream. Malformed framing, a value out of range or a duplicate record stops the reading:
// what came before it is kept but the stream is not complete. Unknown keys are skipped.
ParsedGlProbe ParseGlProbeRecords(std::string_view stream);

}  // namespace zentra::check
