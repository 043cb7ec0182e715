/*
 * Turns probe facts into length-framed text records and turns such a stream back into facts. On
 * the way out, each formatter builds a string through the shared framing helper, and the fact
 * records close with "end". On the way in, ParseGlProbeRecords cuts the stream into key and value
 * and hands each pair to Apply, which checks the value before storing it. A record's key and value
 * form therefore have to change in the formatter and in Apply together. The pixel-format
 * descriptor is driven by one field table used in both directions, so its two sides cannot drift
 * apart.
 */
#include "check/GlProbeRecords.h"

#include "platform/FramedRecords.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace zentra::check {

namespace {

// The descriptor travels as its fields in declaration order, space-separated decimals.
struct DescriptorField {
    // Exactly one of the three pointers is set. Which one it is gives the field's width, and with
    // it the largest value accepted when parsing.
    std::uint32_t PixelFormatDescriptor::*u32;
    std::uint16_t PixelFormatDescriptor::*u16;
    std::uint8_t PixelFormatDescriptor::*u8;
};

constexpr DescriptorField U32(std::uint32_t PixelFormatDescriptor::*f) { return {f, nullptr, nullptr}; }
constexpr DescriptorField U16(std::uint16_t PixelFormatDescriptor::*f) { return {nullptr, f, nullptr}; }
constexpr DescriptorField U8(std::uint8_t PixelFormatDescriptor::*f) { return {nullptr, nullptr, f}; }

// The order here is the wire order, so moving an entry changes what both sides read and write. The
// size must match the list: with fewer entries than 26 the array would still compile, and the rest
// would hold three null pointers.
const std::array<DescriptorField, 26> kDescriptorFields = {
    U16(&PixelFormatDescriptor::nSize),          U16(&PixelFormatDescriptor::nVersion),
    U32(&PixelFormatDescriptor::dwFlags),        U8(&PixelFormatDescriptor::iPixelType),
    U8(&PixelFormatDescriptor::cColorBits),      U8(&PixelFormatDescriptor::cRedBits),
    U8(&PixelFormatDescriptor::cRedShift),       U8(&PixelFormatDescriptor::cGreenBits),
    U8(&PixelFormatDescriptor::cGreenShift),     U8(&PixelFormatDescriptor::cBlueBits),
    U8(&PixelFormatDescriptor::cBlueShift),      U8(&PixelFormatDescriptor::cAlphaBits),
    U8(&PixelFormatDescriptor::cAlphaShift),     U8(&PixelFormatDescriptor::cAccumBits),
    U8(&PixelFormatDescriptor::cAccumRedBits),   U8(&PixelFormatDescriptor::cAccumGreenBits),
    U8(&PixelFormatDescriptor::cAccumBlueBits),  U8(&PixelFormatDescriptor::cAccumAlphaBits),
    U8(&PixelFormatDescriptor::cDepthBits),      U8(&PixelFormatDescriptor::cStencilBits),
    U8(&PixelFormatDescriptor::cAuxBuffers),     U8(&PixelFormatDescriptor::iLayerType),
    U8(&PixelFormatDescriptor::bReserved),       U32(&PixelFormatDescriptor::dwLayerMask),
    U32(&PixelFormatDescriptor::dwVisibleMask),  U32(&PixelFormatDescriptor::dwDamageMask),
};

// A descriptor starting with nSize 40, nVersion 1 and dwFlags 37 becomes "40 1 37 ...", with no
// space after the last number.
std::string FormatDescriptor(const PixelFormatDescriptor& d) {
    std::string text;
    for (const DescriptorField& field : kDescriptorFields) {
        std::uint64_t value = field.u32 ? d.*field.u32 : field.u16 ? d.*field.u16 : d.*field.u8;
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}

// A whole decimal number without sign or padding, at most `max`.
std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t max) {
    std::uint64_t value = 0;
    if (!platform::ParseFramedNumber(text, max, &value)) {
        return std::nullopt;
    }
    return value;
}

// Fills a local descriptor and copies it to `out` only after the last field, so a refused text
// leaves the caller's descriptor as it was.
bool ParseDescriptor(std::string_view text, PixelFormatDescriptor* out) {
    PixelFormatDescriptor d;
    for (std::size_t i = 0; i < kDescriptorFields.size(); ++i) {
        const std::size_t space = text.find(' ');
        const bool last = i + 1 == kDescriptorFields.size();
        // The last item must have no space after it and every earlier one must have one, which
        // fixes the count at 26. With 25 numbers the space is missing at index 24; with 27 there
        // is still one at index 25. Both are refused.
        if (last != (space == std::string_view::npos)) {
            return false;
        }
        const std::string_view item = text.substr(0, space);
        const DescriptorField& field = kDescriptorFields[i];
        // The limit follows the field's width, so the casts below never drop bits: 256 for an
        // 8-bit field is refused, not stored as 0.
        const std::uint64_t max = field.u32 ? 0xFFFFFFFFu : field.u16 ? 0xFFFFu : 0xFFu;
        const std::optional<std::uint64_t> value = ParseNumber(item, max);
        if (!value) {
            return false;
        }
        if (field.u32) {
            d.*field.u32 = static_cast<std::uint32_t>(*value);
        } else if (field.u16) {
            d.*field.u16 = static_cast<std::uint16_t>(*value);
        } else {
            d.*field.u8 = static_cast<std::uint8_t>(*value);
        }
        if (!last) {
            text.remove_prefix(space + 1);
        }
    }
    *out = d;
    return true;
}

// Upper limit for the format count and the current format index, low enough for the cast to int.
constexpr std::uint64_t kMaxFormatNumber = 1000000;
// Digits of a record's length: kMaxGlProbeRecordBytes has 5.
constexpr std::size_t kLengthDigits = 6;

// Applies one record to the facts; false when its value is not acceptable.
bool Apply(std::string_view key, std::string_view value, ParsedGlProbe* parsed) {
    GlProbeFacts& f = parsed->facts;
    auto number = [&](std::uint64_t max) { return ParseNumber(value, max); };
    // Too long a string is refused here, not cut. The sender cuts to the same limit, so its own
    // records pass.
    auto text = [&](std::optional<std::string>* out) {
        if (value.size() > kMaxGlStringBytes) {
            return false;
        }
        *out = std::string(value);
        return true;
    };
    if (key == "window") {
        const auto v = number(1);
        if (!v) return false;
        f.windowReady = *v == 1;
        parsed->windowReported = true;
        return true;
    }
    if (key == "source") {
        if (value != "glx" && value != "egl") return false;
        f.source = value == "egl" ? GlSource::kEgl : GlSource::kGlx;
        parsed->sourceReported = true;
        return true;
    }
    // An empty device name is refused, in step with the sender, which leaves the record out when
    // there is no name.
    if (key == "egldevice") {
        if (value.empty() || value.size() > kMaxGlStringBytes) return false;
        f.eglDevice = std::string(value);
        return true;
    }
    if (key == "vendor") return text(&f.vendor);
    if (key == "renderer") return text(&f.renderer);
    if (key == "version") return text(&f.version);
    if (key == "count" || key == "current") {
        const auto v = number(kMaxFormatNumber);
        if (!v) return false;
        (key == "count" ? f.formatCount : f.currentFormat) = static_cast<int>(*v);
        return true;
    }
    if (key == "pfd") return ParseDescriptor(value, &f.descriptor);
    if (key == "memory") {
        const auto v = number(std::numeric_limits<std::int64_t>::max());
        if (!v) return false;
        f.adapterMemoryBytes = *v;
        return true;
    }
    if (key == "failure" || key == "failuredetail") {
        // kNoEgl serves as the highest failure value. An enumerator placed after it would be
        // refused, and reading would stop there, unless this limit moves with it. The detail's
        // limit is the largest 32-bit int, so its cast keeps the value.
        const auto v = number(key == "failure" ? static_cast<std::uint64_t>(GlProbeFailure::kNoEgl) : 0x7FFFFFFF);
        if (!v) return false;
        if (key == "failure") {
            f.failure = static_cast<GlProbeFailure>(*v);
        } else {
            f.failureDetail = static_cast<int>(*v);
        }
        return true;
    }
    if (key == "pcivendor" || key == "pcidevice") {
        const auto v = number(0xFFFF);
        if (!v) return false;
        (key == "pcivendor" ? f.pciVendorId : f.pciDeviceId) = static_cast<unsigned>(*v);
        return true;
    }
    return true;  // a record this program does not know: skipped
}

}  // namespace

