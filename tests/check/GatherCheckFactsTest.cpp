// The whole report from fixture trees: what the gatherers read and how it is printed.
#include "check/CheckReportFormat.h"
#include "check/GatherCheckFacts.h"
#include "check/LinuxOsNames.h"
#include "platform/MemoryInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zentra::check {
namespace {

const std::string kData = ZC_TEST_DATA_DIR;

CheckSources Fixture(const std::string& name) {
    CheckSources sources;
    sources.root = kData + "/" + name;
    sources.pciIdsPath = kData + "/pci.ids";
    return sources;
}

GlProbeFacts MesaFacts() {
    GlProbeFacts gl;
    gl.windowReady = true;
    gl.vendor = "Mesa";
    gl.renderer = "Mesa Intel(R) UHD Graphics 630 (CFL GT2)";
    gl.version = "4.6 (Compatibility Profile) Mesa 22.3.6";
    gl.currentFormat = 2;
    gl.formatCount = 60;
    gl.descriptor.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    gl.descriptor.cRedBits = 8;
    gl.descriptor.cGreenBits = 8;
    gl.descriptor.cBlueBits = 8;
    gl.descriptor.cAlphaBits = 8;
    gl.descriptor.cDepthBits = 24;
    return gl;
}

// What a GL driver says of the memory of the NVIDIA fixture's device.
GlProbeFacts GlMemoryFacts() {
    GlProbeFacts gl;
    gl.adapterMemoryBytes = 536870912;
    gl.pciVendorId = 0x10de;
    gl.pciDeviceId = 0x2684;
    return gl;
}

TEST(GatherCheckFacts, DesktopTreeGoldenReport) {
    CheckSources sources = Fixture("desktop");
    sources.screenMode = "1920 x 1080 x 16777216 colors";
    const CheckFacts facts = GatherCheckFacts(sources, 2, MesaFacts());
    // Mesa's Intel driver renders: the section describes the Intel device, which has no memory
    // figure of its own; the AMD card's memory is not shown under its name, and line D is left out.
    // The address-space limit is unlimited in the fixture: the architecture's user address space.
    const std::uint64_t space = platform::UserAddressSpaceBytes();
    const std::uint64_t used = 524289ull * 1024;  // VmSize
    const std::uint64_t usedMB = (used + 1048575) / 1048576;
    const std::uint64_t availableMB = (space - used) / 1048576;
    const std::string expected =
        "========================== チェックレポート ========================"
        "\r\nOS バージョン:     [△] 未検証のOSです。 (Debian GNU/Linux 12 (bookworm))"
        "\r\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
        "\r\nグラフィックボード:[△] 推奨以外のグラフィックボードです。"
        "\r\n搭載物理メモリ:    [◎] 推奨以上です。                (15936MB)"
        "\r\n\r\n=========================== システム情報 ==========================="
        "\r\n"
        "\r\n-- OpenGLドライバ情報 ----------------------------------------------"
        "\r\nGL ベンダー:     | Mesa"
        "\r\nGL レンダラー:   | Mesa Intel(R) UHD Graphics 630 (CFL GT2)"
        "\r\nGL バージョン:   | 4.6 (Compatibility Profile) Mesa 22.3.6"
        "\r\n特性:            | RGBA 8/8/8/8, Z深度 24, DOUBLE_BUFFER, WINDOW, OPENGL"
        "\r\nインデックス :   | 2 of 60"
        "\r\n"
        "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n"
        "コントローラ名称:| Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]"
        "\r\nドライバ:        | i915"
        "\r\nビデオモード:    | 1920 x 1080 x 16777216 colors"
        "\r\n"
        "\r\n-- OS情報 ----------------------------------------------------------"
        "\r\nOS 名称:         | Debian GNU/Linux 12 (bookworm)"
        "\r\n                 | 6.1.0-18-amd64 x86_64 64-bit"
        "\r\nOS バージョン:   | 6.1"
        "\r\n"
        "\r\n-- メモリー情報 ----------------------------------------------------"
        "\r\n搭載物理メモリー:| 15936 Mバイト"
        "\r\nメモリー使用量:  | 3880 Mバイト(空き:12056 Mバイト)"
        "\r\n仮想メモリー:    | " + std::to_string(usedMB + availableMB) + " Mバイト"
        "\r\nメモリー使用量:  |  " + std::to_string(usedMB) + " Mバイト(空き:" + std::to_string(availableMB) + " Mバイト)"
        "\r\n"
        "\r\n-- プロセッサ情報 --------------------------------------------------"
        "\r\n名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"
        "\r\nクロック:        | 3200 MHz"
        "\r\nプロセッサ数:    | 12"
        "\r\n"
        "\r\n\r\n-- ベースボード情報 ------------------------------------------------\r\n"
        "製造元:          | ASUSTeK COMPUTER INC."
        "\r\n製品名:          | PRIME Z370-A"
        "\r\nバージョン:      | Rev X.0x"
        "\r\nBIOS製造元:      | American Megatrends Inc."
        "\r\nBIOSバージョン:  | 2401"
        "\r\nBIOS名称:        | 07/12/2019"
        "\r\n";
    EXPECT_EQ(usedMB, 513u);  // 524289 kB is just above 512 MB: rounded up
    EXPECT_EQ(FormatCheckReport(facts), expected);
}

struct FactsCase {
    const char* fixture;
    std::string osName;
    std::string osDetail;
    unsigned major, minor;
    std::uint64_t totalPhysicalMB, availablePhysicalMB, usedVirtualMB, availableVirtualMB;
    int graphicsMemoryMB;
    std::string processorText;
    unsigned processorCount;
    bool boardEmpty;
    std::string biosText;
};

TEST(GatherCheckFacts, FixtureTrees) {
    const std::vector<FactsCase> cases = {
        // Name from NAME and VERSION (no PRETTY_NAME, os-release only under /usr/lib); 4 GiB address
        // space limit; GL-reported adapter memory of the matching device; the rated clock from
        // cpufreq's maximum, above the model name's figure.
        {"nvidia", "Fedora Linux 39 (Workstation Edition)", "6.5.6-300.fc39.x86_64 x86_64 64-bit", 6, 5, 15936,
         12056, 513, 4096 - 513, 512,
         "名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\r\nクロック:        | 4600 MHz", 7,
         true,
         "\r\n\r\n-- ＢＩＯＳ情報 ---------------------------------------------------\r\n"
         "BIOS製造元:      | Dell Inc.\r\nBIOSバージョン:  | 1.12.0\r\nBIOS名称:        | 03/08/2023"},
        // Empty PRETTY_NAME; meminfo without MemAvailable (free + buffers + cache); no status or
        // limits file: no virtual figures; no machine name; no cpu list; no cpufreq: the clock of
        // the model name, not the momentary "cpu MHz".
        {"server", "Ubuntu 22.04.3 LTS (Jammy Jellyfish)", "5.15.0-91-generic", 5, 15, 511, 156, 0, 0, -1,
         "名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\r\nクロック:        | 3200 MHz", 0,
         false, "\r\nBIOSバージョン:  | V1.0\r\nBIOS名称:        | 01/01/2011"},
        // Quoting and escapes of os-release; ARM processor ids and cpufreq clock; no DMI, no PCI.
        {"arm", "Raspbian \"Pi\" OS (64 bit)", "6.6.20+rpt-rpi-v8 aarch64 64-bit", 6, 6, 3792, 2929, 98,
         (platform::UserAddressSpaceBytes() - 100000ull * 1024) / 1048576, -1,
         "名称:            | CPU implementer 0x41 part 0xd08\r\nクロック:        | 1800 MHz", 4, true, ""},
        // Nothing at all.
        {"empty", "Linux", "", 0, 0, 0, 0, 0, 0, -1, "", 0, true, ""},
    };
    for (const FactsCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const CheckFacts f = GatherCheckFacts(Fixture(c.fixture), -1, GlMemoryFacts());
        EXPECT_FALSE(f.isWindows);
        EXPECT_FALSE(f.compositionOn);
        EXPECT_EQ(f.osName, c.osName);
        EXPECT_EQ(f.osDetail, c.osDetail);
        EXPECT_EQ(f.osMajor, c.major);
        EXPECT_EQ(f.osMinor, c.minor);
        EXPECT_EQ(f.totalPhysicalMB, c.totalPhysicalMB);
        EXPECT_EQ(f.availablePhysicalMB, c.availablePhysicalMB);
        EXPECT_EQ(f.usedVirtualMB, c.usedVirtualMB);
        EXPECT_EQ(f.availableVirtualMB, c.availableVirtualMB);
        EXPECT_EQ(f.graphicsMemoryMB, c.graphicsMemoryMB);
        EXPECT_EQ(f.processorText, c.processorText);
        EXPECT_EQ(f.processorCount, c.processorCount);
        EXPECT_EQ(f.boardText.empty(), c.boardEmpty);
        EXPECT_EQ(f.biosText, c.biosText);
        EXPECT_EQ(f.pixelFormatIndex, -1);
        // Whatever is missing, the report still comes out whole.
        const std::string report = FormatCheckReport(f);
        EXPECT_EQ(report.rfind("========================== チェックレポート", 0), 0u);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    }
}

// A scratch directory tree for cases too large or too odd to keep as files in the repository.
class ScratchTree {
public:
    ScratchTree() {
        char pattern[] = "/tmp/zc-report-test.XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    ~ScratchTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& content) const {
        const std::filesystem::path full = root_ + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
    }
    CheckSources Sources() const {
        CheckSources sources;
        sources.root = root_;
        sources.pciIdsPath = kData + "/pci.ids";
        return sources;
    }

private:
    std::string root_;
};

TEST(GatherCheckFacts, VeryLongAndBrokenStrings) {
    ScratchTree tree;
    const std::string longName(20000, 'x');
    tree.Write("/etc/os-release", "PRETTY_NAME=\"" + longName + "\xff\"\n");
    tree.Write("/sys/class/dmi/id/board_vendor", std::string(100000, 'v') + "\n");
    tree.Write("/sys/class/dmi/id/board_name", std::string(300 * 1024, 'n'));  // beyond the read limit
    tree.Write("/proc/cpuinfo", "model name\t: " + std::string(5000, 'c') + "\xc0\xaf\n");
    tree.Write("/proc/meminfo", "MemTotal: 99999999999999999999999 kB\nMemAvailable: 18446744073709551615 kB\n");
    const CheckFacts f = GatherCheckFacts(tree.Sources(), 0, GlProbeFacts{});
    EXPECT_EQ(f.osName, longName + "\xEF\xBF\xBD");
    EXPECT_NE(f.boardText.find("製造元:          | " + std::string(100000, 'v') + "\r\n製品名:"), std::string::npos);
    EXPECT_NE(f.boardText.find("製品名:          | " + std::string(256 * 1024, 'n')), std::string::npos);
    EXPECT_EQ(f.processorText, "名称:            | " + std::string(5000, 'c') + "\xEF\xBF\xBD\xEF\xBF\xBD");
    // Numbers that do not fit are not taken.
    EXPECT_EQ(f.totalPhysicalMB, 0u);
    EXPECT_EQ(f.availablePhysicalMB, 0u);
    const std::string report = FormatCheckReport(f);
    EXPECT_NE(report.find("\r\nOS 名称:         | " + longName + "\xEF\xBF\xBD\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zentra::check
