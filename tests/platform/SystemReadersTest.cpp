// The text parsers behind the system-fact readers: UTF-8 repair, os-release, cpuinfo, cpu lists,
// meminfo and limits; the PCI id database lookup when the database is damaged; the readers of
// os-release, DMI and PCI files on fixture trees with bytes that are not UTF-8 and very long lines.
#include "platform/DmiInfo.h"
#include "platform/EglOffscreenContext.h"
#include "platform/MemoryInfo.h"
#include "platform/OsRelease.h"
#include "platform/PciDisplayDevices.h"
#include "platform/ProcessorInfo.h"
#include "platform/SystemFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentra::platform {
namespace {

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(SystemFiles, SplitLines) {
    using Lines = std::vector<std::string_view>;
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {"\n", {""}},
        {"crlf\r\nline\r\n", {"crlf\r", "line\r"}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(SplitLines(input), expected) << input;
    }
}

TEST(SystemFiles, ToValidUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain ASCII", "plain ASCII"},
        {"日本語 ÄÖ 😀", "日本語 ÄÖ 😀"},
        {"a\xff" "b", "a" + kR + "b"},                     // byte never used in UTF-8
        {"\x80\xbf", kR + kR},                             // stray continuation bytes
        {"\xc0\xaf", kR + kR},                             // overlong '/'
        {"\xe0\x80\xaf", kR + kR + kR},                    // overlong three-byte form
        {"\xed\xa0\x80", kR + kR + kR},                    // UTF-16 surrogate
        {"\xf4\x90\x80\x80", kR + kR + kR + kR},           // above U+10FFFF
        {"ab\xe3\x81", "ab" + kR},                         // sequence cut off at the end
        {"\xe3\x81" "x", kR + "x"},                        // cut off before an ASCII byte
        {"\xf0\x9f\x98", kR},                              // cut-off four-byte form
        {"\xe6\x97", kR},                                  // cut-off three-byte form alone
        {"\x80", kR},                                      // a lone continuation byte
        {"Bad\xfe\xff driver \x80 text", "Bad" + kR + kR + " driver " + kR + " text"},  // a driver's
        {"", ""},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ToValidUtf8(input), expected) << input;
    }
}

// What may stand in text output: a hostile driver string keeps to its row and leaves the terminal
// alone; printable text, Japanese included, is untouched.
TEST(SystemFiles, ToDisplayText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NVIDIA GeForce RTX 4090/PCIe/SSE2", "NVIDIA GeForce RTX 4090/PCIe/SSE2"},
        {"日本語 ÄÖ 😀 ~", "日本語 ÄÖ 😀 ~"},
        {"4.6 Line1\nINJECTED:        | forged\r\n", "4.6 Line1" + kR + "INJECTED:        | forged" + kR + kR},
        {"\x1b]0;title\x07\x1b[31mred", kR + "]0;title" + kR + kR + "[31mred"},  // OSC title, SGR colour
        {"tab\there", "tab" + kR + "here"},
        {std::string("nul\0inside", 10), "nul" + kR + "inside"},
        {"del\x7f", "del" + kR},
        {"\xc2\x9b" "31m C1 CSI, \xc2\x9d OSC, \xc2\x85 NEL", kR + "31m C1 CSI, " + kR + " OSC, " + kR + " NEL"},
        {"\xc2\xa0no-break space and \xc2\xa9 stay", "\xc2\xa0no-break space and \xc2\xa9 stay"},
        {"broken \xff and \x1b", "broken " + kR + " and " + kR},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ToDisplayText(input), expected) << input;
    }
}

TEST(SystemFiles, UnderRootAndStripping) {
    EXPECT_EQ(UnderRoot("/", "/proc/meminfo"), "/proc/meminfo");
    EXPECT_EQ(UnderRoot("/tmp/tree/", "/proc/meminfo"), "/tmp/tree/proc/meminfo");
    EXPECT_EQ(UnderRoot("/tmp/tree", "/proc/meminfo"), "/tmp/tree/proc/meminfo");
    EXPECT_EQ(StripTrailingNewlines("value\r\n\n"), "value");
    EXPECT_EQ(StripTrailingNewlines("two\nlines\n"), "two\nlines");
    EXPECT_EQ(ReadSystemFile("/nonexistent/file"), std::nullopt);
    EXPECT_EQ(ReadSystemFile("/"), std::nullopt);  // a directory reads as an error
}

