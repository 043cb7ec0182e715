/*
 * Writes the facts as a JSON document for scripts, with the same grading and failure reasons as
 * the text report. FormatCheckReportJson builds the object in output order: it takes the rows from
 * GradeCheckFacts, splits each into mark and plain text, derives a verdict from the marks, then
 * adds the facts section by section. Values that are not known become null, so readers can tell
 * them from zero or empty text. The object type keeps insertion order, so the order of the
 * assignments is the order in the output.
 */
#include "check/CheckReportJson.h"

#include "check/CheckReportFormat.h"
#include "platform/SystemFiles.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace zentra::check {
namespace {

using Json = nlohmann::ordered_json;

// Only the encoding has to be put right here: the JSON writer escapes control characters itself.
std::string Clean(std::string_view text) { return platform::ToValidUtf8(text); }

// Absent and empty stay apart: no value gives null, an empty text gives "".
Json TextOrNull(const std::optional<std::string>& text) {
    return text ? Json(Clean(*text)) : Json(nullptr);
}

// The mark between the brackets at the start of a graded text: "[◎] ..." gives "◎".
std::string MarkOf(std::string_view text) {
    // Searching for a single byte works in UTF-8, as "]" never occurs inside a longer character.
    // For "[◎] " the bracket is at 4, so the three bytes of the mark are returned. Without
    // brackets the mark is empty, which the verdict counts as not recommended.
    const std::size_t close = text.find(']');
    if (text.empty() || text.front() != '[' || close == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(1, close - 1));
}

Json PixelFormat(const GlProbeFacts& gl) {
    // Without formats the descriptor says nothing, so the whole object is null and not a set of
    // zeros.
    if (gl.formatCount <= 0) {
        return nullptr;
    }
    const PixelFormatDescriptor& d = gl.descriptor;
    Json format;
    format["index"] = gl.currentFormat;
    format["count"] = gl.formatCount;
    format["generic"] = (d.dwFlags & PFD_GENERIC_FORMAT) != 0;
    format["red"] = d.cRedBits;
    format["green"] = d.cGreenBits;
    format["blue"] = d.cBlueBits;
    format["alpha"] = d.cAlphaBits;
    format["depth"] = d.cDepthBits;
    format["double_buffer"] = (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
    // With EGL, index and count number the EGL configs of the display the probe initialized.
    return format;
}

std::string SourceName(const GlProbeFacts& gl) { return gl.source == GlSource::kEgl ? "egl" : "glx"; }

// Whether a figure is known is passed separately, since 0 can be a real one: memory in use is 0
// when as much is available as installed.
Json MegabytesOrNull(std::uint64_t value, bool known) { return known ? Json(value) : Json(nullptr); }

}  // namespace

// Turns a graded text into one line without its mark: "[○] 推奨バージョンです。          (1.5)" becomes
// "推奨バージョンです。 (1.5)". A text without a mark keeps its beginning.
std::string PlainGradeText(std::string_view text) {
    const std::size_t close = text.find("] ");
    if (!text.empty() && text.front() == '[' && close != std::string_view::npos) {
        text.remove_prefix(close + 2);
    }
    std::string out;
    // Remembers a run of blanks until a visible character follows. The run then becomes one blank,
    // and blanks at either end vanish.
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == ' ') {
            // A line break and the indentation after it join the lines without a gap.
            if (c == '\r' || c == '\n') {
                // Looks one character ahead, so that i rests on the last one skipped and the outer
                // loop's step moves to the next text.
                while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n')) {
                    ++i;
                }
                // Also drops blanks that stood before the break, as Japanese text needs no gap
                // where two rows meet.
                space = false;
                continue;
            }
            space = true;
            continue;
        }
        if (space && !out.empty()) {
            out += ' ';
        }
        space = false;
        out += c;
    }
    return out;
}

