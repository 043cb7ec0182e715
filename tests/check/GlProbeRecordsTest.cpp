/*
 * Sends GL probe facts through their text record format and back, and checks that a damaged stream
 * never counts as complete. A record is a lowercase key, a decimal length, a newline, that many
 * value bytes and a closing newline, so "vendor 4\nMesa\n" is one. Streams are built as a window
 * record, an optional source record, then the fact records, whose formatter also adds the closing
 * end record. The parser reports completeness apart from whether the window and source records
 * arrived, so an early window answer survives damage further on.
 */
#include "check/GlProbeRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zentra::check;

// Values sit at the edges of what a record must carry, so a field that is narrowed, sign-extended
// or dropped shows up in the round trip. The malformed-stream test reuses these facts as its sound
// stream.
GlProbeFacts FullFacts() {
    GlProbeFacts f;
    f.windowReady = true;
    f.vendor = std::string("Vendor \xff\xfe\x80 ok");  // bytes that are not UTF-8 travel unchanged
    f.renderer = std::string(5000, 'R');           // longer than a GL string may be
    // The explicit length 10 covers four characters, the zero byte and five more; without it the
    // string would end at the zero byte and hold only "4.5 ".
    f.version = std::string("4.5 \x00 tail", 10);  // an embedded zero byte is just a byte
    f.formatCount = 840;
    f.currentFormat = 252;
    f.descriptor.dwFlags = 0xFFFFFFFFu;
    f.descriptor.cColorBits = 24;
    f.descriptor.cAlphaShift = 255;
    f.descriptor.cDepthBits = 32;
    f.descriptor.iLayerType = 0xFF;
    f.descriptor.dwDamageMask = 7;
    // This is 24105 MB, more than 32 bits can hold, so the figure must stay 64-bit all the way.
    f.adapterMemoryBytes = 25275924480ull;
    f.pciVendorId = 0x10DE;
    f.pciDeviceId = 0xFFFF;
    return f;
}

TEST(GlProbeRecords, RoundTripKeepsEveryFactAndCutsLongStrings) {
    const GlProbeFacts sent = FullFacts();
    const std::string stream = FormatGlProbeWindowRecord(true) + FormatGlProbeFactRecords(sent);
    const ParsedGlProbe parsed = ParseGlProbeRecords(stream);
    ASSERT_TRUE(parsed.complete);
    EXPECT_TRUE(parsed.windowReported);
    const GlProbeFacts& got = parsed.facts;
    EXPECT_TRUE(got.windowReady);
    EXPECT_EQ(got.vendor, sent.vendor);
    // The 5000 bytes are cut by the fact formatter, not by the parser: a raw record with an
    // overlong GL string makes the stream incomplete, as the malformed cases show.
    EXPECT_EQ(got.renderer, std::string(kMaxGlStringBytes, 'R'));
    EXPECT_EQ(got.version, sent.version);
    EXPECT_EQ(got.formatCount, 840);
    EXPECT_EQ(got.currentFormat, 252);
    // Comparing raw bytes covers the descriptor fields that were left at their defaults as well as
    // those set above.
    EXPECT_EQ(0, std::memcmp(&got.descriptor, &sent.descriptor, sizeof got.descriptor));
    EXPECT_EQ(got.adapterMemoryBytes, sent.adapterMemoryBytes);
    EXPECT_EQ(got.pciVendorId, 0x10DEu);
    EXPECT_EQ(got.pciDeviceId, 0xFFFFu);
}

TEST(GlProbeRecords, WhyTheGlFactsAreMissingCrossesThePipe) {
    GlProbeFacts sent;
    sent.failure = GlProbeFailure::kPixelFormatNotSet;
    sent.failureDetail = 841;
    ParsedGlProbe parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(true) + FormatGlProbeFactRecords(sent));
    ASSERT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.facts.failure, GlProbeFailure::kPixelFormatNotSet);
    EXPECT_EQ(parsed.facts.failureDetail, 841);
    sent.failure = GlProbeFailure::kNoGlx;
    sent.failureDetail = 0;
    parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(true) + FormatGlProbeFactRecords(sent));
    ASSERT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.facts.failure, GlProbeFailure::kNoGlx);
    // A reason this program does not know is not trusted.
    parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(true) + FormatGlProbeRecord("failure", "99") +
                                 FormatGlProbeRecord("end", ""));
    // The window and end records around it are sound, so the unknown reason alone makes the stream
    // incomplete.
    EXPECT_FALSE(parsed.complete);
}