TEST(OsRelease, Parsing) {
    struct Case {
        const char* text;
        const char* key;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\n", "NAME", "Fedora"},
        {"NAME='single \"quoted\" $x'\n", "NAME", "single \"quoted\" $x"},
        {"NAME=\"esc \\\"q\\\" \\\\ \\` \\$ \\n kept\"\n", "NAME", "esc \"q\" \\ ` $ \\n kept"},
        {"NAME=unquoted\\ with\\ escapes\n", "NAME", "unquoted with escapes"},
        {"NAME=\"joined\"'parts'plain\n", "NAME", "joinedpartsplain"},
        {"NAME=trailing   \n", "NAME", "trailing"},
        {"NAME=\"kept trailing  \"\n", "NAME", "kept trailing  "},
        {"NAME=\"crlf\"\r\n", "NAME", "crlf"},
        {"NAME=\"unterminated\n", "NAME", "unterminated"},
        {"NAME=\n", "NAME", ""},
        {"  NAME=\"indented\"\n", "NAME", "indented"},
        {"# NAME=comment\n", "NAME", std::nullopt},
        {"NAME = spaced\n", "NAME", std::nullopt},
        {"=value\nNAME-X=1\n", "NAME-X", std::nullopt},
        {"NAME=first\nNAME=second\n", "NAME", "second"},
        {"ID=x\nNAME=last line without newline", "NAME", "last line without newline"},
        {"NAME=\"bad \xff byte\"\n", "NAME", "bad " + kR + " byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OsReleaseFields fields = ParseOsRelease(c.text);
        const auto it = fields.find(c.key);
        if (c.expected) {
            ASSERT_NE(it, fields.end());
            EXPECT_EQ(it->second, *c.expected);
        } else {
            EXPECT_EQ(it, fields.end());
        }
    }
}

TEST(ProcessorInfo, RatedClockOfTheModelName) {
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 3200},
        {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", 2400},
        {"Intel(R) Core(TM) i5-4210U CPU @ 1.70GHz ", 1700},
        {"Intel(R) Pentium(R) 4 CPU @ 3.066GHz", 3066},
        {"Intel(R) Core(TM)2 CPU @ 800MHz", 800},
        {"Some CPU @ 4 GHz", 4000},
        {"AMD Ryzen 7 5800X 8-Core Processor", std::nullopt},
        {"Intel(R) Xeon(R) Processor", std::nullopt},
        {"CPU @ GHz", std::nullopt},
        {"CPU @ 3.2", std::nullopt},
        {"CPU @ 0.00GHz", std::nullopt},
        {"CPU @ 99999999999GHz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, mhz] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ClockFromModelName(name), mhz);
    }
}

TEST(ProcessorInfo, CpuInfoVariants) {
    struct Case {
        const char* what;
        const char* text;
        std::optional<std::string> name;
        std::optional<int> mhz;
    };
    const std::vector<Case> cases = {
        {"x86", "processor\t: 0\nmodel name\t: AMD EPYC 7763 64-Core Processor\ncpu MHz\t\t: 2445.406\n",
         "AMD EPYC 7763 64-Core Processor", 2445},
        {"leading spaces of the name stay", "model name\t:    Intel(R) Xeon(R)\n", "   Intel(R) Xeon(R)", std::nullopt},
        {"first processor only", "model name\t: first\ncpu MHz\t: 100.9\n\nmodel name\t: second\ncpu MHz\t: 200\n",
         "first", 100},
        {"32-bit ARM, old kernel", "Processor\t: ARMv7 Processor rev 10 (v7l)\nHardware\t: Freescale i.MX6\n",
         "ARMv7 Processor rev 10 (v7l)", std::nullopt},
        {"32-bit ARM board", "processor\t: 0\nmodel name\t: ARMv7 Processor rev 3 (v7l)\nHardware\t: BCM2835\n",
         "ARMv7 Processor rev 3 (v7l)", std::nullopt},
        {"ARM SoC name only", "processor\t: 0\nHardware\t: BCM2835\n", "BCM2835", std::nullopt},
        {"64-bit ARM", "processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xd0b\n", "CPU implementer 0x41 part 0xd0b",
         std::nullopt},
        {"POWER", "processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\nclock\t\t: 2200.000000MHz\n",
         "POWER9 (architected), altivec supported", std::nullopt},
        {"RISC-V", "processor\t: 0\nisa\t\t: rv64imafdc\nuarch\t\t: sifive,u74-mc\n", "sifive,u74-mc", std::nullopt},
        {"empty model name falls through", "model name\t:   \nHardware\t: SoC\n", "SoC", std::nullopt},
        {"garbage clock", "model name\t: X\ncpu MHz\t\t: fast\n", "X", std::nullopt},
        {"nothing", "", std::nullopt, std::nullopt},
        {"no colons", "just some text\nwithout fields\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessorInfo info = ParseCpuInfo(c.text);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.megahertz, c.mhz);
    }
}

TEST(ProcessorInfo, CpuLists) {
    const std::vector<std::pair<const char*, unsigned>> cases = {
        {"0", 1}, {"0-1", 2}, {"0-3,6,8-9", 7}, {"0-127\n", 128}, {"", 0}, {"x", 0}, {"3-1", 0}, {"0-", 0}, {"0,,1", 0},
    };
    for (const auto& [list, count] : cases) {
        EXPECT_EQ(CountCpuList(list), count) << list;
    }
}

TEST(MemoryInfo, MemInfoStatusAndLimits) {
    struct Case {
        const char* what;
        const char* text;
        std::optional<std::uint64_t> total, available, vmSize, addressSpace;
    };
    const std::uint64_t k = 1024;
    const std::vector<Case> cases = {
        {"current kernel", "MemTotal:       16318412 kB\nMemFree:  1 kB\nMemAvailable:   12000000 kB\n",
         16318412 * k, 12000000 * k, std::nullopt, std::nullopt},
        {"before 3.14", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 3 kB\n", 1000 * k, 123 * k,
         std::nullopt, std::nullopt},
        {"before 3.14, cache missing", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\n", 1000 * k,
         std::nullopt, std::nullopt, std::nullopt},
        {"status", "Name:\tzentra\nVmPeak:\t  300 kB\nVmSize:\t  250 kB\n", std::nullopt, std::nullopt, 250 * k,
         std::nullopt},
        {"unknown unit, CRLF", "MemTotal: 5 MB\r\nVmSize: 7 kB\r\n", std::nullopt, std::nullopt, 7 * k, std::nullopt},
        {"too large for bytes", "MemTotal: 18014398509481984 kB\n", std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"before 3.14, sum beyond 64 bits", "MemFree: 18014398509481983 kB\nBuffers: 18014398509481983 kB\nCached: 1 kB\n",
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"limit", "Limit                     Soft Limit           Hard Limit           Units\n"
                  "Max address space         8589934592           unlimited            bytes\n",
         std::nullopt, std::nullopt, std::nullopt, 8589934592},
        {"unlimited", "Max address space         unlimited            unlimited            bytes\n", std::nullopt,
         std::nullopt, std::nullopt, UserAddressSpaceBytes()},
        {"malformed limit", "Max address space         lots                 unlimited            bytes\n",
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemoryInfo info = ParseMemInfo(c.text);
        EXPECT_EQ(info.totalPhysical, c.total);
        EXPECT_EQ(info.availablePhysical, c.available);
        EXPECT_EQ(ParseVmSize(c.text), c.vmSize);
        EXPECT_EQ(ParseAddressSpaceLimit(c.text), c.addressSpace);
    }
}

// A damaged id database names what it lists before the damage and gives the rest by number, and
// the lookup stays with the file it was given. libpci reports the damage through an error
// callback that must not return; returning from it ran code of the library that was never meant
// to run (with a name ending in ".gz" it went on to read the uncompressed file beside it).
TEST(PciNames, DamagedDatabase) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/zc-pci-ids-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    };
    const std::string listed = "1234  Good Vendor\n\t5678  Good Device\n";
    const std::string damage = "this line is no entry\n4321  Late Vendor\n";
    write("names.ids", "4321  Other File Vendor\n\t0001  Other File Device\n");
    for (const std::string& path : {write("damaged.ids", listed + damage), write("names.ids.gz", listed + damage)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LookupPciDeviceName(0x1234, 0x5678, path), "Good Vendor Good Device");
        EXPECT_EQ(LookupPciDeviceName(0x4321, 0x0001, path), "Device 4321:0001");
    }
    std::filesystem::remove_all(dir);
}

// A scratch directory standing in for "/" in the cases built at run time (too large, or too odd
// for files kept in the repository).
class ScratchRoot {
public:
    ScratchRoot() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zc-readers-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    }
    ~ScratchRoot() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    const std::string& Root() const { return root_; }
    void Write(const std::string& path, const std::string& content) const {
        const std::filesystem::path full = root_ + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
    }
    void Link(const std::string& path, const std::string& target) const {
        const std::filesystem::path full = root_ + path;
        std::filesystem::create_directories(full.parent_path());
        std::filesystem::create_symlink(target, full);
    }

private:
    std::string root_;
};

