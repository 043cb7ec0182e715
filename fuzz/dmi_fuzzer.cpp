// ReadDmiInfo over a small sysfs tree written from the input. The input holds the six attribute
// files in the reader's order (board_vendor, board_name, board_version, bios_vendor, bios_version,
// bios_date), separated by the byte 0x1E; a part that is the single byte 0x1F, and every file past
// the end of the input, is left out of the tree. The tree lives in a private scratch folder made
// once per process; its files are rewritten for each input.
#include "FuzzSupport.h"

#include "platform/DmiInfo.h"
#include "platform/SystemFiles.h"

#include <array>

using namespace zentra;

namespace {

constexpr char kFileSeparator = '\x1e';
constexpr std::string_view kAbsent = "\x1f";
constexpr std::array<const char*, 6> kFiles = {"board_vendor", "board_name",   "board_version",
                                               "bios_vendor",  "bios_version", "bios_date"};

// What the reader promises for one attribute file.
void CheckValue(const std::optional<std::string>& value, const std::string* content) {
    ZC_FUZZ_CHECK(value.has_value() == (content != nullptr));
    if (!value) {
        return;
    }
    ZC_FUZZ_CHECK(fuzz::IsValidUtf8(*value));
    ZC_FUZZ_CHECK(value->find('\0') == std::string::npos);
    ZC_FUZZ_CHECK(value->empty() || (value->back() != '\n' && value->back() != '\r'));
    // A clean one-line value comes back unchanged.
    const bool clean = fuzz::IsValidUtf8(*content) && content->find('\0') == std::string::npos &&
                       (content->empty() || (content->back() != '\n' && content->back() != '\r'));
    if (clean) {
        ZC_FUZZ_CHECK(*value == *content);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = fuzz::ScratchFolder() + "/root";
    static const std::string dir = root + "/sys/class/dmi/id";
    static const bool made = fuzz::MakeFolders(dir);
    ZC_FUZZ_CHECK(made);

    const std::vector<std::string> parts = fuzz::SplitOn(fuzz::AsText(data, size), kFileSeparator);
    std::array<const std::string*, kFiles.size()> contents{};
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
        const std::string path = dir + "/" + kFiles[i];
        if (i < parts.size() && parts[i] != kAbsent) {
            ZC_FUZZ_CHECK(fuzz::WriteFile(path, parts[i]));
            contents[i] = &parts[i];
        } else {
            fuzz::RemoveTree(path);
        }
    }

    const std::optional<platform::DmiInfo> info = platform::ReadDmiInfo(root);
    ZC_FUZZ_CHECK(info.has_value());
    CheckValue(info->boardVendor, contents[0]);
    CheckValue(info->boardName, contents[1]);
    CheckValue(info->boardVersion, contents[2]);
    CheckValue(info->biosVendor, contents[3]);
    CheckValue(info->biosVersion, contents[4]);
    CheckValue(info->biosDate, contents[5]);
    return 0;
}