TEST(GlProbeRecords, AbsentFactsStayAbsent) {
    GlProbeFacts sent;
    const ParsedGlProbe parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(false) + FormatGlProbeFactRecords(sent));
    // Having nothing to tell is still a complete answer: the end record is written even when no
    // string or memory figure is known.
    ASSERT_TRUE(parsed.complete);
    EXPECT_FALSE(parsed.facts.windowReady);
    EXPECT_FALSE(parsed.facts.vendor || parsed.facts.renderer || parsed.facts.version);
    EXPECT_FALSE(parsed.facts.adapterMemoryBytes);
    EXPECT_EQ(parsed.facts.currentFormat, 0);
}

TEST(GlProbeRecords, MalformedStreamsAreNotTrusted) {
    const std::string window = FormatGlProbeWindowRecord(true);
    const std::string good = FormatGlProbeFactRecords(FullFacts());
    // A descriptor travels as 26 decimal fields separated by single spaces. This one has 25, the
    // next has all 26 but 256 in the byte-sized colour depth, and the third has 26 numbers plus an
    // empty field between two spaces.
    const std::string pfd25 = FormatGlProbeRecord("pfd", "40 1 37 0 24 8 16 8 8 8 0 0 0 0 0 0 0 0 32 0 0 0 0 0 0");
    const std::string pfd256 =
        FormatGlProbeRecord("pfd", "40 1 37 0 256 8 16 8 8 8 0 0 0 0 0 0 0 0 32 0 0 0 0 0 0 0");
    const std::string pfdDoubleSpace =
        FormatGlProbeRecord("pfd", "40  1 37 0 24 8 16 8 8 8 0 0 0 0 0 0 0 0 32 0 0 0 0 0 0 0");
    // The name labels a failing case in the test output; the flag is the expected windowReported,
    // as completeness is expected to be false throughout.
    struct Case {
        const char* name;
        std::string stream;
        bool windowReported;
    };
    // Most streams keep a sound window record and end record, so the named defect is what spoils
    // them. With "vendor 2" the value would be "Me", and the next byte is "s" instead of the
    // closing newline; with "vendor 20" only 12 bytes are left to read. The memory figure is the
    // largest unsigned 64-bit number, so it fits that type yet still exceeds the 63-bit limit.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"cut short inside the last record", window + good.substr(0, good.size() - 3), true},
        {"no end record", window + good.substr(0, good.rfind("end 0")), true},
        {"length longer than the data", window + "vendor 20\nMesa\nend 0\n\n", true},
        {"length shorter than the data", window + "vendor 2\nMesa\nend 0\n\n", true},
        {"length above the limit", window + "vendor 70000\n" + std::string(70000, 'x') + "\nend 0\n\n", true},
        {"GL string above its limit", window + FormatGlProbeRecord("vendor", std::string(4097, 'v')) + "end 0\n\n",
         true},
        {"length with a sign", window + "vendor +4\nMesa\nend 0\n\n", true},
        {"length with a leading zero", window + "vendor 04\nMesa\nend 0\n\n", true},
        {"length not a number", window + "vendor four\nMesa\nend 0\n\n", true},
        {"key with capitals", window + "Vendor 4\nMesa\nend 0\n\n", true},
        {"key too long", window + "vendorvendorvendorx 4\nMesa\nend 0\n\n", true},
        {"no key", window + " 4\nMesa\nend 0\n\n", true},
        {"the same record twice", window + window + "end 0\n\n", true},
        {"window flag out of range", "window 1\n2\nend 0\n\n", false},
        {"format number out of range", window + "count 7\n1000001\nend 0\n\n", true},
        {"negative format number", window + "current 2\n-1\nend 0\n\n", true},
        {"descriptor with 25 fields", window + pfd25 + "end 0\n\n", true},
        {"descriptor byte above 255", window + pfd256 + "end 0\n\n", true},
        {"descriptor with an empty field", window + pfdDoubleSpace + "end 0\n\n", true},
        {"memory beyond 63 bits", window + "memory 20\n18446744073709551615\nend 0\n\n", true},
        {"PCI id beyond 16 bits", window + "pcivendor 5\n65536\nend 0\n\n", true},
        {"end record with a value", window + "end 1\nx\n", true},
        {"bytes after the end record", window + good + "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedGlProbe parsed = ParseGlProbeRecords(c.stream);
        EXPECT_FALSE(parsed.complete);
        // The window answer has to outlive a later defect; it is false only where that record is
        // absent or itself invalid.
        EXPECT_EQ(parsed.windowReported, c.windowReported);
    }
}

