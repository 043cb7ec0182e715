// The text parsers behind the system-fact readers: UTF-8 repair, os-release, cpuinfo, cpu lists,
// meminfo and limits; the PCI id database lookup when the database is damaged.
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
#include <vector>

namespace zentra::platform {
namespace {

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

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
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ToValidUtf8(input), expected) << input;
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

}  // namespace
}  // namespace zentra::platform