std::string FormatGlProbeRecord(std::string_view key, std::string_view value) {
    return platform::FormatFramedRecord(key, value);
}

std::string FormatGlProbeWindowRecord(bool windowReady) {
    return FormatGlProbeRecord("window", windowReady ? "1" : "0");
}

std::string FormatGlProbeSourceRecord(GlSource source) {
    return FormatGlProbeRecord("source", source == GlSource::kEgl ? "egl" : "glx");
}

// Facts that are absent, and PCI ids of 0, are left out, so the reader keeps its defaults for
// them. The count, current and pfd records are sent even after a failure.
std::string FormatGlProbeFactRecords(const GlProbeFacts& facts) {
    std::string out;
    if (!facts.eglDevice.empty()) out += FormatGlProbeRecord("egldevice", facts.eglDevice.substr(0, kMaxGlStringBytes));
    // Returns a view into the string it is given. That string belongs to `facts`, which outlives
    // each use here.
    auto cut = [](const std::string& s) { return std::string_view(s).substr(0, kMaxGlStringBytes); };
    if (facts.vendor) out += FormatGlProbeRecord("vendor", cut(*facts.vendor));
    if (facts.renderer) out += FormatGlProbeRecord("renderer", cut(*facts.renderer));
    if (facts.version) out += FormatGlProbeRecord("version", cut(*facts.version));
    out += FormatGlProbeRecord("count", std::to_string(facts.formatCount));
    out += FormatGlProbeRecord("current", std::to_string(facts.currentFormat));
    out += FormatGlProbeRecord("pfd", FormatDescriptor(facts.descriptor));
    if (facts.adapterMemoryBytes) out += FormatGlProbeRecord("memory", std::to_string(*facts.adapterMemoryBytes));
    if (facts.pciVendorId != 0) out += FormatGlProbeRecord("pcivendor", std::to_string(facts.pciVendorId));
    if (facts.pciDeviceId != 0) out += FormatGlProbeRecord("pcidevice", std::to_string(facts.pciDeviceId));
    if (facts.failure != GlProbeFailure::kNone) {
        out += FormatGlProbeRecord("failure", std::to_string(static_cast<int>(facts.failure)));
        // Zero and negative details are not sent, as the reader takes plain decimals without a
        // sign.
        if (facts.failureDetail > 0) out += FormatGlProbeRecord("failuredetail", std::to_string(facts.failureDetail));
    }
    // Has to stay last: the reader stops at "end" and treats any byte after it as an incomplete
    // stream.
    out += FormatGlProbeRecord("end", "");
    return out;
}