bool IsValidUtf8(const std::string& text) { return ToValidUtf8(text) == text; }

// os-release with bytes that are not UTF-8 and a line far longer than the read limit: the values
// come out as valid UTF-8 with the bad bytes replaced, and no more than the limit is read (a
// character cut by the limit is replaced too).
TEST(SystemReaders, OsReleaseWithBrokenBytesAndAOneMegabyteLine) {
    ScratchRoot tree;
    ASSERT_FALSE(tree.Root().empty());
    std::string huge;
    while (huge.size() < 1024 * 1024) huge += "日本";  // 3-byte characters: the limit cuts one
    std::string head = "PRETTY_NAME=\"Caf\xe9 \xff\xfe OS \xe6\x97\"\nID=x\xc0\xaf\n";
    if ((kMaxSystemFileBytes - head.size() - 5) % 3 == 0) head += "#\n";  // the limit falls inside a character
    tree.Write("/etc/os-release", head + "HUGE=" + huge + "\nNAME=after the limit\n");
    const std::optional<OsReleaseFields> fields = ReadOsRelease(tree.Root());
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("PRETTY_NAME"), "Caf" + kR + " " + kR + kR + " OS " + kR);
    EXPECT_EQ(fields->at("ID"), "x" + kR + kR);
    const std::string& cut = fields->at("HUGE");
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_LE(cut.size(), kMaxSystemFileBytes);
    EXPECT_GT(cut.size(), kMaxSystemFileBytes - 100);
    EXPECT_EQ(cut.substr(cut.size() - kR.size()), kR);  // the character the limit cut in two
    EXPECT_EQ(fields->count("NAME"), 0u);               // beyond the limit: not read
}

