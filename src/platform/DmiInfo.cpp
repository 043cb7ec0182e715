/*
 * Collects board and firmware strings from one sysfs directory under a given root.
 */
#include "platform/DmiInfo.h"

#include "platform/SystemFiles.h"

namespace zentra::platform {

std::optional<DmiInfo> ReadDmiInfo(const std::string& root) {
    const std::string dir = UnderRoot(root, "/sys/class/dmi/id");
    // The entries are not used; the call only separates having no result from a DmiInfo with
    // absent fields.
    if (!ListDirectory(dir)) {
        return std::nullopt;
    }
    DmiInfo info;
    info.boardVendor = ReadValueFile(dir + "/board_vendor");
    info.boardName = ReadValueFile(dir + "/board_name");
    info.boardVersion = ReadValueFile(dir + "/board_version");
    info.biosVendor = ReadValueFile(dir + "/bios_vendor");
    info.biosVersion = ReadValueFile(dir + "/bios_version");
    info.biosDate = ReadValueFile(dir + "/bios_date");
    return info;
}

}  // namespace zentra::platform
