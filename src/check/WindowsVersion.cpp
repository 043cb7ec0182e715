/*
 * Builds a Windows name and a detail string from one version record. GetWindowsVersionText first
 * sets a fallback name and clears the detail, then lets the platform number select the NT or the
 * Windows 95 family function. Those replace the name only for versions they recognise and append
 * to the detail, so the fallback must be in place before they run. The detail grows from left to
 * right, with the word size last, and the pieces before it bring their own trailing space.
 */
#include "check/WindowsVersion.h"

#include <strings.h>

namespace zentra::check {
namespace {

constexpr unsigned kPlatformWin32Windows = 1;
constexpr unsigned kPlatformWin32Nt = 2;
constexpr unsigned kWorkstation = 1;

struct EditionName {
    std::uint32_t productType;
    const char* text;
};

// Editions of 6.x and 10.x by product-information number.
constexpr EditionName kEditions[] = {
    {1, "Ultimate Edition "},
    {2, "Home Basic Edition "},
    {3, "Home Premium Edition "},
    {4, "Enterprise Edition "},
    {6, "Business Edition "},
    {7, "Standard Edition "},
    {8, "Datacenter Edition "},
    {9, "Small Business Server "},
    {10, "Enterprise Edition "},
    {11, "Starter Edition "},
    {12, "Datacenter Edition -core installation- "},
    {13, "Standard Edition -core installation- "},
    {14, "Enterprise Edition -core installation- "},
    {15, "Enterprise Edition for Itanium-based Systems "},
    {17, "Web Server Edition "},
    {18, "Cluster Server Edition "},
    {25, "Small Business Server Premium Edition "},
    {48, "Professional "},
    {101, "Core Edition "},
};

// Never returns null: a number that is not in the table, such as 5, gives "Other Edition ". The
// trailing space separates the edition from what is appended next.
const char* EditionText(std::uint32_t productType) {
    for (const EditionName& edition : kEditions) {
        if (edition.productType == productType) {
            return edition.text;
        }
    }
    return "Other Edition ";
}

// Names of 6.x by minor: workstation, server.
struct VersionName {
    unsigned minor;
    const char* workstation;
    const char* server;
};
// A minor number without a row here leaves the name as the caller set it.
constexpr VersionName kVersion6Names[] = {
    {0, "Microsoft Windows Vista", "Windows Server 2008"},
    {1, "Microsoft Windows 7", "Windows Server 2008 R2"},
    {2, "Microsoft Windows 8", "Windows Server 2012"},
    {3, "Microsoft Windows 8.1", "Windows Server 2012 R2"},
    {4, "Microsoft Windows 10?", "Windows Server 2012 R2?"},
};

bool Has(std::uint32_t mask, std::uint32_t bit) { return (mask & bit) != 0; }

void NameWindows2003Family(const WindowsVersionRecord& v, std::string& name, std::string& detail) {
    const bool workstation = v.productType == kWorkstation;
    const unsigned arch = v.processorArchitecture;
    // The first match wins, so the order matters: a record with serverR2 set and the storage
    // server bit is named "Windows Server 2003 R2". The x64 workstation name is reached only when
    // none of the three server marks is present.
    if (v.serverR2) {
        name = "Windows Server 2003 R2";
    } else if (Has(v.suiteMask, VER_SUITE_STORAGE_SERVER)) {
        name = "Windows Storage Server 2003";
    } else if (Has(v.suiteMask, VER_SUITE_WH_SERVER)) {
        name = "Windows Home Server";
    } else if (workstation && arch == PROCESSOR_ARCHITECTURE_AMD64) {
        name = "Windows XP Professional x64 Edition";
    } else {
        name = "Windows Server 2003";
    }
    // Workstations get no edition text, because the suite bits below are read as server editions.
    if (workstation) {
        return;
    }
    if (arch == PROCESSOR_ARCHITECTURE_IA64) {
        // Several suite bits can be set at once, so Datacenter is tested before Enterprise: a mask
        // of 0x82 holds both and gives Datacenter. With neither bit this branch adds nothing,
        // whereas the other two architectures' branches fall back to a Standard edition.
        if (Has(v.suiteMask, VER_SUITE_DATACENTER)) {
            detail += "Datacenter Edition for Itanium-based Systems ";
        } else if (Has(v.suiteMask, VER_SUITE_ENTERPRISE)) {
            detail += "Enterprise Edition for Itanium-based Systems ";
        }
    } else if (arch == PROCESSOR_ARCHITECTURE_AMD64) {
        if (Has(v.suiteMask, VER_SUITE_DATACENTER)) {
            detail += "Datacenter x64 Edition ";
        } else if (Has(v.suiteMask, VER_SUITE_ENTERPRISE)) {
            detail += "Enterprise x64 Edition ";
        } else {
            detail += "Standard x64 Edition ";
        }
    } else {
        // Tested in order of precedence as well: a mask of 0x4002 gives the Compute Cluster
        // edition although the Enterprise bit is also set.
        if (Has(v.suiteMask, VER_SUITE_COMPUTE_SERVER)) {
            detail += "Compute Cluster Edition ";
        } else if (Has(v.suiteMask, VER_SUITE_DATACENTER)) {
            detail += "Datacenter Edition ";
        } else if (Has(v.suiteMask, VER_SUITE_ENTERPRISE)) {
            detail += "Enterprise Edition ";
        } else if (Has(v.suiteMask, VER_SUITE_BLADE)) {
            detail += "Web Edition ";
        } else {
            detail += "Standard Edition ";
        }
    }
}

void NameNtFamily(const WindowsVersionRecord& v, std::string& name, std::string& detail) {
    const bool workstation = v.productType == kWorkstation;
    // Set ahead of the extended-record test so that the name holds on both paths; the branches
    // below that change it need major 5 or higher.
    if (v.major <= 4) {
        name = "Microsoft Windows NT";
    }
    // Decides where the edition comes from: the suite mask, product type and product information
    // with an extended record, the registry text without one. The registry text is ignored when
    // the record is extended, even if it is present.
    if (v.extendedRecord) {
        if (v.major == 5 && v.minor == 0) {
            name = "Microsoft Windows 2000";
            if (workstation) {
                detail += "Professional ";
            } else if (Has(v.suiteMask, VER_SUITE_DATACENTER)) {
                detail += "DataCenter Server ";
            } else if (Has(v.suiteMask, VER_SUITE_ENTERPRISE)) {
                detail += "Advanced Server ";
            } else {
                detail += "Server ";
            }
        } else if (v.major == 5 && v.minor == 1) {
            name = "Microsoft Windows XP";
            detail += Has(v.suiteMask, VER_SUITE_PERSONAL) ? "Home Edition " : "Professional ";
        } else if (v.major == 5 && v.minor == 2) {
            NameWindows2003Family(v, name, detail);
        } else if (v.major == 10) {
            // Only minor 0 has a name. Another minor keeps the fallback name but still gets its
            // edition below.
            if (v.minor == 0) {
                name = workstation ? "Microsoft Windows 10" : "Windows Server 2012 R2?";
            }
            if (v.productInfoType) {
                detail += EditionText(*v.productInfoType);
            }
        } else if (v.major == 6) {
            for (const VersionName& known : kVersion6Names) {
                if (known.minor == v.minor) {
                    name = workstation ? known.workstation : known.server;
                }
            }
            // Without a product-information answer no edition is added, which differs from an
            // unlisted number, for which "Other Edition " appears.
            if (v.productInfoType) {
                detail += EditionText(*v.productInfoType);
            }
        }
    } else if (v.registryProductType) {
        const char* type = v.registryProductType->c_str();
        // Compared without regard to case; a value other than these three adds no edition.
        if (strcasecmp(type, "WINNT") == 0) {
            detail += "Professional ";
        } else if (strcasecmp(type, "LANMANNT") == 0) {
            detail += "Server ";
        } else if (strcasecmp(type, "SERVERNT") == 0) {
            detail += "Advanced Server ";
        }
    }
    // The high 16 bits are masked off: 73137 (65536 + 7601) is printed as 7601.
    const std::string build = std::to_string(v.build & 0xFFFF);
    // The NT name carries no number, so versions up to 4 spell it out in the detail: "version 4.0
    // Service Pack 6 - Build 1381 ".
    if (v.major > 4) {
        detail += v.servicePack + " - Build " + build + " ";
    } else {
        detail += "version " + std::to_string(v.major) + "." + std::to_string(v.minor) + " " + v.servicePack +
                  " - Build " + build + " ";
    }
}

void Name95Family(const WindowsVersionRecord& v, std::string& name, std::string& detail) {
    if (v.major != 4) {
        return;
    }
    // The release letter is the second character of the service pack text, so " A" with minor 10
    // adds "SE ". A text shorter than two characters gives '\0', which matches no release.
    const char release = v.servicePack.size() > 1 ? v.servicePack[1] : '\0';
    if (v.minor == 0) {
        name = "Microsoft Windows 95";
        if (release == 'C' || release == 'B') {
            detail += "OSR2 ";
        }
    } else if (v.minor == 10) {
        name = "Microsoft Windows 98";
        if (release == 'A') {
            detail += "SE ";
        }
    } else if (v.minor == 90) {
        name = "Microsoft Windows Me";
    }
}

}  // namespace

bool GetWindowsVersionText(const std::optional<WindowsVersionRecord>& record, std::string& name,
                           std::string& detail) {
    name = "Unknown Windows";
    detail.clear();
    if (!record) {
        return false;
    }
    const WindowsVersionRecord& v = *record;
    if (v.platformId == kPlatformWin32Nt) {
        NameNtFamily(v, name, detail);
    } else if (v.platformId == kPlatformWin32Windows) {
        Name95Family(v, name, detail);
    }
    // Added last, to close the detail: product number 1 on x64 gives "Ultimate Edition Service
    // Pack 1 - Build 7601 64-bit". Other architectures and versions below 6 get no word size.
    if (v.major >= 6) {
        if (v.processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64) {
            detail += "64-bit";
        } else if (v.processorArchitecture == PROCESSOR_ARCHITECTURE_INTEL) {
            detail += "32-bit";
        }
    }
    // True means that a record was present, not that it was recognised: an unknown platform number
    // also returns true, with the name still "Unknown Windows".
    return true;
}

}  // namespace zentra::check
