// The check report's text, byte for byte, from facts records.
#include "check/CheckReportFormat.h"
#include "check/CheckReportJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentra::check {
namespace {

// A Windows 7 machine with an NVIDIA board, as the report's golden text below describes it.
CheckFacts Windows7Facts() {
    CheckFacts f;
    f.gl.windowReady = true;
    f.gl.vendor = "NVIDIA Corporation";
    f.gl.renderer = "GeForce GTX 1080/PCIe/SSE2";
    f.gl.version = "4.6.0 NVIDIA 535.54";
    // Printed as "7 of 120" together with formatCount.
    f.gl.currentFormat = 7;
    f.gl.formatCount = 120;
    // The order of the flags here does not matter: the report lists them in its own order,
    // DOUBLE_BUFFER, WINDOW, GDI, OPENGL.
    f.gl.descriptor.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
    f.gl.descriptor.iPixelType = PFD_TYPE_RGBA;
    f.gl.descriptor.cRedBits = 8;
    f.gl.descriptor.cGreenBits = 8;
    f.gl.descriptor.cBlueBits = 8;
    f.gl.descriptor.cAlphaBits = 8;
    f.gl.descriptor.cDepthBits = 24;
    f.isWindows = true;
    f.osName = "Microsoft Windows 7";
    f.osDetail = "Professional Service Pack 1 - Build 7601 64-bit";
    // Grading goes by these two numbers, and the name is just shown. 6.1 on Windows is what earns
    // the top mark and the composition note after the name.
    f.osMajor = 6;
    f.osMinor = 1;
    f.compositionOn = true;
    // The report prints used memory as the difference: 16383 - 12000 = 4383. The total is also
    // what the header grades.
    f.totalPhysicalMB = 16383;
    f.availablePhysicalMB = 12000;
    // Here the used part is given and the total is the sum: 100 + 3995 = 4095. Physical memory
    // works the other way round, with the total given.
    f.usedVirtualMB = 100;
    f.availableVirtualMB = 3995;
    // The video, board and BIOS texts arrive ready-made, with heading and leading line breaks, and
    // are set into the report unchanged. That is why the expected text repeats them word for word.
    f.videoText =
        "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n"
        "コントローラ名称:| NVIDIA GeForce GTX 1080\r\n"
        "ビデオメモリー:  | 4096 MB";
    f.graphicsMemoryMB = 4096;
    f.boardText =
        "\r\n\r\n-- ベースボード情報 ------------------------------------------------\r\n"
        "製造元:          | ASUSTeK COMPUTER INC.";
    f.biosText = "\r\nBIOS製造元:      | American Megatrends Inc.";
    // Unlike the video and board texts this one has no heading; the report adds the heading before
    // it and the processor count after it. The blanks in front of the name must survive.
    f.processorText = "名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\r\nクロック:        | 3192 MHz";
    f.processorCount = 12;
    // Zero counts as a set index, so the index line appears. A negative value would leave it out.
    f.pixelFormatIndex = 0;
    return f;
}

TEST(CheckReportFormat, Windows7GoldenText) {
    // Lines are joined by a CR LF put in front of each, so the first one has none. The comparison
    // is of the whole text, which also pins the blanks that line up the columns and the order of
    // the sections.
    const std::string expected =
        "========================== チェックレポート ========================"
        "\r\nOS バージョン:     [◎] 推奨OSです。 (Microsoft Windows 7)"
        "\r\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
        "\r\nグラフィックボード:[◎] 推奨グラフィックボードです。  (NVIDIA製)"
        "\r\nグラフィックメモリ:[◎] 推奨以上です。                (4096MB)"
        "\r\n搭載物理メモリ:    [◎] 推奨以上です。                (16383MB)"
        "\r\n\r\n=========================== システム情報 ==========================="
        "\r\n"
        "\r\n-- OpenGLドライバ情報 ----------------------------------------------"
        "\r\nGL ベンダー:     | NVIDIA Corporation"
        "\r\nGL レンダラー:   | GeForce GTX 1080/PCIe/SSE2"
        "\r\nGL バージョン:   | 4.6.0 NVIDIA 535.54"
        "\r\n特性:            | RGBA 8/8/8/8, Z深度 24, DOUBLE_BUFFER, WINDOW, GDI, OPENGL"
        "\r\nインデックス :   | 7 of 120"
        "\r\n"
        "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n"
        "コントローラ名称:| NVIDIA GeForce GTX 1080\r\n"
        "ビデオメモリー:  | 4096 MB"
        "\r\n"
        "\r\n-- OS情報 ----------------------------------------------------------"
        "\r\nOS 名称:         | Microsoft Windows 7 (エアロオン)"
        "\r\n                 | Professional Service Pack 1 - Build 7601 64-bit"
        "\r\nOS バージョン:   | 6.1"
        "\r\n"
        "\r\n-- メモリー情報 ----------------------------------------------------"
        "\r\n搭載物理メモリー:| 16383 Mバイト"
        "\r\nメモリー使用量:  | 4383 Mバイト(空き:12000 Mバイト)"
        "\r\n仮想メモリー:    | 4095 Mバイト"
        "\r\nメモリー使用量:  |  100 Mバイト(空き:3995 Mバイト)"
        "\r\n"
        "\r\n-- プロセッサ情報 --------------------------------------------------"
        "\r\n名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"
        "\r\nクロック:        | 3192 MHz"
        "\r\nプロセッサ数:    | 12"
        "\r\n"
        "\r\n\r\n-- ベースボード情報 ------------------------------------------------\r\n"
        "製造元:          | ASUSTeK COMPUTER INC."
        "\r\nBIOS製造元:      | American Megatrends Inc."
        "\r\n";
    EXPECT_EQ(FormatCheckReport(Windows7Facts()), expected);
}

// A Linux machine on Mesa's llvmpipe, without adapter memory, board or processor facts.
TEST(CheckReportFormat, LinuxSoftwareRendererGoldenText) {
    // Facts not set here stay at their defaults, and the expected text shows what that does: no
    // graphics memory line in the header, no processor block, and nothing between the last
    // separators.
    CheckFacts f;
    f.gl.windowReady = true;
    f.gl.vendor = "Mesa";
    f.gl.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    f.gl.version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    f.gl.currentFormat = 3;
    f.gl.formatCount = 40;
    // PFD_GENERIC_FORMAT puts the word 汎用 in front of RGBA. PFD_SUPPORT_GDI is not set, so GDI is
    // missing from the list.
    f.gl.descriptor.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
    f.gl.descriptor.cRedBits = 8;
    f.gl.descriptor.cGreenBits = 8;
    f.gl.descriptor.cBlueBits = 8;
    // A zero alpha depth is printed as 0 and not left out: RGBA 8/8/8/0.
    f.gl.descriptor.cAlphaBits = 0;
    f.gl.descriptor.cDepthBits = 24;
    f.isWindows = false;
    f.osName = "Debian GNU/Linux 12 (bookworm)";
    f.osDetail = "6.1.0-18-amd64 x86_64 64-bit";
    f.osMajor = 6;  // a kernel 6.1 is no Windows 7: no composition note, "not verified"
    f.osMinor = 1;
    // One below 2048, the figure for the top mark, so the header gives ○ and not ◎. Used memory is
    // 2047 - 1000 = 1047.
    f.totalPhysicalMB = 2047;
    f.availablePhysicalMB = 1000;
    f.usedVirtualMB = 512;
    // 512 + 134217216 = 134217728, a sum far wider than the four places of the number field, so it
    // must come out whole.
    f.availableVirtualMB = 134217216;
    f.videoText =
        "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n"
        "ビデオモード:    | 1280 x 1024 x 16777216 colors";
    // Negative, so the index line is left out even though there are 40 formats and a current one.
    f.pixelFormatIndex = -1;
    // The renderer is llvmpipe, so the problem-driver text stands where the version grade would
    // be, although 4.5 is well above the recommended version.
    const std::string expected =
        "========================== チェックレポート ========================"
        "\r\nOS バージョン:     [△] 未検証のOSです。 (Debian GNU/Linux 12 (bookworm))"
        "\r\nOpenGL バージョン: [△] 問題のある OpenGLドライバです。\r\n"
        "                        動作が不安定になるおそれがあります。\r\n"
        "                        ディストリビューションの更新 や メーカーWeb 等から\r\n"
        "                        最新のディスプレイドライバを更新してください。"
        "\r\nグラフィックボード:[△] 推奨以外のグラフィックボードです。"
        "\r\n搭載物理メモリ:    [○] 推奨以上です。                (2047MB)"
        "\r\n\r\n=========================== システム情報 ==========================="
        "\r\n"
        "\r\n-- OpenGLドライバ情報 ----------------------------------------------"
        "\r\nGL ベンダー:     | Mesa"
        "\r\nGL レンダラー:   | llvmpipe (LLVM 15.0.6, 256 bits)"
        "\r\nGL バージョン:   | 4.5 (Compatibility Profile) Mesa 22.3.6"
        "\r\n特性:            | 汎用  RGBA 8/8/8/0, Z深度 24, DOUBLE_BUFFER, WINDOW, OPENGL"
        "\r\n"
        "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n"
        "ビデオモード:    | 1280 x 1024 x 16777216 colors"
        "\r\n"
        "\r\n-- OS情報 ----------------------------------------------------------"
        "\r\nOS 名称:         | Debian GNU/Linux 12 (bookworm)"
        "\r\n                 | 6.1.0-18-amd64 x86_64 64-bit"
        "\r\nOS バージョン:   | 6.1"
        "\r\n"
        "\r\n-- メモリー情報 ----------------------------------------------------"
        "\r\n搭載物理メモリー:| 2047 Mバイト"
        "\r\nメモリー使用量:  | 1047 Mバイト(空き:1000 Mバイト)"
        "\r\n仮想メモリー:    | 134217728 Mバイト"
        "\r\nメモリー使用量:  |  512 Mバイト(空き:134217216 Mバイト)"
        "\r\n"  // no processor block; then the board and BIOS texts (both empty) between separators
        "\r\n";
    EXPECT_EQ(FormatCheckReport(f), expected);
}

// The text between two markers that must both be present, for checking one line exactly.
std::string LineStartingWith(const std::string& report, const std::string& prefix) {
    // Searching for the line break together with the prefix keeps a match from starting inside a
    // line. The report's first line has no break before it and so cannot be found this way.
    const std::size_t start = report.find("\r\n" + prefix);
    if (start == std::string::npos) {
        // A marker no report line is expected to equal, so that a test can name a missing line as
        // its expected value in the same comparison.
        return "<absent>";
    }
    // start points at the break before the line, so the search for the next break begins 2
    // characters on; otherwise it would find the same one again.
    const std::size_t end = report.find("\r\n", start + 2);
    // The text is returned without its breaks. If no break follows, the line runs to the end of
    // the report.
    return report.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

// One system and the two places where its name shows up: the graded line in the header and the
// name line further down. The name is plain text to the formatter; the grade follows from the
// system flag, the version and the composition flag.
struct OsCase {
    const char* what;
    bool isWindows;
    unsigned major;
    unsigned minor;
    // Affects the grade for 6.0 alone, and adds a note to the name for 6.0 and 6.1. The rows for
    // 8.1 and for Linux set it to show that it is ignored there.
    bool composition;
    const char* name;
    const char* expectedOsLine;    // line A, may span two lines
    const char* expectedNameLine;  // the OS name line of the system information
};

TEST(CheckReportFormat, OsGradeAndNameLine) {
    // The marks do not rise with the version: 5.0 gets ×, 5.1 ◎, 5.2 ○, 6.0 ○ or △ depending on
    // composition, 6.1 to 6.3 ◎, and 6.4 and 10.0 count as not verified. The two Linux rows use
    // 6.1 and 5.1, which would earn ◎ on Windows, to show that the system flag is looked at first.
    const std::vector<OsCase> cases = {
        {"Windows 7, composition on", true, 6, 1, true, "Microsoft Windows 7",
         "OS バージョン:     [◎] 推奨OSです。 (Microsoft Windows 7)",
         "OS 名称:         | Microsoft Windows 7 (エアロオン)"},
        {"Windows 7, composition off", true, 6, 1, false, "Microsoft Windows 7",
         "OS バージョン:     [◎] 推奨OSです。 (Microsoft Windows 7)",
         "OS 名称:         | Microsoft Windows 7 (エアロオフ)"},
        {"Vista, composition on", true, 6, 0, true, "Microsoft Windows Vista",
         "OS バージョン:     [△] Vistaでエアロがオンの時、表示上の不具合が発生\r\n"
         "                        するおそれがあります。 (Microsoft Windows Vista)",
         "OS 名称:         | Microsoft Windows Vista (エアロオン)"},
        {"Vista, composition off", true, 6, 0, false, "Microsoft Windows Vista",
         "OS バージョン:     [○] 推奨OSです。 (Microsoft Windows Vista)",
         "OS 名称:         | Microsoft Windows Vista (エアロオフ)"},
        {"Windows 10", true, 10, 0, false, "Microsoft Windows 10",
         "OS バージョン:     [△] 未検証のOSです。 (Microsoft Windows 10)", "OS 名称:         | Microsoft Windows 10"},
        {"Windows 8", true, 6, 2, false, "Microsoft Windows 8",
         "OS バージョン:     [◎] 推奨OSです。 (Microsoft Windows 8)", "OS 名称:         | Microsoft Windows 8"},
        {"Windows 8.1", true, 6, 3, true, "Microsoft Windows 8.1",
         "OS バージョン:     [◎] 推奨OSです。 (Microsoft Windows 8.1)", "OS 名称:         | Microsoft Windows 8.1"},
        {"6.4", true, 6, 4, false, "Microsoft Windows 10?",
         "OS バージョン:     [△] 未検証のOSです。 (Microsoft Windows 10?)", "OS 名称:         | Microsoft Windows 10?"},
        {"XP", true, 5, 1, false, "Microsoft Windows XP",
         "OS バージョン:     [◎] 推奨OSです。 (Microsoft Windows XP)", "OS 名称:         | Microsoft Windows XP"},
        {"2000", true, 5, 0, false, "Microsoft Windows 2000",
         "OS バージョン:     [×] 推奨外のバージョンのOSです。 (Microsoft Windows 2000)",
         "OS 名称:         | Microsoft Windows 2000"},
        {"Server 2003", true, 5, 2, false, "Windows Server 2003",
         "OS バージョン:     [○] 推奨OSです。 (Windows Server 2003)", "OS 名称:         | Windows Server 2003"},
        {"NT 4", true, 4, 0, false, "Microsoft Windows NT",
         "OS バージョン:     [×] 推奨外のバージョンのOSです。 (Microsoft Windows NT)",
         "OS 名称:         | Microsoft Windows NT"},
        {"Linux kernel 6.1, composition flag set", false, 6, 1, true, "Debian GNU/Linux 12 (bookworm)",
         "OS バージョン:     [△] 未検証のOSです。 (Debian GNU/Linux 12 (bookworm))",
         "OS 名称:         | Debian GNU/Linux 12 (bookworm)"},
        {"Linux kernel 5.1", false, 5, 1, false, "Linux",
         "OS バージョン:     [△] 未検証のOSです。 (Linux)", "OS 名称:         | Linux"},
    };
    for (const OsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each row, so that nothing set for one case leaks into the next.
        CheckFacts f;
        f.isWindows = c.isWindows;
        f.osMajor = c.major;
        f.osMinor = c.minor;
        f.compositionOn = c.composition;
        f.osName = c.name;
        const std::string report = FormatCheckReport(f);
        // The breaks on both sides make this an exact match of whole lines. LineStartingWith would
        // not do, because the Vista text spans two lines and it returns just the first.
        EXPECT_NE(report.find(std::string("\r\n") + c.expectedOsLine + "\r\n"), std::string::npos) << report;
        EXPECT_EQ(LineStartingWith(report, "OS 名称:"), c.expectedNameLine);
        // The bar belongs to the prefix because the graded header line begins with the same label;
        // without it the helper would find that line first.
        EXPECT_EQ(LineStartingWith(report, "OS バージョン:   |"),
                  "OS バージョン:   | " + std::to_string(c.major) + "." + std::to_string(c.minor));
    }
}

// The three strings a driver reports and the two header lines they lead to. Version and board are
// graded apart, so a row can have the top version mark and still an unlisted board.
struct GlCase {
    const char* vendor;
    const char* renderer;
    const char* version;
    const char* expectedVersionLine;  // nullptr: the problem-driver text
    const char* expectedBoardLine;
};

// On Linux the advice names the distribution's updates.
constexpr const char* kProblemDriverLine =
    "OpenGL バージョン: [△] 問題のある OpenGLドライバです。\r\n"
    "                        動作が不安定になるおそれがあります。\r\n"
    "                        ディストリビューションの更新 や メーカーWeb 等から\r\n"
    "                        最新のディスプレイドライバを更新してください。";
// Differs from the Linux text in the third line alone, which sends the reader to Windows Update.
constexpr const char* kProblemDriverLineWindows =
    "OpenGL バージョン: [△] 問題のある OpenGLドライバです。\r\n"
    "                        動作が不安定になるおそれがあります。\r\n"
    "                        WindowsUpdate や メーカーWeb 等から\r\n"
    "                        最新のディスプレイドライバを更新してください。";
// The fallback board line, which carries no maker's name. It is also what comes out when the
// OpenGL strings are missing.
constexpr const char* kOtherBoard = "グラフィックボード:[△] 推奨以外のグラフィックボードです。";
constexpr const char* kNvidiaBoard = "グラフィックボード:[◎] 推奨グラフィックボードです。  (NVIDIA製)";
constexpr const char* kAtiBoard = "グラフィックボード:[◎] 推奨グラフィックボードです。  (ATI製)";

TEST(CheckReportFormat, GlVersionAndBoardGrades) {
    // The number is read up to the first character that does not fit, so "4.1.10750" counts as
    // 4.1. It is then written with six decimals and loses its trailing zeros but not the point:
    // 2.0.0 becomes 2.000000 and then "2.", and 10 becomes "10.". Up to 1.3999 the mark is △, from
    // there ○, and from 1.9999 ◎, both limits included.
    const std::vector<GlCase> cases = {
        {"X", "R", "1.3.0", "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (1.3)", kOtherBoard},
        {"X", "R", "1.4.0", "OpenGL バージョン: [○] 推奨バージョンです。          (1.4)", kOtherBoard},
        {"X", "R", "2.0.0", "OpenGL バージョン: [◎] 推奨バージョンです。          (2.)", kOtherBoard},
        {"NVIDIA Corporation", "GeForce", "4.6.0 NVIDIA 535.54",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kNvidiaBoard},
        // The thresholds are 1.3999 and 1.9999.
        {"X", "R", "1.39989", "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (1.39989)", kOtherBoard},
        {"X", "R", "1.3999", "OpenGL バージョン: [○] 推奨バージョンです。          (1.3999)", kOtherBoard},
        {"X", "R", "1.99989", "OpenGL バージョン: [○] 推奨バージョンです。          (1.99989)", kOtherBoard},
        {"X", "R", "1.9999", "OpenGL バージョン: [◎] 推奨バージョンです。          (1.9999)", kOtherBoard},
        // Six decimals, rounded, before the zeros go.
        {"X", "R", "1.23456789", "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (1.234568)", kOtherBoard},
        // No leading number reads as 0; leading blanks are skipped as atof does.
        {"X", "R", "", "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (0.)", kOtherBoard},
        {"X", "R", "OpenGL ES 3.2", "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (0.)", kOtherBoard},
        {"X", "R", "  3.1 Mesa 22", "OpenGL バージョン: [◎] 推奨バージョンです。          (3.1)", kOtherBoard},
        {"X", "R", "10", "OpenGL バージョン: [◎] 推奨バージョンです。          (10.)", kOtherBoard},
        // Software drivers.
        {"Microsoft Corporation", "GDI Generic", "1.1.0", nullptr, kOtherBoard},
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, kOtherBoard},
        {"VMware, Inc.", "softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", nullptr, kOtherBoard},
        {"Mesa Project", "Software Rasterizer", "2.1 Mesa 10.1.3", nullptr, kOtherBoard},
        {"Collabora Ltd", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", "4.6 (Compatibility "
         "Profile) Mesa 23.1", nullptr, kOtherBoard},
        // Only the exact pair is the Windows software driver; NVIDIA's renderer on any vendor grades.
        {"Microsoft Corporation", "GDI Generic Plus", "1.1.0",
         "OpenGL バージョン: [△] 推奨バージョンは1.4以上です。 (1.1)", kOtherBoard},
        {"Mesa", "Mesa Intel(R) UHD Graphics 630 (CFL GT2)", "4.6 (Compatibility Profile) Mesa 22.3.6",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kOtherBoard},
        // Vendor prefixes are case-sensitive.
        {"Nvidia", "GeForce", "4.6", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kOtherBoard},
        {"NVIDI", "GeForce", "4.6", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kOtherBoard},
        {"ATI Technologies Inc.", "Radeon HD 5870", "4.1.10750 Compatibility Profile Context",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.1)", kAtiBoard},
        {"Ati", "Radeon", "2.1", "OpenGL バージョン: [◎] 推奨バージョンです。          (2.1)", kOtherBoard},
        // Linux names of the ATI row: AMD's own driver and Mesa's radeonsi and r600.
        {"AMD", "Radeon RX 580", "4.6", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kAtiBoard},
        {"Advanced Micro Devices, Inc.", "AMD Radeon RX 6800", "4.6.14756 Compatibility Profile Context",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kAtiBoard},
        {"X.Org", "AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
         "4.6 (Compatibility Profile) Mesa 22.3.6", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)",
         kAtiBoard},
        {"X.Org", "Gallium 0.4 on AMD TAHITI", "3.0 Mesa 10.1.3",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (3.)", kAtiBoard},
        {"X.Org", "Radeon HD 6450 (CAICOS, DRM 2.50.0, 6.1.0, LLVM 15.0.6)", "3.3 Mesa 22.3.6",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (3.3)", kAtiBoard},
        // "X.Org" alone, or with another maker's renderer, is no ATI board; nor "AMD" inside a word.
        {"X.Org", "NV136", "4.3 (Compatibility Profile) Mesa 22.3.6",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.3)", kOtherBoard},
        {"X.Org", "GAMDEV 1", "4.3", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.3)", kOtherBoard},
        {"AMD Inc.", "Radeon", "4.6", "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kOtherBoard},
        {"Intel", "Mesa Intel(R) Arc(tm) A770 Graphics (DG2)", "4.6 (Compatibility Profile) Mesa 23.2",
         "OpenGL バージョン: [◎] 推奨バージョンです。          (4.6)", kOtherBoard},
    };
    for (const GlCase& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " / " + c.renderer + " / " + c.version);
        // The system flag keeps its default, and the expected problem-driver text is the Linux
        // one, even for the row with the Windows software driver. The Windows wording has its own
        // test at the end.
        CheckFacts f;
        f.gl.vendor = c.vendor;
        f.gl.renderer = c.renderer;
        f.gl.version = c.version;
        const std::string report = FormatCheckReport(f);
        const std::string expected = c.expectedVersionLine != nullptr ? c.expectedVersionLine : kProblemDriverLine;
        // Matching both lines in one search also proves that the board line follows the version
        // line directly.
        EXPECT_NE(report.find("\r\n" + expected + "\r\n" + c.expectedBoardLine + "\r\n"), std::string::npos)
            << report;
        EXPECT_EQ(LineStartingWith(report, "GL ベンダー:"), std::string("GL ベンダー:     | ") + c.vendor);
        // The driver block shows the string as the driver gave it, not the number read from it.
        // The row with an empty version shows that an empty string counts as present: the line is
        // there, with nothing after the bar.
        EXPECT_EQ(LineStartingWith(report, "GL バージョン:"), std::string("GL バージョン:   | ") + c.version);
    }
}

// The three strings count as a set: if one is missing, the version line and the driver block go,
// and the board falls back to the unlisted one.
TEST(CheckReportFormat, MissingGlStringsLeaveOutVersionAndDriverBlock) {
    struct Case {
        const char* what;
        // An empty optional means the driver gave no string, which is not the same as an empty
        // string.
        std::optional<std::string> vendor, renderer, version;
    };
    // The last two rows have vendors that would earn the top board mark, and the third even a
    // version that could be graded, so they fail if the formatter looks at the strings one by one.
    const std::vector<Case> cases = {
        {"no strings at all", std::nullopt, std::nullopt, std::nullopt},
        {"NVIDIA vendor but no version", std::string("NVIDIA Corporation"), std::string("GeForce"), std::nullopt},
        {"ATI vendor but no renderer", std::string("ATI Technologies Inc."), std::nullopt, std::string("2.1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFacts f;
        f.gl.vendor = c.vendor;
        f.gl.renderer = c.renderer;
        f.gl.version = c.version;
        const std::string report = FormatCheckReport(f);
        // The colon directly after the label separates this header line from the driver block's
        // own version line, whose label begins with GL.
        EXPECT_EQ(report.find("OpenGL バージョン:"), std::string::npos);
        EXPECT_EQ(report.find("-- OpenGLドライバ情報"), std::string::npos);
        EXPECT_EQ(report.find("GL ベンダー:"), std::string::npos);
        // The board line stays in the header even with nothing known about the board.
        EXPECT_EQ(LineStartingWith(report, "グラフィックボード:"), kOtherBoard);
        // Straight from the header's OS line to the board line.
        EXPECT_NE(report.find(" (" + f.osName + ")\r\n" + kOtherBoard + "\r\n"), std::string::npos) << report;
        // In place of the driver block, one line says why; then the (empty) video section.
        EXPECT_NE(report.find("=========================== システム情報 ===========================\r\n\r\n"
                              "OpenGL情報なし:  | ドライバが OpenGL の文字列を返しませんでした\r\n\r\n\r\n-- OS情報"),
                  std::string::npos)
            << report;
    }
}

TEST(CheckReportFormat, GraphicsMemoryGrade) {
    // The limit is 512, included, and there is no middle mark. Zero and negative values mean the
    // size is not known and give no line, while 1 is a real size and is graded.
    const std::vector<std::pair<int, const char*>> cases = {
        {256, "グラフィックメモリ:[△] 推奨グラフィックメモリは512M以上です。(256MB)"},
        {511, "グラフィックメモリ:[△] 推奨グラフィックメモリは512M以上です。(511MB)"},
        {512, "グラフィックメモリ:[◎] 推奨以上です。                (512MB)"},
        {4096, "グラフィックメモリ:[◎] 推奨以上です。                (4096MB)"},
        {1, "グラフィックメモリ:[△] 推奨グラフィックメモリは512M以上です。(1MB)"},
        {0, "<absent>"},
        {-1, "<absent>"},
    };
    for (const auto& [megabytes, expected] : cases) {
        SCOPED_TRACE(megabytes);
        CheckFacts f;
        f.graphicsMemoryMB = megabytes;
        const std::string report = FormatCheckReport(f);
        EXPECT_EQ(LineStartingWith(report, "グラフィックメモリ:"), expected);
        // For 0 and -1 there is no line to place, and expected holds the marker text, so the check
        // of the position would have to fail.
        if (megabytes > 0) {
            // Between the board line and the physical memory line.
            EXPECT_NE(report.find(std::string(kOtherBoard) + "\r\n" + expected + "\r\n搭載物理メモリ:"),
                      std::string::npos);
        }
    }
}

TEST(CheckReportFormat, PhysicalMemoryGradeAndMemoryLines) {
    // Two limits, both included: 512 for ○ and 2048 for ◎. Zero is still graded here, whereas an
    // unknown graphics memory size drops its line.
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0, "搭載物理メモリ:    [△] 推奨物理メモリは512M以上です。(0MB)"},
        {511, "搭載物理メモリ:    [△] 推奨物理メモリは512M以上です。(511MB)"},
        {512, "搭載物理メモリ:    [○] 推奨以上です。                (512MB)"},
        {2047, "搭載物理メモリ:    [○] 推奨以上です。                (2047MB)"},
        {2048, "搭載物理メモリ:    [◎] 推奨以上です。                (2048MB)"},
    };
    for (const auto& [megabytes, expected] : cases) {
        SCOPED_TRACE(megabytes);
        CheckFacts f;
        f.totalPhysicalMB = megabytes;
        // Set and not zero, so that whether the installed-memory line appears below depends on the
        // total alone.
        f.availablePhysicalMB = 7;
        const std::string report = FormatCheckReport(f);
        // The header label and the one in the memory section differ by a single long-vowel mark
        // before the colon, so the prefixes must be kept apart with care.
        EXPECT_EQ(LineStartingWith(report, "搭載物理メモリ:    "), expected);
        // With a total of 0 the memory section leaves out its line, though the header still grades
        // it as 0MB.
        if (megabytes == 0) {
            EXPECT_EQ(LineStartingWith(report, "搭載物理メモリー:"), "<absent>");
        } else {
            // The number is padded to four places, so 511 is expected with one blank in front.
            // FillFormat is itself checked in a later test.
            EXPECT_EQ(LineStartingWith(report, "搭載物理メモリー:"),
                      FillFormat("搭載物理メモリー:| %4d Mバイト", {std::to_string(megabytes)}));
        }
    }
}

// Physical and virtual memory make two pairs of lines that come and go independently. A pair needs
// both its figures: a zero in either the total or available physical memory, or in the used
// virtual memory, drops both of its lines.
TEST(CheckReportFormat, MemoryInformationLines) {
    struct Case {
        const char* what;
        std::uint64_t totalPhysical, availablePhysical, usedVirtual, availableVirtual;
        const char* expected;  // the memory section after its heading, up to the next section
    };
    // Used physical memory is total minus available, and total virtual memory is used plus
    // available: 3 - 1 = 2 and 5 + 7 = 12 in the second row. The figures are unsigned, so 100 -
    // 200 would wrap round to a number of 20 digits; the row expects 0 instead.
    const std::vector<Case> cases = {
        {"all four", 2048, 1024, 10, 2037,
         "\r\n搭載物理メモリー:| 2048 Mバイト\r\nメモリー使用量:  | 1024 Mバイト(空き:1024 Mバイト)"
         "\r\n仮想メモリー:    | 2047 Mバイト\r\nメモリー使用量:  |   10 Mバイト(空き:2037 Mバイト)"},
        {"small numbers padded to four", 3, 1, 5, 7,
         "\r\n搭載物理メモリー:|    3 Mバイト\r\nメモリー使用量:  |    2 Mバイト(空き:   1 Mバイト)"
         "\r\n仮想メモリー:    |   12 Mバイト\r\nメモリー使用量:  |    5 Mバイト(空き:   7 Mバイト)"},
        {"no available physical memory", 2048, 0, 10, 20,
         "\r\n仮想メモリー:    |   30 Mバイト\r\nメモリー使用量:  |   10 Mバイト(空き:  20 Mバイト)"},
        {"no virtual figures", 2048, 1024, 0, 20,
         "\r\n搭載物理メモリー:| 2048 Mバイト\r\nメモリー使用量:  | 1024 Mバイト(空き:1024 Mバイト)"},
        {"inconsistent: more available than installed", 100, 200, 0, 0,
         "\r\n搭載物理メモリー:|  100 Mバイト\r\nメモリー使用量:  |    0 Mバイト(空き: 200 Mバイト)"},
        {"nothing", 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFacts f;
        f.totalPhysicalMB = c.totalPhysical;
        f.availablePhysicalMB = c.availablePhysical;
        f.usedVirtualMB = c.usedVirtual;
        f.availableVirtualMB = c.availableVirtual;
        const std::string report = FormatCheckReport(f);
        const std::string heading = "-- メモリー情報 ----------------------------------------------------";
        // The blank line after the expected text rules out further lines in the section. For the
        // empty row it shows that the heading stays even with nothing under it.
        EXPECT_NE(report.find(heading + c.expected + "\r\n\r\n"), std::string::npos) << report;
    }
}

TEST(CheckReportFormat, PixelFormatLines) {
    struct Case {
        const char* what;
        // Raw dwFlags bits, so that the rows can set combinations no real driver need report.
        std::uint32_t flags;
        std::uint8_t pixelType;
        int formatCount;
        int index;
        const char* expected;  // after the GL version line, up to the video section
    };
    // 0x25 is double buffer, window and OpenGL (0x1, 0x4 and 0x20). 0x40 adds 汎用 in front, a
    // missing 0x1 is spelled out as SINGLE_BUFFER, and the stereo bit 0x2 in the second row leaves
    // no trace. Without formats both lines go, whatever the index says.
    const std::vector<Case> cases = {
        {"every listed flag", 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x1000, PFD_TYPE_RGBA, 12, 0,
         "\r\n特性:            | 汎用  RGBA 5/6/5/1, Z深度 16, DOUBLE_BUFFER, ACCELERATED, WINDOW, BIMAP, GDI, OPENGL,"
         " PALETTE\r\nインデックス :   | 4 of 12"},
        {"colour index, single buffer, stereo not listed", 0x2 | 0x4 | 0x20, PFD_TYPE_COLORINDEX, 12, 4,
         "\r\n特性:            | RGBA 5/6/5/1, Z深度 16, COLORINDEX, SINGLE_BUFFER, WINDOW, OPENGL"
         "\r\nインデックス :   | 4 of 12"},
        {"automatic choice: no index line", 0x25, PFD_TYPE_RGBA, 12, -1,
         "\r\n特性:            | RGBA 5/6/5/1, Z深度 16, DOUBLE_BUFFER, WINDOW, OPENGL"},
        {"generic preferred: no index line", 0x25 | 0x40, PFD_TYPE_RGBA, 12, -2,
         "\r\n特性:            | 汎用  RGBA 5/6/5/1, Z深度 16, DOUBLE_BUFFER, WINDOW, OPENGL"},
        {"no formats: no lines", 0x25, PFD_TYPE_RGBA, 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFacts f;
        f.gl.vendor = "V";
        f.gl.renderer = "R";
        f.gl.version = "2.1";
        f.gl.formatCount = c.formatCount;
        // This is the number shown in "4 of 12". The rows with index 0 and index 4 expect the same
        // line, since pixelFormatIndex just decides whether it appears.
        f.gl.currentFormat = 4;
        f.gl.descriptor.dwFlags = c.flags;
        f.gl.descriptor.iPixelType = c.pixelType;
        // Four different places with the values 5, 6, 5 and 1, so that green or alpha printed in
        // the wrong position shows up; red and blue are equal.
        f.gl.descriptor.cRedBits = 5;
        f.gl.descriptor.cGreenBits = 6;
        f.gl.descriptor.cBlueBits = 5;
        f.gl.descriptor.cAlphaBits = 1;
        f.gl.descriptor.cDepthBits = 16;
        f.pixelFormatIndex = c.index;
        const std::string report = FormatCheckReport(f);
        // The tail follows from the empty video text: its place between two separators stays,
        // which gives two blank lines before the next heading.
        EXPECT_NE(report.find(std::string("GL バージョン:   | 2.1") + c.expected + "\r\n\r\n\r\n-- OS情報"),
                  std::string::npos)
            << report;
    }
}

// Runs FormatProcessorText and the report together: the first turns name and clock into lines and
// leaves out what is not known, the second adds heading and count if that text is not empty.
TEST(CheckReportFormat, ProcessorBlock) {
    struct Case {
        const char* what;
        std::optional<std::string> name;
        std::optional<int> mhz;
        unsigned count;
        const char* expected;  // between the memory section and the board section
    };
    // The count alone does not open the block, as the last row shows with 16. A count of 0 drops
    // its own line and leaves the rest. Blanks in front of the name are kept, on top of the one
    // after the bar.
    const std::vector<Case> cases = {
        {"name, clock and count", std::string("  Intel(R) Xeon(R) CPU"), 2400, 8,
         "\r\n\r\n-- プロセッサ情報 --------------------------------------------------"
         "\r\n名称:            |   Intel(R) Xeon(R) CPU\r\nクロック:        | 2400 MHz\r\nプロセッサ数:    | 8"},
        {"clock only", std::nullopt, 1800, 4,
         "\r\n\r\n-- プロセッサ情報 --------------------------------------------------"
         "\r\nクロック:        | 1800 MHz\r\nプロセッサ数:    | 4"},
        {"name without count", std::string("AMD EPYC"), std::nullopt, 0,
         "\r\n\r\n-- プロセッサ情報 --------------------------------------------------\r\n名称:            | AMD EPYC"},
        {"nothing known: no block even with a count", std::nullopt, std::nullopt, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFacts f;
        f.processorText = FormatProcessorText(c.name, c.mhz);
        f.processorCount = c.count;
        const std::string report = FormatCheckReport(f);
        const std::string memoryHeading = "-- メモリー情報 ----------------------------------------------------";
        // In the row without a block the memory heading is followed directly by the separator, so
        // a stray processor heading would break the match.
        EXPECT_NE(report.find(memoryHeading + c.expected + "\r\n\r\n"), std::string::npos) << report;
        // Board and BIOS texts are empty here, so two separators meet at the end. The golden
        // report with both texts ends in a single break instead.
        EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
    }
}

// Names come from drivers and system files and may hold bytes that are not UTF-8. They are
// replaced one by one with U+FFFD (EF BF BD), and the good characters around them stay.
TEST(CheckReportFormat, BrokenUtf8InFactsIsReplaced) {
    CheckFacts f;
    // The literal is split because a hex escape takes in as many hex digits as follow, and the d
    // of "dor" is one. The expected text below is split for the same reason.
    f.gl.vendor = std::string("Ven\xff") + "dor";
    f.gl.renderer = "R";
    f.gl.version = "2.1";
    // C3 opens a two-byte character whose second byte is missing, so this covers a name cut off at
    // its end, where a decoder must not read past the string.
    f.osName = "Bad\xc3";
    const std::string report = FormatCheckReport(f);
    EXPECT_EQ(LineStartingWith(report, "GL ベンダー:"), "GL ベンダー:     | Ven\xEF\xBF\xBD" "dor");
    EXPECT_EQ(LineStartingWith(report, "OS 名称:"), "OS 名称:         | Bad\xEF\xBF\xBD");
}

TEST(CheckReportFormat, FillFormatPadsAndOrders) {
    // Values are given as text and used up from left to right; %% takes none, so three values
    // serve four fields. The width pads on the left with blanks: "7" becomes "   7".
    EXPECT_EQ(FillFormat("%4d|%d|%s|%%", {"7", "12345", "x"}), "   7|12345|x|%");
    // The width is a minimum: six digits in a field of four are printed in full and not cut.
    EXPECT_EQ(FillFormat("%4d", {"123456"}), "123456");
}

}  // namespace
}  // namespace zentra::check

namespace zentra::check {
namespace {

// Both systems get the same verdict on the driver, and just the advice on where to find an update
// changes with isWindows.
TEST(CheckReportFormat, ProblemDriverAdviceFollowsTheSystem) {
    for (const bool windows : {true, false}) {
        SCOPED_TRACE(windows ? "Windows" : "Linux");
        CheckFacts f;
        f.isWindows = windows;
        f.osMajor = 6;
        f.osMinor = 1;
        // Each system is given its own software renderer. On Windows vendor and renderer must
        // match together, while llvmpipe is recognised by the renderer's name.
        f.gl.vendor = windows ? "Microsoft Corporation" : "Mesa";
        f.gl.renderer = windows ? "GDI Generic" : "llvmpipe (LLVM 15.0.6, 256 bits)";
        // Below 1.4, so the version grade would apply too; the problem-driver text takes its
        // place.
        f.gl.version = "1.1.0";
        const std::string report = FormatCheckReport(f);
        EXPECT_NE(report.find(std::string("\r\n") + (windows ? kProblemDriverLineWindows : kProblemDriverLine) + "\r\n"),
                  std::string::npos)
            << report;
    }
}

// Each reason has a line for the reader of the report and a short code from GlMissingCode, checked
// together so that the two stay in step.
TEST(CheckReportFormat, WhyTheOpenGlFactsAreMissing) {
    struct Case {
        GlProbeFailure failure;
        // Its meaning depends on the failure: a signal number for kSignal, a pixel format for
        // kPixelFormatNotSet, an exit code for kHelperFailed. The other rows pass 0 and their
        // lines show no detail.
        int detail;
        const char* line;
        const char* code;
    };
    // kHelperFailed comes twice: with exit code 1 the line names the code, with 0 the helper ended
    // normally and its answer is what was wrong. Both share the code helper_failed. kNone without
    // strings is a case of its own, no_strings, since the probe found nothing amiss.
    const std::vector<Case> cases = {
        {GlProbeFailure::kTimedOut, 0, "OpenGL情報なし:  | プローブが 10 秒以内に終わりませんでした", "timed_out"},
        {GlProbeFailure::kSignal, 11, "OpenGL情報なし:  | プローブがシグナル 11 で終了しました", "signal"},
        {GlProbeFailure::kNoGlx, 0, "OpenGL情報なし:  | ディスプレイに GLX がありません", "no_glx"},
        {GlProbeFailure::kPixelFormatNotSet, 7, "OpenGL情報なし:  | ピクセルフォーマット 7 を設定できませんでした",
         "pixel_format_not_set"},
        {GlProbeFailure::kHelperMissing, 0,
         "OpenGL情報なし:  | プローブ (zentra-glprobe) がインストールされていません", "helper_missing"},
        {GlProbeFailure::kHelperFailed, 1, "OpenGL情報なし:  | プローブが異常終了しました (終了コード 1)",
         "helper_failed"},
        {GlProbeFailure::kHelperFailed, 0, "OpenGL情報なし:  | プローブの応答が正しくありません", "helper_failed"},
        {GlProbeFailure::kNoPixelFormat, 0,
         "OpenGL情報なし:  | OpenGL で描画できるピクセルフォーマットがありません", "no_pixel_format"},
        {GlProbeFailure::kNoContext, 0, "OpenGL情報なし:  | OpenGL コンテキストを作成できませんでした", "no_context"},
        {GlProbeFailure::kDriverFault, 0, "OpenGL情報なし:  | OpenGL ドライバが異常終了したか応答しませんでした",
         "driver_fault"},
        {GlProbeFailure::kNone, 0, "OpenGL情報なし:  | ドライバが OpenGL の文字列を返しませんでした", "no_strings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CheckFacts f;
        // No strings are set, which is what makes the formatter give a reason at all.
        f.gl.failure = c.failure;
        f.gl.failureDetail = c.detail;
        const std::string report = FormatCheckReport(f);
        // Right after the system information heading and a blank line, before the video section.
        EXPECT_NE(report.find("===========================\r\n\r\n" + std::string(c.line) + "\r\n\r\n\r\n-- OS情報"),
                  std::string::npos)
            << report;
        EXPECT_EQ(GlMissingCode(f.gl), c.code);
    }
    // With the strings there is no such line, whatever the probe said.
    CheckFacts f;
    f.gl.vendor = "V";
    f.gl.renderer = "R";
    f.gl.version = "2.1";
    // A failure set next to complete strings has to be ignored: the line depends on the strings
    // being absent, not on the failure being set.
    f.gl.failure = GlProbeFailure::kTimedOut;
    EXPECT_EQ(FormatCheckReport(f).find("OpenGL情報なし"), std::string::npos);
}

// Facts from EGL without a display: one line says so and names the device, the EGL config is
// the pixel-format line, and the stored index (a number of the display's formats) is not shown.
TEST(CheckReportFormat, FactsFromEglWithoutADisplay) {
    // Each row is checked in the text report and then in the JSON one, as both must tell the same
    // story about where the facts came from.
    struct Case {
        const char* what;
        GlSource source;
        bool strings;
        // Empty means no device. The EGL line then says デバイスなし, while "surfaceless" is translated
        // and a device path is shown as it is.
        std::string device;
        GlProbeFailure failure;
        const char* expected;  // after the system information heading, up to the OS section
    };
    // The line 取得方法 follows the version line if there are strings, and otherwise the line that
    // gives the reason. The GLX row has the same driver and format as the first two and differs in
    // two ways: it lacks that line and has the index line.
    const std::vector<Case> cases = {
        {"surfaceless llvmpipe", GlSource::kEgl, true, "surfaceless", GlProbeFailure::kNone,
         "\r\n-- OpenGLドライバ情報 ----------------------------------------------\r\n"
         "GL ベンダー:     | Mesa/X.org\r\nGL レンダラー:   | llvmpipe\r\nGL バージョン:   | 4.5\r\n"
         "取得方法:        | EGL (X ディスプレイなし, サーフェスレス)\r\n"
         "特性:            | 汎用  RGBA 8/8/8/8, Z深度 24, SINGLE_BUFFER, OPENGL"},
        {"a GPU's render node", GlSource::kEgl, true, "/dev/dri/renderD128", GlProbeFailure::kNone,
         "\r\n-- OpenGLドライバ情報 ----------------------------------------------\r\n"
         "GL ベンダー:     | Mesa/X.org\r\nGL レンダラー:   | llvmpipe\r\nGL バージョン:   | 4.5\r\n"
         "取得方法:        | EGL (X ディスプレイなし, /dev/dri/renderD128)\r\n"
         "特性:            | 汎用  RGBA 8/8/8/8, Z深度 24, SINGLE_BUFFER, OPENGL"},
        {"no EGL device gives OpenGL", GlSource::kEgl, false, "", GlProbeFailure::kNoEgl,
         "\r\nOpenGL情報なし:  | EGL に OpenGL を使えるデバイスがありません\r\n"
         "取得方法:        | EGL (X ディスプレイなし, デバイスなし)"},
        {"GLX: no such line, the index shown", GlSource::kGlx, true, "", GlProbeFailure::kNone,
         "\r\n-- OpenGLドライバ情報 ----------------------------------------------\r\n"
         "GL ベンダー:     | Mesa/X.org\r\nGL レンダラー:   | llvmpipe\r\nGL バージョン:   | 4.5\r\n"
         "特性:            | 汎用  RGBA 8/8/8/8, Z深度 24, SINGLE_BUFFER, OPENGL\r\nインデックス :   | 3 of 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFacts f;
        f.gl.source = c.source;
        f.gl.eglDevice = c.device;
        f.gl.failure = c.failure;
        if (c.strings) {
            f.gl.vendor = "Mesa/X.org";
            f.gl.renderer = "llvmpipe";
            f.gl.version = "4.5";
            f.gl.currentFormat = 3;
            f.gl.formatCount = 40;
            // Neither double buffer nor window is set, so the format line reads SINGLE_BUFFER and
            // has no WINDOW.
            f.gl.descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
            f.gl.descriptor.cRedBits = f.gl.descriptor.cGreenBits = f.gl.descriptor.cBlueBits = 8;
            f.gl.descriptor.cAlphaBits = 8;
            f.gl.descriptor.cDepthBits = 24;
        }
        // The same index in every row, and not negative, so its absence from the EGL rows can come
        // from the source alone.
        f.pixelFormatIndex = 3;
        const std::string report = FormatCheckReport(f);
        // Starts at the tail of the section heading, so the expected text is pinned from both
        // sides and no further line can slip in.
        EXPECT_NE(report.find("====\r\n" + std::string(c.expected) + "\r\n\r\n\r\n-- OS情報"), std::string::npos)
            << report;

        const std::string json = FormatCheckReportJson(f, "test");
        // Spelled with its quotes, as the JSON value has to appear.
        const std::string source = c.source == GlSource::kEgl ? "\"egl\"" : "\"glx\"";
        if (c.strings) {
            EXPECT_NE(json.find("\"source\": " + source), std::string::npos) << json;
            // The device is a string for EGL and the bare word null for GLX, not an empty string.
            const std::string device = c.source == GlSource::kEgl ? "\"" + c.device + "\"" : "null";
            EXPECT_NE(json.find("\"egl_device\": " + device), std::string::npos) << json;
        } else {
            // Without strings the source has another key, opengl_source, directly after the code
            // for the reason. The search includes the line break and the indent of two blanks, so
            // the order and layout of the keys are fixed as well.
            EXPECT_NE(json.find("\"opengl_missing_code\": \"no_egl\",\n  \"opengl_source\": " + source),
                      std::string::npos)
                << json;
        }
    }
}

}  // namespace
}  // namespace zentra::check
