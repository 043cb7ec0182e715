#include "platform/PciDisplayDevices.h"

#include "platform/SystemFiles.h"

#include <charconv>
#include <csetjmp>
#include <cstdlib>
#include <map>
#include <memory>

extern "C" {
#include <pci/pci.h>
}

namespace zentra::platform {
namespace {

std::optional<std::uint64_t> ParseNumber(const std::optional<std::string>& text, int base) {
    if (!text) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const auto [next, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc() || next != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// libpci reports through callbacks; a name lookup has nothing worth telling the user, and the
// library's defaults would end the process on an error.
void IgnorePciMessage(char*, ...) {}

// The error callback must not return: libpci calls it for a damaged id database and does not
// expect it back (the code after the call is not meant to run). Loading the database is the only
// place where the library reports errors to a handle of ours, so that load runs under this jump
// target; a damaged database keeps the entries read before the damage and the lookups give the
// rest by number. (The attribute in its GNU spelling: libpci's callback type carries it.)
thread_local std::jmp_buf* t_loadErrorExit = nullptr;

__attribute__((noreturn)) void LeavePciLoad(char*, ...) {
    if (t_loadErrorExit == nullptr) {
        std::abort();  // not reachable: libpci reports errors to our handles only while loading
    }
    std::longjmp(*t_loadErrorExit, 1);
}

void LoadPciNames(pci_access* access) {
    std::jmp_buf exit;
    t_loadErrorExit = &exit;
    if (setjmp(exit) == 0) {
        pci_load_name_list(access);
    }
    t_loadErrorExit = nullptr;
}

struct PciAccessDeleter {
    void operator()(pci_access* access) const { pci_cleanup(access); }
};

// One libpci handle per database path, used for name lookups only (no bus access method is ever
// initialised: the ids come from sysfs under the caller's root). The database is loaded here, once;
// libpci then never loads it again for this handle.
pci_access* NameAccess(const std::string& idsPath) {
    static std::map<std::string, std::unique_ptr<pci_access, PciAccessDeleter>> handles;
    const auto [it, inserted] = handles.try_emplace(idsPath);
    if (inserted) {
        it->second.reset(pci_alloc());
        pci_access* access = it->second.get();
        access->warning = IgnorePciMessage;
        access->error = LeavePciLoad;
        access->debug = IgnorePciMessage;
        if (!idsPath.empty()) {
            // libpci keeps the pointer; the map's key lives as long as the handle.
            pci_set_name_list_path(access, const_cast<char*>(it->first.c_str()), 0);
        }
        LoadPciNames(access);
    }
    return it->second.get();
}

}  // namespace

std::optional<std::vector<PciDisplayDevice>> ReadPciDisplayDevices(const std::string& root) {
    const std::string devicesDir = UnderRoot(root, "/sys/bus/pci/devices");
    const std::optional<std::vector<std::string>> entries = ListDirectory(devicesDir);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<PciDisplayDevice> devices;
    // Entry names are "domain:bus:device.function" with fixed-width hexadecimal fields, so their
    // sorted order is the bus order.
    for (const std::string& entry : *entries) {
        const std::string dir = devicesDir + "/" + entry;
        const std::optional<std::uint64_t> pciClass = ParseNumber(ReadValueFile(dir + "/class"), 16);
        if (!pciClass || (*pciClass >> 16) != 0x03) {
            continue;
        }
        const std::optional<std::uint64_t> vendor = ParseNumber(ReadValueFile(dir + "/vendor"), 16);
        const std::optional<std::uint64_t> device = ParseNumber(ReadValueFile(dir + "/device"), 16);
        if (!vendor || !device || *vendor > 0xFFFF || *device > 0xFFFF) {
            continue;
        }
        PciDisplayDevice display;
        display.address = entry;
        display.vendorId = static_cast<unsigned>(*vendor);
        display.deviceId = static_cast<unsigned>(*device);
        if (std::optional<std::string> target = ReadLinkTarget(dir + "/driver")) {
            const std::size_t slash = target->find_last_of('/');
            std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
            if (!name.empty() && name != "." && name != "..") {
                display.driverVersion = ReadValueFile(UnderRoot(root, "/sys/module/" + name + "/version"));
                display.driverName = ToValidUtf8(name);
            }
        }
        display.vramBytes = ParseNumber(ReadValueFile(dir + "/mem_info_vram_total"), 10);
        devices.push_back(std::move(display));
    }
    return devices;
}

std::string LookupPciDeviceName(unsigned vendorId, unsigned deviceId, const std::string& idsPath) {
    char buffer[1024];
    // The udev hardware database is left out so that the names always come from pci.ids.
    const char* name = pci_lookup_name(NameAccess(idsPath), buffer, sizeof buffer,
                                       PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_HWDB,
                                       vendorId, deviceId);
    return ToValidUtf8(name != nullptr ? name : "");
}

}  // namespace zentra::platform