// Each round takes one whole record off the front of `stream`. Every early exit leaves `complete`
// false but keeps the facts stored so far, which is how a "window" record survives a helper that
// crashed later.
ParsedGlProbe ParseGlProbeRecords(std::string_view stream) {
    ParsedGlProbe parsed;
    std::set<std::string, std::less<>> seen;
    while (!stream.empty()) {
        std::string_view key;
        std::uint64_t length = 0;
        std::size_t valueStart = 0;
        if (platform::ParseFramedRecordHeader(stream, kMaxGlProbeRecordBytes, kLengthDigits, &key, &length,
                                              &valueStart) != platform::FramedHeader::kComplete) {
            break;
        }
        // The size test comes first so that the index stays inside the stream. For "window 1\n1\n"
        // the value starts at 9 with length 1, so 11 bytes are needed and byte 10 must be the
        // newline.
        if (stream.size() < valueStart + length + 1 || stream[valueStart + length] != '\n') {
            break;  // cut short or not terminated where the length says
        }
        const std::string_view value = stream.substr(valueStart, length);
        // The key is noted before its value is applied, so a repeated record cannot overwrite the
        // first one. This holds for unknown keys too.
        if (!seen.insert(std::string(key)).second) {
            break;
        }
        if (key == "end") {
            // "end" must carry no value, and its closing newline must be the last byte. "end
            // 0\n\n" has its value start at 6 and 7 bytes in all, which fits.
            parsed.complete = value.empty() && stream.size() == valueStart + 1;
            break;
        }
        if (!Apply(key, value, &parsed)) {
            break;
        }
        stream.remove_prefix(valueStart + length + 1);
    }
    return parsed;
}

}  // namespace zentra::check
