#pragma once

#include "check/CheckFacts.h"

#include <string>
#include <string_view>

namespace zentra::check {

// The facts and grades of the check report as one JSON object (UTF-8, keys in a fixed order,
// ending with a line feed):
//   tool, version,
//   grades: [{item, mark, text}] in report order ("os", "opengl", "board", "graphics_memory",
//           "physical_memory"; mark "◎" "○" "△" "×"; text the line's verdict and figure),
//   verdict: "recommended" when every mark is ◎ or ○, else "check_drawing_test",
//   opengl: null or {vendor, renderer, version, software, pixel_format: null or {index, count,
//           generic, red, green, blue, alpha, depth, double_buffer}},
//   opengl_missing_reason, opengl_missing_code (only when opengl is null),
//   unused_gpu: the PCI display device a software rasterizer leaves unused, or null,
//   gpus: [{name, vendor_id, device_id, driver, memory_mb, renders}],
//   display: null or {width, height, colors, composition},
//   os: {name, detail, version},
//   memory: {physical_total_mb, physical_used_mb, physical_free_mb, virtual_total_mb,
//            virtual_used_mb, virtual_free_mb},
//   processor: {name, clock_mhz, count},
//   board: null or {manufacturer, product, version}, bios: null or {manufacturer, version, date}.
// Figures that are not known are null.
std::string FormatCheckReportJson(const CheckFacts& facts, std::string_view version);

// The verdict text of one graded line for scripts: the mark and its brackets removed, the lines
// of a multi-line text joined, runs of spaces (the report's column alignment) made one.
std::string PlainGradeText(std::string_view text);

}  // namespace zentra::check
