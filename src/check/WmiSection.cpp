/*
 * Prints property lists as one text section, driven by a table that gives each kind its heading,
 * its known properties and their line formats. Lines follow the order in which the objects supply
 * their properties, not the order of the table. They are collected apart from sectionText, so a
 * heading is never added without a line below it.
 */
#include "check/WmiSection.h"

#include "check/CheckReportFormat.h"
#include "platform/SystemFiles.h"

#include <climits>
#include <set>
#include <string_view>

namespace zentra::check {
namespace {

enum class ValueType { Text, Integer };

// The type must agree with both the placeholder in the format and the alternative held by the
// property's value: Text reads a std::string, Integer a std::uint64_t.
struct PropertyLine {
    std::string_view name;
    ValueType type;
    std::string_view format;
};

struct SectionKind {
    int kind;
    std::string_view heading;
    std::vector<PropertyLine> properties;
};

// Built once, on the first call, and kept until the program ends, so pointers to its rows and
// views of its names stay valid.
const std::vector<SectionKind>& SectionKinds() {
    static const std::vector<SectionKind> kinds = {
        {WMI_BIOS,
         "\r\n\r\n-- ＢＩＯＳ情報 ---------------------------------------------------\r\n",
         {{"Manufacturer", ValueType::Text, "BIOS製造元:      | %s"},
          {"Version", ValueType::Text, "BIOSバージョン:  | %s"},
          {"Name", ValueType::Text, "BIOS名称:        | %s"}}},
        {WMI_VIDEO_CONTROLLER,
         "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n",
         {{"Name", ValueType::Text, "コントローラ名称:| %s"},
          {"AdapterRAM", ValueType::Integer, "ビデオメモリー:  | %d MB"},
          {"DriverDate", ValueType::Text, "ドライバ日付:    | %s"},
          {"DriverVersion", ValueType::Text, "ドライバ:        | %s"},
          {"VideoModeDescription", ValueType::Text, "ビデオモード:    | %s"}}},
        {WMI_BASE_BOARD,
         "\r\n\r\n-- ベースボード情報 ------------------------------------------------\r\n",
         {{"Manufacturer", ValueType::Text, "製造元:          | %s"},
          {"Product", ValueType::Text, "製品名:          | %s"},
          {"Version", ValueType::Text, "バージョン:      | %s"}}},
    };
    return kinds;
}

}  // namespace

int FormatWmiSection(int kind, const std::vector<WmiObject>& objects, std::string& sectionText,
                     int* graphicsMemory, bool withHeading) {
    const SectionKind* section = nullptr;
    for (const SectionKind& candidate : SectionKinds()) {
        if (candidate.kind == kind) {
            section = &candidate;
        }
    }
    if (section == nullptr) {
        return 0;
    }
    // Shared by all objects, so a property is printed once per section and the first usable value
    // wins. It holds the table's names, which outlive the objects.
    std::set<std::string_view> reported;
    std::string lines;
    for (const WmiObject& object : objects) {
        for (const WmiProperty& property : object) {
            const PropertyLine* line = nullptr;
            for (const PropertyLine& candidate : section->properties) {
                if (candidate.name == property.name) {
                    line = &candidate;
                }
            }
            if (line == nullptr || reported.count(line->name) != 0) {
                continue;
            }
            std::string text;
            if (line->type == ValueType::Text) {
                const auto* value = std::get_if<std::string>(&property.value);
                // A value of the wrong type is skipped before its name is recorded, so a later
                // property of that name can still supply the line.
                if (value == nullptr) {
                    continue;
                }
                text = FillFormat(line->format, {platform::ToDisplayText(*value)});
            } else {
                const auto* value = std::get_if<std::uint64_t>(&property.value);
                if (value == nullptr) {
                    continue;
                }
                // The remainder is dropped: 1610612736 bytes print as 1536 MB, and less than
                // 1048576 bytes as 0 MB.
                const std::uint64_t megabytes = *value / 1048576;
                text = FillFormat(line->format, {std::to_string(megabytes)});
                // Written only when a memory line is produced; otherwise the caller's value stays.
                // The number is capped at INT_MAX, while the printed text keeps the full figure.
                if (graphicsMemory != nullptr && kind == WMI_VIDEO_CONTROLLER) {
                    *graphicsMemory = megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
                }
            }
            reported.insert(line->name);
            if (!lines.empty()) {
                lines += "\r\n";
            }
            lines += text;
        }
    }
    // Without lines sectionText stays untouched, yet the result is 1, because the kind is known.
    if (!lines.empty()) {
        sectionText += withHeading ? section->heading : std::string_view("\r\n");
        sectionText += lines;
    }
    return 1;
}

}  // namespace zentra::check
