#pragma once

#include "check/CheckFacts.h"
#include "check/GraphicsDevices.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentra::check {

// The complete check report for one set of facts: UTF-8, lines separated by "\r\n", starting with
// the header line and ending with a separator.
std::string FormatCheckReport(const CheckFacts& facts);

// Pieces of the report, exposed for the tests of their rules.

// Mark text of the OS line (line A).
std::string OsMark(const CheckFacts& facts);

// The leading number of a GL version string as the C library's atof reads it in the "C" locale,
// printed with "%lf" and stripped of trailing zeros: "4.6.0 NVIDIA 535.54" -> "4.6", "2.0" -> "2.",
// "" -> "0.".
std::string GlVersionNumberText(std::string_view version);
double GlVersionNumber(std::string_view version);

// One graded line of the report: its item ("os", "opengl", "board", "graphics_memory",
// "physical_memory"), its label and its text (the mark text and its arguments), in report order.
struct GradedLine {
    std::string item;
    std::string_view label;
    std::string text;
};
std::vector<GradedLine> GradeCheckFacts(const CheckFacts& facts);

// The name of the PCI display device left unused while a software rasterizer draws (the first
// device); nothing when no such device is idle.
std::optional<std::string> UnusedDisplayDeviceName(const CheckFacts& facts);

// Why the GL strings are missing, in the report's words, and as a short code for scripts.
std::string GlMissingReason(const GlProbeFacts& gl);
std::string GlMissingCode(const GlProbeFacts& gl);

// The EGL line's device: "サーフェスレス" for Mesa's surfaceless platform, else the DRM node of
// the EGL device ("/dev/dri/renderD128"); "デバイスなし" when the probe got no context.
std::string EglDeviceText(const GlProbeFacts& gl);

// The processor lines of the system information: "名称:" with the name as given (leading spaces
// kept) and "クロック:" with the clock, each only when known; empty when neither is.
std::string FormatProcessorText(const std::optional<std::string>& name, std::optional<int> megahertz);

// Fills a printf-style format that uses only %s, %d and %Nd with already rendered arguments, in
// order ("%4d" pads its argument to four characters on the left, "%%" is a percent sign).
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace zentra::check
