// Naming of Windows versions from version records.
#include "check/WindowsVersion.h"

#include <gtest/gtest.h>

#include <vector>

namespace zentra::check {
namespace {

// The base for the rows below: an NT-family workstation on a 32-bit Intel processor. Fields not
// set here keep the record's defaults, so a row names only what makes it different; the NT 4 rows
// without the extended record, for instance, have to switch extendedRecord off themselves.
WindowsVersionRecord Nt(unsigned major, unsigned minor, std::uint32_t build, const char* servicePack = "") {
    WindowsVersionRecord r;
    r.platformId = 2;
    r.major = major;
    r.minor = minor;
    r.build = build;
    r.servicePack = servicePack;
    r.productType = 1;
    r.processorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    return r;
}

struct Case {
    const char* what;
    // Most rows reach this through With, which starts from an Nt record; the plain ones use Nt
    // directly.
    WindowsVersionRecord record;
    // Depends on more than major and minor: 5.2 alone can become Server 2003, its R2, Storage
    // Server, Home Server or XP x64, according to the product type, serverR2, the suite mask and
    // the processor.
    const char* name;
    // Compared character for character, spaces included. The NT-family layout is the edition and a
    // space, the service pack, " - Build ", the number, a space and perhaps the word size. An
    // empty service pack therefore leaves two spaces before the hyphen, and a missing word size
    // leaves a space at the end.
    const char* detail;
};

// Takes the record by value, so the change is made to a copy and the result can stand directly in
// the table's initializer list.
template <typename Change>
WindowsVersionRecord With(WindowsVersionRecord r, Change change) {
    change(r);
    return r;
}

TEST(WindowsVersionText, NamesAndDetails) {
    // Sets only the processor. On 6.x and 10 this turns the closing "32-bit" into "64-bit"; on 5.2
    // it changes the name or the edition instead, and no word size is printed.
    const auto x64 = [](WindowsVersionRecord& r) { r.processorArchitecture = PROCESSOR_ARCHITECTURE_AMD64; };
    // Sets only the product type, yet that is enough to change the name: 6.1 is Windows 7 for a
    // workstation and Windows Server 2008 R2 for a server.
    const auto server = [](WindowsVersionRecord& r) { r.productType = 3; };
    // Only the low 16 bits of the build are printed, so 0x10000 + 19045 reads "Build 19045". An
    // unknown minor version such as 6.5 or 10.1 gives the name "Unknown Windows" but still gets
    // its edition, build and word size. A product number without an edition of its own, such as
    // 0x65432, reads "Other Edition".
    const std::vector<Case> cases = {
        {"7 SP1 x64 Professional",
         With(Nt(6, 1, 7601, "Service Pack 1"),
              [&](auto& r) { x64(r); r.productInfoType = 48; }),
         "Microsoft Windows 7", "Professional Service Pack 1 - Build 7601 64-bit"},
        {"7 without service pack: two spaces before the hyphen",
         With(Nt(6, 1, 7600), [&](auto& r) { x64(r); r.productInfoType = 48; }), "Microsoft Windows 7",
         "Professional  - Build 7600 64-bit"},
        {"Vista Home Premium 32-bit", With(Nt(6, 0, 6002, "Service Pack 2"), [](auto& r) { r.productInfoType = 3; }),
         "Microsoft Windows Vista", "Home Premium Edition Service Pack 2 - Build 6002 32-bit"},
        {"Server 2008 Datacenter core", With(Nt(6, 0, 6001), [&](auto& r) { server(r); x64(r); r.productInfoType = 12; }),
         "Windows Server 2008", "Datacenter Edition -core installation-  - Build 6001 64-bit"},
        {"8 workstation, unknown product number",
         With(Nt(6, 2, 9200), [&](auto& r) { x64(r); r.productInfoType = 0x65432; }), "Microsoft Windows 8",
         "Other Edition  - Build 9200 64-bit"},
        {"Server 2012", With(Nt(6, 2, 9200), [&](auto& r) { server(r); x64(r); r.productInfoType = 7; }),
         "Windows Server 2012", "Standard Edition  - Build 9200 64-bit"},
        {"8.1 Core", With(Nt(6, 3, 9600), [&](auto& r) { x64(r); r.productInfoType = 101; }), "Microsoft Windows 8.1",
         "Core Edition  - Build 9600 64-bit"},
        {"Server 2012 R2", With(Nt(6, 3, 9600), [&](auto& r) { server(r); x64(r); r.productInfoType = 8; }),
         "Windows Server 2012 R2", "Datacenter Edition  - Build 9600 64-bit"},
        {"6.4 workstation", With(Nt(6, 4, 9841), [&](auto& r) { x64(r); r.productInfoType = 48; }),
         "Microsoft Windows 10?", "Professional  - Build 9841 64-bit"},
        {"6.4 server", With(Nt(6, 4, 9841), [&](auto& r) { server(r); r.productInfoType = 7; }),
         "Windows Server 2012 R2?", "Standard Edition  - Build 9841 32-bit"},
        {"6.5: unknown minor keeps the name", With(Nt(6, 5, 10000), [&](auto& r) { x64(r); r.productInfoType = 1; }),
         "Unknown Windows", "Ultimate Edition  - Build 10000 64-bit"},
        {"10 workstation, build above 16 bits",
         With(Nt(10, 0, 0x10000 + 19045), [&](auto& r) { x64(r); r.productInfoType = 48; }), "Microsoft Windows 10",
         "Professional  - Build 19045 64-bit"},
        {"10 server", With(Nt(10, 0, 17763), [&](auto& r) { server(r); x64(r); r.productInfoType = 7; }),
         "Windows Server 2012 R2?", "Standard Edition  - Build 17763 64-bit"},
        {"10.1: unknown minor", With(Nt(10, 1, 1), [&](auto& r) { x64(r); r.productInfoType = 4; }),
         "Unknown Windows", "Enterprise Edition  - Build 1 64-bit"},
        {"10 on ARM: no word size", With(Nt(10, 0, 22000), [](auto& r) {
             // A processor that is neither Intel nor AMD64 adds nothing after the build, so the
             // detail ends in a space.
             r.processorArchitecture = 12;
             r.productInfoType = 48;
         }),
         "Microsoft Windows 10", "Professional  - Build 22000 "},
        {"7 on Itanium: no word size", With(Nt(6, 1, 7601, "Service Pack 1"), [&](auto& r) {
             server(r);
             r.processorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
             // Here the edition text names the processor family itself, while the word size stays
             // out.
             r.productInfoType = 15;
         }),
         "Windows Server 2008 R2", "Enterprise Edition for Itanium-based Systems Service Pack 1 - Build 7601 "},
        {"6.x without the product query: no edition word", With(Nt(6, 1, 7601, "Service Pack 1"), x64),
         "Microsoft Windows 7", "Service Pack 1 - Build 7601 64-bit"},
        {"XP Professional 32-bit: no word size", Nt(5, 1, 2600, "Service Pack 3"), "Microsoft Windows XP",
         "Professional Service Pack 3 - Build 2600 "},
        {"XP Home", With(Nt(5, 1, 2600, "Service Pack 2"), [](auto& r) { r.suiteMask = VER_SUITE_PERSONAL; }),
         "Microsoft Windows XP", "Home Edition Service Pack 2 - Build 2600 "},
        {"2000 Professional", Nt(5, 0, 2195, "Service Pack 4"), "Microsoft Windows 2000",
         "Professional Service Pack 4 - Build 2195 "},
        {"2000 DataCenter", With(Nt(5, 0, 2195), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE; }),
         "Microsoft Windows 2000", "DataCenter Server  - Build 2195 "},
        {"2000 Advanced Server", With(Nt(5, 0, 2195), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_ENTERPRISE; }),
         "Microsoft Windows 2000", "Advanced Server  - Build 2195 "},
        {"2000 Server", With(Nt(5, 0, 2195), server), "Microsoft Windows 2000", "Server  - Build 2195 "},
        {"2003 R2 Enterprise", With(Nt(5, 2, 3790, "Service Pack 2"), [&](auto& r) {
             server(r);
             // R2 goes before the storage bit set on the next line: the name is Server 2003 R2,
             // and the enterprise bit still picks the edition. In the row after this one the
             // storage bit alone gives Storage Server.
             r.serverR2 = true;
             r.suiteMask = VER_SUITE_ENTERPRISE | VER_SUITE_STORAGE_SERVER;
         }),
         "Windows Server 2003 R2", "Enterprise Edition Service Pack 2 - Build 3790 "},
        {"Storage Server 2003", With(Nt(5, 2, 3790), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_STORAGE_SERVER; }),
         "Windows Storage Server 2003", "Standard Edition  - Build 3790 "},
        {"Home Server", With(Nt(5, 2, 3790), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_WH_SERVER; }),
         "Windows Home Server", "Standard Edition  - Build 3790 "},
        {"XP Professional x64 Edition", With(Nt(5, 2, 3790, "Service Pack 2"), x64),
         "Windows XP Professional x64 Edition", "Service Pack 2 - Build 3790 "},
        {"2003 Datacenter x64", With(Nt(5, 2, 3790), [&](auto& r) { server(r); x64(r); r.suiteMask = VER_SUITE_DATACENTER; }),
         "Windows Server 2003", "Datacenter x64 Edition  - Build 3790 "},
        {"2003 Enterprise x64", With(Nt(5, 2, 3790), [&](auto& r) { server(r); x64(r); r.suiteMask = VER_SUITE_ENTERPRISE; }),
         "Windows Server 2003", "Enterprise x64 Edition  - Build 3790 "},
        {"2003 Standard x64", With(Nt(5, 2, 3790), [&](auto& r) { server(r); x64(r); }), "Windows Server 2003",
         "Standard x64 Edition  - Build 3790 "},
        {"2003 Datacenter Itanium", With(Nt(5, 2, 3790), [&](auto& r) {
             server(r);
             r.processorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
             // The same suite bit reads "Datacenter x64 Edition" on AMD64; on Itanium the wording
             // changes as well, not just the processor's name.
             r.suiteMask = VER_SUITE_DATACENTER;
         }),
         "Windows Server 2003", "Datacenter Edition for Itanium-based Systems  - Build 3790 "},
        {"2003 Enterprise Itanium", With(Nt(5, 2, 3790), [&](auto& r) {
             server(r);
             r.processorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
             r.suiteMask = VER_SUITE_ENTERPRISE;
         }),
         "Windows Server 2003", "Enterprise Edition for Itanium-based Systems  - Build 3790 "},
        {"2003 Itanium without suite: no edition", With(Nt(5, 2, 3790), [&](auto& r) {
             server(r);
             // Neither the datacenter nor the enterprise bit is set. Intel and AMD64 servers fall
             // back to a Standard edition in that case, but Itanium gets none, so the detail
             // starts with the space before the hyphen.
             r.processorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
         }),
         "Windows Server 2003", " - Build 3790 "},
        {"2003 Compute Cluster", With(Nt(5, 2, 3790), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_COMPUTE_SERVER | VER_SUITE_DATACENTER; }),
         "Windows Server 2003", "Compute Cluster Edition  - Build 3790 "},
        {"2003 Web", With(Nt(5, 2, 3790), [&](auto& r) { server(r); r.suiteMask = VER_SUITE_BLADE; }),
         "Windows Server 2003", "Web Edition  - Build 3790 "},
        {"NT 4 with the extended record", Nt(4, 0, 1381, "Service Pack 6"), "Microsoft Windows NT",
         "version 4.0 Service Pack 6 - Build 1381 "},
        {"NT 4, basic record, registry LanmanNT", With(Nt(4, 0, 1381, "Service Pack 5"), [](auto& r) {
             // Without the extended record the edition comes from the registry's product type:
             // LanmanNT gives Server, WinNT gives Professional and ServerNT gives Advanced Server.
             // With the extended record, as in the row above, no edition word precedes "version
             // 4.0".
             r.extendedRecord = false;
             // The odd casing is deliberate test input: together with the upper-case values in the
             // next rows it shows that the comparison ignores case.
             r.registryProductType = "lanmanNT";
         }),
         "Microsoft Windows NT", "Server version 4.0 Service Pack 5 - Build 1381 "},
        {"NT 4, basic record, registry WinNT", With(Nt(4, 0, 1381), [](auto& r) {
             r.extendedRecord = false;
             r.registryProductType = "WINNT";
         }),
         "Microsoft Windows NT", "Professional version 4.0  - Build 1381 "},
        {"NT 4, basic record, registry ServerNT", With(Nt(4, 0, 1381), [](auto& r) {
             r.extendedRecord = false;
             // When this string is left unset, as in the next row, the detail begins at "version
             // 4.0". The 95-family rows that follow use platform 1 and print no build at all:
             // their detail comes from the letter in the service pack text, where B or C gives
             // "OSR2 " on 95 and A gives "SE " on 98.
             r.registryProductType = "SERVERNT";
         }),
         "Microsoft Windows NT", "Advanced Server version 4.0  - Build 1381 "},
        {"NT 4, basic record, registry unreadable", With(Nt(4, 0, 1381), [](auto& r) { r.extendedRecord = false; }),
         "Microsoft Windows NT", "version 4.0  - Build 1381 "},
        {"95 OSR2", With(Nt(4, 0, 0x040003B6, " B"), [](auto& r) { r.platformId = 1; }), "Microsoft Windows 95", "OSR2 "},
        {"95 OSR2.5", With(Nt(4, 0, 1212, " C"), [](auto& r) { r.platformId = 1; }), "Microsoft Windows 95", "OSR2 "},
        {"95 first release", With(Nt(4, 0, 950), [](auto& r) { r.platformId = 1; }), "Microsoft Windows 95", ""},
        {"98 SE", With(Nt(4, 10, 2222, " A "), [](auto& r) { r.platformId = 1; }), "Microsoft Windows 98", "SE "},
        {"98", With(Nt(4, 10, 1998, " "), [](auto& r) { r.platformId = 1; }), "Microsoft Windows 98", ""},
        {"Me", With(Nt(4, 90, 3000, " "), [](auto& r) { r.platformId = 1; }), "Microsoft Windows Me", ""},
        {"95 family, unknown minor", With(Nt(4, 50, 1), [](auto& r) { r.platformId = 1; }), "Unknown Windows", ""},
        {"unknown platform on 6.x: only the word size", With(Nt(6, 1, 7601), [&](auto& r) { r.platformId = 3; x64(r); }),
         "Unknown Windows", "64-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both strings start with leftover text so that a call which appends to them or leaves
        // them alone fails, above all in the rows that expect an empty detail.
        std::string name = "stale";
        std::string detail = "stale";
        // True means that a record was given, not that it was recognised: the "Unknown Windows"
        // rows return true as well.
        EXPECT_TRUE(GetWindowsVersionText(c.record, name, detail));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST(WindowsVersionText, NoRecordGivesUnknownWindows) {
    std::string name = "stale";
    std::string detail = "stale";
    // The one case that returns false. Both outputs must still be overwritten, so a caller that
    // ignores the result shows no old text.
    EXPECT_FALSE(GetWindowsVersionText(std::nullopt, name, detail));
    EXPECT_EQ(name, "Unknown Windows");
    EXPECT_EQ(detail, "");
}

}  // namespace
}  // namespace zentra::check
