#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zentra::check {

// Kinds of hardware section of the report.
constexpr int WMI_BIOS = 0;
constexpr int WMI_VIDEO_CONTROLLER = 1;
constexpr int WMI_BASE_BOARD = 2;

// One named, typed fact of a hardware object, like a property of a management-instrumentation
// object: a text, or an unsigned integer (a byte count).
struct WmiProperty {
    std::string name;
    std::variant<std::string, std::uint64_t> value;
};

// One hardware object (a video controller, a board, a firmware): its properties in order.
using WmiObject = std::vector<WmiProperty>;

// Appends the section of one kind, formatted from its objects in order, to sectionText. Each
// property of the kind's table is printed once, by the first object that has it with the right
// type (texts for all but "AdapterRAM", which must be an integer); lines follow the objects' order.
// When any line results, the kind's heading is appended first (withHeading) or a bare "\r\n" (not
// withHeading). For the video kind graphicsMemory (when given) receives "AdapterRAM" in megabytes;
// it is left untouched without one. Returns 0 for an unknown kind, else 1.
int FormatWmiSection(int kind, const std::vector<WmiObject>& objects, std::string& sectionText,
                     int* graphicsMemory, bool withHeading);

}  // namespace zentra::check