std::string FormatCheckReportJson(const CheckFacts& facts, std::string_view version) {
    Json json;
    json["tool"] = "zentra-checker";
    json["version"] = std::string(version);

    Json grades = Json::array();
    // One mark other than ◎ or ○ settles it. A line left out has no say, but missing GL strings
    // still count, because the board line then gets △. Outside Windows the OS line is always △, so
    // the verdict there is "check_drawing_test".
    bool recommended = true;
    for (const GradedLine& line : GradeCheckFacts(facts)) {
        const std::string mark = MarkOf(line.text);
        recommended = recommended && (mark == "◎" || mark == "○");
        grades.push_back(Json{{"item", line.item}, {"mark", mark}, {"text", Clean(PlainGradeText(line.text))}});
    }
    json["grades"] = grades;
    json["verdict"] = recommended ? "recommended" : "check_drawing_test";

    const GlProbeFacts& gl = facts.gl;
    if (GlStringsValid(gl)) {
        json["opengl"] = Json{{"vendor", Clean(*gl.vendor)},
                              {"renderer", Clean(*gl.renderer)},
                              {"version", Clean(*gl.version)},
                              {"software", IsSoftwareRenderer(gl)},
                              {"source", SourceName(gl)},
                              {"egl_device", gl.source == GlSource::kEgl && !gl.eglDevice.empty() ? Json(gl.eglDevice)
                                                                                                 : Json(nullptr)},
                              {"pixel_format", PixelFormat(gl)}};
    } else {
        // The reason, code and source keys at the top level exist only in this branch; with
        // strings present the source is inside the object.
        json["opengl"] = nullptr;
        json["opengl_missing_reason"] = GlMissingReason(gl);
        json["opengl_missing_code"] = GlMissingCode(gl);
        json["opengl_source"] = SourceName(gl);
    }
    json["unused_gpu"] = TextOrNull(UnusedDisplayDeviceName(facts));

    Json gpus = Json::array();
    for (const GraphicsDevice& device : facts.gpus) {
        // Memory is in whole megabytes, rounded down: 8589934592 bytes give 8192.
        gpus.push_back(Json{{"name", Clean(device.name)},
                            {"vendor_id", device.vendorId},
                            {"device_id", device.deviceId},
                            {"driver", TextOrNull(device.driver)},
                            {"memory_mb", device.memoryBytes ? Json(*device.memoryBytes / 1048576) : Json(nullptr)},
                            {"renders", device.renders}});
    }
    json["gpus"] = gpus;

    if (facts.screen) {
        // The depth becomes a shift count below, and shifting a 64-bit value by a negative count
        // or by 64 and more is undefined. A depth of 24 gives 16777216 colours.
        const int bits = facts.screen->depth < 0 ? 0 : (facts.screen->depth > 63 ? 63 : facts.screen->depth);
        Json monitors = Json::array();
        for (const platform::MonitorInfo& m : facts.screen->monitors) {
            // Hundredths of a hertz are as much as a mode's timings say.
            monitors.push_back(Json{{"name", Clean(m.name)},
                                    {"x", m.x},
                                    {"y", m.y},
                                    {"width", m.width},
                                    {"height", m.height},
                                    {"refresh_hz", m.refreshHz ? Json(std::round(*m.refreshHz * 100.0) / 100.0)
                                                               : Json(nullptr)},
                                    {"primary", m.primary}});
        }
        json["display"] = Json{{"width", facts.screen->width},
                               {"height", facts.screen->height},
                               {"colors", std::uint64_t{1} << bits},
                               {"composition", facts.screen->composition},
                               {"screen_width", facts.screen->screenWidth},
                               {"screen_height", facts.screen->screenHeight},
                               {"monitors", monitors}};
    } else {
        json["display"] = nullptr;
    }

    // The version is text, because as a number 6.10 and 6.1 would be the same.
    json["os"] = Json{{"name", Clean(facts.osName)},
                      {"detail", Clean(facts.osDetail)},
                      {"version", std::to_string(facts.osMajor) + "." + std::to_string(facts.osMinor)}};

    // The same conditions as in the text report, except that a known physical total is written
    // even when the available figure is missing.
    const bool physical = facts.totalPhysicalMB != 0 && facts.availablePhysicalMB != 0;
    const bool virt = facts.usedVirtualMB != 0 && facts.availableVirtualMB != 0;
    // Unsigned subtraction would wrap to a huge figure if more were available than installed, so
    // that case gives 0.
    const std::uint64_t physicalUsed =
        facts.totalPhysicalMB > facts.availablePhysicalMB ? facts.totalPhysicalMB - facts.availablePhysicalMB : 0;
    json["memory"] = Json{{"physical_total_mb", MegabytesOrNull(facts.totalPhysicalMB, facts.totalPhysicalMB != 0)},
                          {"physical_used_mb", MegabytesOrNull(physicalUsed, physical)},
                          {"physical_free_mb", MegabytesOrNull(facts.availablePhysicalMB, physical)},
                          {"virtual_total_mb", MegabytesOrNull(facts.usedVirtualMB + facts.availableVirtualMB, virt)},
                          {"virtual_used_mb", MegabytesOrNull(facts.usedVirtualMB, virt)},
                          {"virtual_free_mb", MegabytesOrNull(facts.availableVirtualMB, virt)}};

    json["processor"] = Json{{"name", TextOrNull(facts.processorName)},
                             {"clock_mhz", facts.processorMHz ? Json(*facts.processorMHz) : Json(nullptr)},
                             {"count", facts.processorCount > 0 ? Json(facts.processorCount) : Json(nullptr)}};

    // Two levels of absence: without a record both objects are null; with one, only the fields
    // that could not be read are.
    if (facts.dmi) {
        json["board"] = Json{{"manufacturer", TextOrNull(facts.dmi->boardVendor)},
                             {"product", TextOrNull(facts.dmi->boardName)},
                             {"version", TextOrNull(facts.dmi->boardVersion)}};
        json["bios"] = Json{{"manufacturer", TextOrNull(facts.dmi->biosVendor)},
                            {"version", TextOrNull(facts.dmi->biosVersion)},
                            {"date", TextOrNull(facts.dmi->biosDate)}};
    } else {
        json["board"] = nullptr;
        json["bios"] = nullptr;
    }
    // Every text went through Clean; the replacing handler only keeps a stray byte from throwing.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zentra::check