// DMI attributes: bad bytes replaced, the value ends at a NUL byte, a huge value is read up to the
// limit, an attribute that is a folder or is missing is absent.
TEST(SystemReaders, DmiValuesWithBrokenBytesAndHugeValues) {
    ScratchRoot tree;
    ASSERT_FALSE(tree.Root().empty());
    const std::string dmi = "/sys/class/dmi/id";
    tree.Write(dmi + "/board_vendor", "\xe6\x97\xa5本 Vendor\n");
    tree.Write(dmi + "/board_name", std::string("Board\0after a NUL\n", 18));
    tree.Write(dmi + "/board_version", std::string(1024 * 1024, 'v'));  // 1 MiB, no line end
    tree.Write(dmi + "/bios_vendor", "Ac\xe9r\xff\r\n");
    std::filesystem::create_directories(tree.Root() + dmi + "/bios_date");
    tree.Write(dmi + "/bios_version", std::string(100 * 1000, 'b') + "\xf0\x9f\x98\n");  // 100 KB
    const std::optional<DmiInfo> info = ReadDmiInfo(tree.Root());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->boardVendor, "日本 Vendor");
    EXPECT_EQ(info->boardName, "Board");
    EXPECT_EQ(info->boardVersion, std::string(kMaxSystemFileBytes, 'v'));
    EXPECT_EQ(info->biosVendor, "Ac" + kR + "r" + kR);
    EXPECT_EQ(info->biosVersion, std::string(100 * 1000, 'b') + kR);
    EXPECT_EQ(info->biosDate, std::nullopt);
}

