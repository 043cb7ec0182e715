#pragma once

#include "check/CheckFacts.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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

// True for Mesa's software rasterizers, which play the part of the operating system's generic
// OpenGL: a renderer string containing "llvmpipe" or "softpipe" (Gallium, also when layered, as in
// "zink (llvmpipe ...)"), "swrast", or starting with "Software Rasterizer" (Mesa's classic swrast).
bool IsMesaSoftwareRenderer(std::string_view renderer);

// The processor lines of the system information: "名称:" with the name as given (leading spaces
// kept) and "クロック:" with the clock, each only when known; empty when neither is.
std::string FormatProcessorText(const std::optional<std::string>& name, std::optional<int> megahertz);

// Fills a printf-style format that uses only %s, %d and %Nd with already rendered arguments, in
// order ("%4d" pads its argument to four characters on the left, "%%" is a percent sign).
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace zentra::check