TEST(GlProbeRecords, UnknownRecordsAreSkipped) {
    // The value holds newlines and a byte that is not UTF-8, so the parser can step over it only
    // by its length, not by searching for a line end. Skipping unknown keys lets a helper send
    // more facts than this program knows.
    const std::string stream = FormatGlProbeWindowRecord(true) + FormatGlProbeRecord("futurefact", "\n\n\xff") +
                               FormatGlProbeFactRecords(FullFacts());
    const ParsedGlProbe parsed = ParseGlProbeRecords(stream);
    EXPECT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.facts.currentFormat, 252);
}

}  // namespace

namespace {

// The EGL path's records: where the facts come from, the device, and its own failure reason.
TEST(GlProbeRecords, EglSourceDeviceAndReasonCrossThePipe) {
    // The source field is left unset here, since source and window state travel in records of
    // their own. The fact formatter must not repeat them, because a second window record spoils a
    // stream.
    GlProbeFacts sent = FullFacts();
    sent.windowReady = false;
    sent.eglDevice = "/dev/dri/renderD129";
    ParsedGlProbe parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(false) +
                                               FormatGlProbeSourceRecord(GlSource::kEgl) + FormatGlProbeFactRecords(sent));
    ASSERT_TRUE(parsed.complete);
    EXPECT_TRUE(parsed.sourceReported);
    EXPECT_EQ(parsed.facts.source, GlSource::kEgl);
    EXPECT_EQ(parsed.facts.eglDevice, "/dev/dri/renderD129");
    EXPECT_FALSE(parsed.facts.windowReady);

    GlProbeFacts failed;
    failed.failure = GlProbeFailure::kNoEgl;
    parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(false) + FormatGlProbeSourceRecord(GlSource::kEgl) +
                                 FormatGlProbeFactRecords(failed));
    ASSERT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.facts.failure, GlProbeFailure::kNoEgl);
    // An empty device must be left out by the formatter, as an empty device record would make the
    // stream incomplete.
    EXPECT_EQ(parsed.facts.eglDevice, "");

    // Without a source record the facts are of GLX; a source this program does not know, or an
    // empty device, spoils the stream.
    parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(true) + FormatGlProbeFactRecords(GlProbeFacts{}));
    ASSERT_TRUE(parsed.complete);
    EXPECT_FALSE(parsed.sourceReported);
    EXPECT_EQ(parsed.facts.source, GlSource::kGlx);
    for (const std::string& bad : {FormatGlProbeRecord("source", "wgl"), FormatGlProbeRecord("source", ""),
                                   FormatGlProbeRecord("egldevice", "")}) {
        parsed = ParseGlProbeRecords(FormatGlProbeWindowRecord(false) + bad + FormatGlProbeRecord("end", ""));
        EXPECT_FALSE(parsed.complete) << bad;
        // The source flag stays false for a source value that was refused, and also for the device
        // case, which has no source record.
        EXPECT_FALSE(parsed.sourceReported) << bad;
    }
}

}  // namespace