// PCI devices in sysfs with damaged attribute files, a driver whose name is not UTF-8 and a
// module version with bad bytes; names from an id database with bad bytes and overlong lines.
TEST(SystemReaders, PciDevicesAndNamesWithBrokenBytes) {
    ScratchRoot tree;
    ASSERT_FALSE(tree.Root().empty());
    const std::string devices = "/sys/bus/pci/devices";
    const auto device = [&](const std::string& address, const std::string& pciClass, const std::string& vendor) {
        tree.Write(devices + "/" + address + "/class", pciClass);
        tree.Write(devices + "/" + address + "/vendor", vendor);
        tree.Write(devices + "/" + address + "/device", "0x0002\n");
    };
    device("0000:00:02.0", "0x030000\n", "0xabcd\n");
    tree.Link(devices + "/0000:00:02.0/driver", "../../../bus/pci/drivers/gpu\xe9\xff");
    tree.Write("/sys/module/gpu\xe9\xff/version", "1.\xff" + std::string(100 * 1000, '0') + "\n");
    device("0000:01:00.0", "0x03\xff" "0000\n", "0xabcd\n");                  // class not a number
    device("0000:02:00.0", std::string(1024 * 1024, '3'), "0xabcd\n");     // 1 MiB class
    device("0000:03:00.0", "0x030000\n", "0xabcd\xff\n");                    // vendor not a number
    device("0000:04:00.0", "0x030000\n", "0x" + std::string(300 * 1024, 'f'));  // beyond 16 bits
    const auto found = ReadPciDisplayDevices(tree.Root());
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    const PciDisplayDevice& d = found->front();
    EXPECT_EQ(d.address, "0000:00:02.0");
    EXPECT_EQ(d.vendorId, 0xabcdu);
    EXPECT_EQ(d.driverName, "gpu" + kR + kR);
    EXPECT_EQ(d.driverVersion, "1." + kR + std::string(100 * 1000, '0'));

    // The id database: bad bytes in names; a vendor and device name that together do not fit
    // libpci's lookup buffer; a line longer than libpci reads (the names after it are given by
    // number).
    const std::string vendorName = "Caf\xe9 Vendor" + std::string(500, 'v');
    const std::string deviceName = std::string(600, 'n') + "日本語";
    tree.Write("/pci.ids", "abcd  " + vendorName + "\n\t0002  Dev\xff\xfe\n\t0003  " + deviceName +
                               "\nabce  Other\n\t0001  " + std::string(5000, 'x') + "\nabcf  After\n");
    const std::string ids = tree.Root() + "/pci.ids";
    EXPECT_EQ(LookupPciDeviceName(0xabcd, 0x0002, ids), ToValidUtf8(vendorName) + " Dev" + kR + kR);
    // libpci shortens it to its buffer (1024 bytes with the NUL) and marks the cut with "..."; the
    // one replaced byte of the vendor name grows by two.
    const std::string tooLong = LookupPciDeviceName(0xabcd, 0x0003, ids);
    EXPECT_TRUE(IsValidUtf8(tooLong));
    EXPECT_LE(tooLong.size(), 1023u + 2);
    EXPECT_EQ(tooLong.rfind(ToValidUtf8(vendorName) + " nnnn", 0), 0u);
    EXPECT_EQ(tooLong.substr(tooLong.size() - 3), "...");
    const std::string overlong = LookupPciDeviceName(0xabce, 0x0001, ids);
    EXPECT_TRUE(IsValidUtf8(overlong));
    EXPECT_LT(overlong.size(), 1024u);
    EXPECT_EQ(LookupPciDeviceName(0xabcf, 0x0001, ids), "Device abcf:0001");
}

// The PCI ids of an EGL device's DRM node, from the node's sysfs folder of a fixture tree.
TEST(DrmNodePciIds, ReadsTheNodesDeviceFolder) {
    const std::string root = ::testing::TempDir() + "zc-drm-node-" + std::to_string(::getpid());
    std::filesystem::remove_all(root);
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    };
    write("/sys/class/drm/renderD128/device/vendor", "0x10de\n");
    write("/sys/class/drm/renderD128/device/device", "0x2684\n");
    write("/sys/class/drm/card1/device/vendor", "0x8086\n");
    write("/sys/class/drm/card1/device/device", "0x46a6\n");
    write("/sys/class/drm/renderD129/device/vendor", "0x1002\n");  // no device file
    write("/sys/class/drm/renderD130/device/vendor", "garbage\n");
    write("/sys/class/drm/renderD130/device/device", "0x1234\n");
    write("/sys/class/drm/renderD131/device/vendor", "0x123456\n");  // not a 16-bit id
    write("/sys/class/drm/renderD131/device/device", "0x1234\n");
    const struct {
        const char* node;
        bool found;
        unsigned vendor, device;
    } cases[] = {
        {"/dev/dri/renderD128", true, 0x10de, 0x2684}, {"/dev/dri/card1", true, 0x8086, 0x46a6},
        {"renderD128", true, 0x10de, 0x2684},          {"/dev/dri/renderD129", false, 0, 0},
        {"/dev/dri/renderD130", false, 0, 0},          {"/dev/dri/renderD131", false, 0, 0},
        {"/dev/dri/renderD200", false, 0, 0},          {"/dev/dri/..", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const std::optional<PciIds> ids = DrmNodePciIds(root, c.node);
        ASSERT_EQ(ids.has_value(), c.found);
        if (ids) {
            EXPECT_EQ(ids->vendor, c.vendor);
            EXPECT_EQ(ids->device, c.device);
        }
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zentra::platform
