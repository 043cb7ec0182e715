// The real program's report on machine classes this host cannot have: NVIDIA's own driver, AMD on
// radeonsi, Intel on iris, a hybrid laptop drawing on Intel, a GPU present while llvmpipe draws,
// and no GPU. Each machine is a fixture tree (read through ZENTRA_CHECKER_TEST_SYSROOT) plus, for
// a hardware driver, what zc_gl_driver_persona makes Mesa say of itself. The expected texts are
// written from the report's rules; the only facts taken from this host are the strings of its own
// software rasterizer (for the classes where it draws) and the size of the virtual screen.
#include "faults/FaultTestSupport.h"
#include "support/GlTestContext.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentra::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kData = ZC_TEST_DATA_DIR;

struct PciDevice {
    std::string address;  // "0000:01:00.0"
    unsigned vendor, device;
    std::string driver;         // kernel driver; empty: none bound
    std::string moduleVersion;  // empty: the module has no version file
    std::optional<unsigned long long> vramBytes;
};

struct Persona {  // what the driver says of itself; no vendor: Mesa's own software rasterizer
    std::string vendor, renderer, version;
    std::string queryRenderer;  // "VVVV:DDDD:MB", empty: no GLX_MESA_query_renderer
    std::string nvxKib;         // empty: no GL_NVX_gpu_memory_info
};

struct Machine {
    const char* name;
    std::vector<PciDevice> devices;
    std::string pciIds;  // the machine's pci.ids
    std::string cpuMaxKhz;  // cpufreq's cpuinfo_max_freq; empty: no cpufreq
    Persona persona;
};

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// The machine's tree: the desktop fixture's OS, memory, processor and DMI files, its own PCI bus.
void BuildTree(const Machine& m, const fs::path& root) {
    const fs::path desktop = kData + "/desktop";
    for (const char* part : {"etc", "proc", "sys/class/dmi", "sys/devices/system"}) {
        fs::create_directories(root / part);
        fs::copy(desktop / part, root / part, fs::copy_options::recursive);
    }
    // A network controller, which the report must leave out.
    const fs::path nic = root / "sys/bus/pci/devices/0000:00:1f.6";
    WriteFile(nic / "class", "0x020000\n");
    WriteFile(nic / "vendor", "0x8086\n");
    WriteFile(nic / "device", "0x15bc\n");
    for (const PciDevice& d : m.devices) {
        const fs::path dir = root / "sys/bus/pci/devices" / d.address;
        WriteFile(dir / "class", "0x030000\n");
        WriteFile(dir / "vendor", Hex4(d.vendor) + "\n");
        WriteFile(dir / "device", Hex4(d.device) + "\n");
        if (!d.driver.empty()) {
            fs::create_symlink("../../../../bus/pci/drivers/" + d.driver, dir / "driver");
        }
        if (!d.moduleVersion.empty()) {
            WriteFile(root / "sys/module" / d.driver / "version", d.moduleVersion + "\n");
        }
        if (d.vramBytes) {
            WriteFile(dir / "mem_info_vram_total", std::to_string(*d.vramBytes) + "\n");
        }
    }
    if (!m.cpuMaxKhz.empty()) {
        WriteFile(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", m.cpuMaxKhz + "\n");
    }
    WriteFile(root / "usr/share/misc/pci.ids", m.pciIds);
}

const char* const kIds =
    "8086  Intel Corporation\n"
    "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
    "\t9a49  TigerLake-LP GT2 [Iris Xe Graphics]\n"
    "\t15bc  Ethernet Connection (7) I219-V\n"
    "10de  NVIDIA Corporation\n"
    "\t2684  AD102 [GeForce RTX 4090]\n"
    "\t25a2  GA107M [GeForce RTX 3050 Mobile]\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t67df  Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\n";

struct Result {
    ProgramRun text, json;
};

// `adjust` may change the machine's tree before the program reads it.
Result RunReport(const Machine& m, const ScratchFolder& scratch,
                 const std::function<void(const fs::path&)>& adjust = {}) {
    const fs::path root = fs::path(scratch.path()) / m.name;
    BuildTree(m, root);
    if (adjust) adjust(root);
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZENTRA_CHECKER_TEST_SYSROOT", root.string()},
        {"XDG_CONFIG_HOME", scratch.path() + "/config"},  // default settings
        {"ZENTRA_CHECKER_DEBUG", ""},
    };
    if (!m.persona.vendor.empty()) {
        env.push_back({"LD_PRELOAD", ZC_PERSONA_LIBRARY});
        env.push_back({"ASAN_OPTIONS", AsanOptionsForPreload()});
        env.push_back({"ZC_PERSONA_VENDOR", m.persona.vendor});
        env.push_back({"ZC_PERSONA_RENDERER", m.persona.renderer});
        env.push_back({"ZC_PERSONA_VERSION", m.persona.version});
        env.push_back({"ZC_PERSONA_QUERY_RENDERER", m.persona.queryRenderer});
        env.push_back({"ZC_PERSONA_NVX_KIB", m.persona.nvxKib});
    }
    Result result;
    result.text = RunProgram(ZC_PROGRAM, {"--report"}, env, 120);
    result.json = RunProgram(ZC_PROGRAM, {"--report", "--json"}, env, 120);
    return result;
}

// The parts every machine shares (the desktop fixture's files), after the video section.
const std::string kCommonTail =
    "\n-- OS情報 ----------------------------------------------------------"
    "\nOS 名称:         | Debian GNU/Linux 12 (bookworm)"
    "\n                 | 6.1.0-18-amd64 x86_64 64-bit"
    "\nOS バージョン:   | 6.1"
    "\n"
    "\n-- メモリー情報 ----------------------------------------------------"
    "\n搭載物理メモリー:| 15936 Mバイト"
    "\nメモリー使用量:  | 3880 Mバイト(空き:12056 Mバイト)"
    "\n仮想メモリー:    | 134217728 Mバイト"
    "\nメモリー使用量:  |  513 Mバイト(空き:134217215 Mバイト)"
    "\n"
    "\n-- プロセッサ情報 --------------------------------------------------"
    "\n名称:            |        Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
const std::string kBoardTail =
    "\nプロセッサ数:    | 12"
    "\n"
    "\n\n-- ベースボード情報 ------------------------------------------------"
    "\n製造元:          | ASUSTeK COMPUTER INC."
    "\n製品名:          | PRIME Z370-A"
    "\nバージョン:      | Rev X.0x"
    "\nBIOS製造元:      | American Megatrends Inc."
    "\nBIOSバージョン:  | 2401"
    "\nBIOS名称:        | 07/12/2019"
    "\n";
const std::string kHeader = "========================== チェックレポート ========================"
                            "\nOS バージョン:     [△] 未検証のOSです。 (Debian GNU/Linux 12 (bookworm))";
const std::string kPhysical = "\n搭載物理メモリ:    [◎] 推奨以上です。                (15936MB)"
                              "\n\n=========================== システム情報 ===========================";
const std::string kVideoHeading = "\n\n-- ビデオコントローラ情報 ------------------------------------------";
const std::string kProblemDriver =
    "\nOpenGL バージョン: [△] 問題のある OpenGLドライバです。"
    "\n                        動作が不安定になるおそれがあります。"
    "\n                        ディストリビューションの更新 や メーカーWeb 等から"
    "\n                        最新のディスプレイドライバを更新してください。";
// The format the selection rule picks on the test display (scripts/with-xvfb.sh: 24-bit screen),
// when the display's driver is a hardware one and when it is Mesa's software rasterizer.
const std::string kHardwareFormat = "\n特性:            | RGBA 8/8/8/0, Z深度 32, DOUBLE_BUFFER, WINDOW, BIMAP, OPENGL";
const std::string kSoftwareFormat = "\n特性:            | 汎用  RGBA 8/8/8/0, Z深度 32, DOUBLE_BUFFER, WINDOW, BIMAP, OPENGL";

std::string GlBlock(const std::string& vendor, const std::string& renderer, const std::string& version) {
    return "\n\n-- OpenGLドライバ情報 ----------------------------------------------"
           "\nGL ベンダー:     | " + vendor + "\nGL レンダラー:   | " + renderer + "\nGL バージョン:   | " + version;
}

std::string ScreenMode() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return "";
    const int s = DefaultScreen(display);
    const std::string mode = std::to_string(DisplayWidth(display, s)) + " x " + std::to_string(DisplayHeight(display, s)) +
                             " x " + std::to_string(1ull << DefaultDepth(display, s)) + " colors";
    XCloseDisplay(display);
    return mode;
}

struct SoftwareStrings {
    std::string vendor, renderer, version;
};

// This host's software rasterizer, read through a context of the test's own.
SoftwareStrings HostSoftwareStrings() {
    GlTestContext context;
    if (!context.IsReady()) return {};
    auto text = [](GLenum name) { return std::string(reinterpret_cast<const char*>(glGetString(name))); };
    return {text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION)};
}

struct GpuExpectation {
    std::string name;
    unsigned vendor, device;
    std::optional<std::string> driver;
    std::optional<unsigned long long> memoryMB;
    bool renders;
};

struct Expectation {
    std::string text;
    std::vector<std::pair<std::string, std::string>> grades;  // item, mark
    std::string verdict;
    std::optional<std::string> unusedGpu;
    std::vector<GpuExpectation> gpus;
    std::optional<int> clockMHz;
};

void CheckJson(const std::string& out, const Expectation& e, const std::string& glVendor, const std::string& mode) {
    Json json;
    ASSERT_NO_THROW(json = Json::parse(out)) << out;
    // nlohmann::json sorts the keys it reads; the program's order is checked on the text below.
    EXPECT_EQ(json["tool"], "zentra-checker");
    ASSERT_EQ(json["grades"].size(), e.grades.size()) << out;
    for (std::size_t i = 0; i < e.grades.size(); ++i) {
        EXPECT_EQ(json["grades"][i]["item"], e.grades[i].first) << i;
        EXPECT_EQ(json["grades"][i]["mark"], e.grades[i].second) << i;
        EXPECT_TRUE(json["grades"][i]["text"].is_string());
    }
    EXPECT_EQ(json["verdict"], e.verdict);
    EXPECT_EQ(json["opengl"]["vendor"], glVendor);
    EXPECT_EQ(json["opengl"]["pixel_format"]["red"], 8);
    EXPECT_EQ(json["opengl"]["pixel_format"]["depth"], 32);
    EXPECT_EQ(json["opengl"]["pixel_format"]["double_buffer"], true);
    if (e.unusedGpu) {
        EXPECT_EQ(json["unused_gpu"], *e.unusedGpu);
    } else {
        EXPECT_TRUE(json["unused_gpu"].is_null());
    }
    ASSERT_EQ(json["gpus"].size(), e.gpus.size()) << out;
    for (std::size_t i = 0; i < e.gpus.size(); ++i) {
        const Json& g = json["gpus"][i];
        const GpuExpectation& x = e.gpus[i];
        EXPECT_EQ(g["name"], x.name);
        EXPECT_EQ(g["vendor_id"], x.vendor);
        EXPECT_EQ(g["device_id"], x.device);
        if (x.driver) EXPECT_EQ(g["driver"], *x.driver); else EXPECT_TRUE(g["driver"].is_null());
        if (x.memoryMB) EXPECT_EQ(g["memory_mb"], *x.memoryMB); else EXPECT_TRUE(g["memory_mb"].is_null());
        EXPECT_EQ(g["renders"], x.renders);
    }
    EXPECT_EQ(json["display"]["width"].get<int>(), std::stoi(mode));
    EXPECT_EQ(json["os"]["name"], "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(json["os"]["version"], "6.1");
    EXPECT_EQ(json["memory"]["physical_total_mb"], 15936);
    EXPECT_EQ(json["memory"]["physical_free_mb"], 12056);
    EXPECT_EQ(json["memory"]["virtual_used_mb"], 513);
    EXPECT_EQ(json["processor"]["clock_mhz"], *e.clockMHz);
    EXPECT_EQ(json["processor"]["count"], 12);
    EXPECT_EQ(json["board"]["product"], "PRIME Z370-A");
    EXPECT_EQ(json["bios"]["date"], "07/12/2019");
    // Keys in the documented order.
    const std::vector<std::string> order = {"\"tool\"", "\"version\"", "\"grades\"", "\"verdict\"", "\"opengl\"",
                                            "\"unused_gpu\"", "\"gpus\"", "\"display\"", "\"os\"", "\"memory\"",
                                            "\"processor\"", "\"board\"", "\"bios\""};
    std::size_t at = 0;
    for (const std::string& key : order) {
        const std::size_t found = out.find("\n  " + key + ":", at);
        EXPECT_NE(found, std::string::npos) << key;
        if (found != std::string::npos) at = found;
    }
}

class ReportMachines : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::HasDisplay()) GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
    }
    void Check(const Machine& m, const Expectation& e, const std::string& glVendor) {
        ScratchFolder scratch;
        const Result r = RunReport(m, scratch);
        ASSERT_FALSE(r.text.timedOut);
        EXPECT_EQ(r.text.exitStatus, 0) << r.text.err;
        EXPECT_EQ(r.text.out, e.text) << r.text.err;
        ASSERT_FALSE(r.json.timedOut);
        EXPECT_EQ(r.json.exitStatus, 0) << r.json.err;
        CheckJson(r.json.out, e, glVendor, ScreenMode());
    }
};

const std::string kNvidia4090 = "NVIDIA Corporation AD102 [GeForce RTX 4090]";
const std::string kRx580 = "Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]";
const std::string kUhd630 = "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]";
const std::string kIrisXe = "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]";
const std::string kRtx3050 = "NVIDIA Corporation GA107M [GeForce RTX 3050 Mobile]";

TEST_F(ReportMachines, NvidiaProprietaryDriver) {
    // No GLX_MESA_query_renderer, no VRAM file: the memory comes from GL_NVX_gpu_memory_info and
    // belongs to the only NVIDIA device. cpufreq gives the rated clock.
    const Machine m{"nvidia", {{"0000:01:00.0", 0x10de, 0x2684, "nvidia", "535.54.03", std::nullopt}}, kIds, "4600000",
                    {"NVIDIA Corporation", "NVIDIA GeForce RTX 4090/PCIe/SSE2", "4.6.0 NVIDIA 535.54.03", "", "25165824"}};
    Expectation e;
    e.text = kHeader + "\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
             "\nグラフィックボード:[◎] 推奨グラフィックボードです。  (NVIDIA製)"
             "\nグラフィックメモリ:[◎] 推奨以上です。                (24576MB)" +
             kPhysical + GlBlock("NVIDIA Corporation", "NVIDIA GeForce RTX 4090/PCIe/SSE2", "4.6.0 NVIDIA 535.54.03") +
             kHardwareFormat + "\n" + kVideoHeading + "\nコントローラ名称:| " + kNvidia4090 +
             "\nビデオメモリー:  | 24576 MB\nドライバ:        | nvidia 535.54.03\nビデオモード:    | " + ScreenMode() +
             "\n" + kCommonTail + "\nクロック:        | 4600 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "◎"}, {"board", "◎"}, {"graphics_memory", "◎"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";  // the OS is not verified
    e.gpus = {{kNvidia4090, 0x10de, 0x2684, std::string("nvidia 535.54.03"), 24576, true}};
    e.clockMHz = 4600;
    Check(m, e, "NVIDIA Corporation");
}

// Strings that the driver, the firmware and the kernel give the report may hold line breaks and
// terminal controls: in the text each stays on its own row, adds none and leaves the terminal
// alone; the JSON carries them as they were (escaped).
TEST_F(ReportMachines, HostileStringsStayOnTheirRows) {
    const std::string version = "4.6 Line1\nINJECTED:        | forged\r\n\x1b]0;title\x07\x1b[31m";
    const std::string renderer = "Radeon\x1b[2J\x9b" "31m\xc2\x9b" "31m";
    const Machine m{"hostile", {{"0000:03:00.0", 0x1002, 0x67df, "amdgpu", "", 8589934592ull}}, kIds, "",
                    {"AMD", renderer, version, "1002:67df:8000", ""}};
    ScratchFolder scratch;
    const Result r = RunReport(m, scratch, [](const fs::path& root) {
        WriteFile(root / "sys/class/dmi/id/board_name", "PRIME\r\nINJECTED:        | board\n");
        std::ifstream in(root / "proc/cpuinfo");
        std::string cpuinfo((std::istreambuf_iterator<char>(in)), {});
        const std::string from = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
        cpuinfo.replace(cpuinfo.find(from), from.size(), "Core\x1b]2;cpu\x07 @ 3.20GHz");
        WriteFile(root / "proc/cpuinfo", cpuinfo);
    });
    ASSERT_FALSE(r.text.timedOut);
    EXPECT_EQ(r.text.exitStatus, 0) << r.text.err;
    const std::string& out = r.text.out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << "control " << int(c) << " at " << i << "\n" << out;
        EXPECT_FALSE(c == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9f)
            << "C1 control at " << i;
    }
    EXPECT_EQ(out.find("\nINJECTED"), std::string::npos) << out;
    const std::string kR = "\xef\xbf\xbd";
    EXPECT_NE(out.find("\nGL バージョン:   | 4.6 Line1" + kR + "INJECTED:        | forged" + kR + kR + kR + "]0;title" +
                       kR + kR + "[31m\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nGL レンダラー:   | Radeon" + kR + "[2J" + kR + "31m" + kR + "31m\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n製品名:          | PRIME" + kR + kR + "INJECTED:        | board\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n名称:            |        Core" + kR + "]2;cpu" + kR + " @ 3.20GHz\n"), std::string::npos) << out;

    ASSERT_FALSE(r.json.timedOut);
    EXPECT_EQ(r.json.exitStatus, 0) << r.json.err;
    Json json;
    ASSERT_NO_THROW(json = Json::parse(r.json.out)) << r.json.out;
    EXPECT_EQ(json["opengl"]["version"], version);
    EXPECT_EQ(json["opengl"]["renderer"], "Radeon\x1b[2J" + kR + "31m\xc2\x9b" "31m");
    EXPECT_EQ(json["board"]["product"], "PRIME\r\nINJECTED:        | board");
}

TEST_F(ReportMachines, AmdOnRadeonsi) {
    // Mesa names the vendor "AMD": the ATI row. The card's own VRAM file wins over the GL figure.
    const Machine m{"amd", {{"0000:03:00.0", 0x1002, 0x67df, "amdgpu", "", 8589934592ull}}, kIds, "",
                    {"AMD", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
                     "4.6 (Compatibility Profile) Mesa 22.3.6", "1002:67df:8000", ""}};
    Expectation e;
    e.text = kHeader + "\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
             "\nグラフィックボード:[◎] 推奨グラフィックボードです。  (ATI製)"
             "\nグラフィックメモリ:[◎] 推奨以上です。                (8192MB)" +
             kPhysical +
             GlBlock("AMD", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
                     "4.6 (Compatibility Profile) Mesa 22.3.6") +
             kHardwareFormat + "\n" + kVideoHeading + "\nコントローラ名称:| " + kRx580 +
             "\nビデオメモリー:  | 8192 MB\nドライバ:        | amdgpu\nビデオモード:    | " + ScreenMode() + "\n" +
             kCommonTail + "\nクロック:        | 3200 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "◎"}, {"board", "◎"}, {"graphics_memory", "◎"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";
    e.gpus = {{kRx580, 0x1002, 0x67df, std::string("amdgpu"), 8192, true}};
    e.clockMHz = 3200;
    Check(m, e, "AMD");
}

TEST_F(ReportMachines, IntelOnIris) {
    // i915 publishes no memory; Mesa's figure for the device it names by its ids is used.
    const Machine m{"intel", {{"0000:00:02.0", 0x8086, 0x3e92, "i915", "", std::nullopt}}, kIds, "",
                    {"Intel", "Mesa Intel(R) UHD Graphics 630 (CFL GT2)", "4.6 (Compatibility Profile) Mesa 22.3.6",
                     "8086:3e92:3072", ""}};
    Expectation e;
    e.text = kHeader + "\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
             "\nグラフィックボード:[△] 推奨以外のグラフィックボードです。"
             "\nグラフィックメモリ:[◎] 推奨以上です。                (3072MB)" +
             kPhysical +
             GlBlock("Intel", "Mesa Intel(R) UHD Graphics 630 (CFL GT2)", "4.6 (Compatibility Profile) Mesa 22.3.6") +
             kHardwareFormat + "\n" + kVideoHeading + "\nコントローラ名称:| " + kUhd630 +
             "\nビデオメモリー:  | 3072 MB\nドライバ:        | i915\nビデオモード:    | " + ScreenMode() + "\n" +
             kCommonTail + "\nクロック:        | 3200 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "◎"}, {"board", "△"}, {"graphics_memory", "◎"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";
    e.gpus = {{kUhd630, 0x8086, 0x3e92, std::string("i915"), 3072, true}};
    e.clockMHz = 3200;
    Check(m, e, "Intel");
}

TEST_F(ReportMachines, HybridLaptopDrawingOnIntel) {
    // Intel draws: the section describes the Intel device; nothing of the NVIDIA board (its driver
    // version) appears under the Intel name, and it has no memory figure of its own.
    const Machine m{"hybrid",
                    {{"0000:00:02.0", 0x8086, 0x9a49, "i915", "", std::nullopt},
                     {"0000:01:00.0", 0x10de, 0x25a2, "nvidia", "535.54.03", std::nullopt}},
                    kIds, "",
                    {"Intel", "Mesa Intel(R) Xe Graphics (TGL GT2)", "4.6 (Compatibility Profile) Mesa 22.3.6",
                     "8086:9a49:256", ""}};
    Expectation e;
    e.text = kHeader + "\nOpenGL バージョン: [◎] 推奨バージョンです。          (4.6)"
             "\nグラフィックボード:[△] 推奨以外のグラフィックボードです。"
             "\nグラフィックメモリ:[△] 推奨グラフィックメモリは512M以上です。(256MB)" +
             kPhysical +
             GlBlock("Intel", "Mesa Intel(R) Xe Graphics (TGL GT2)", "4.6 (Compatibility Profile) Mesa 22.3.6") +
             kHardwareFormat + "\n" + kVideoHeading + "\nコントローラ名称:| " + kIrisXe +
             "\nビデオメモリー:  | 256 MB\nドライバ:        | i915\nビデオモード:    | " + ScreenMode() + "\n" +
             kCommonTail + "\nクロック:        | 3200 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "◎"}, {"board", "△"}, {"graphics_memory", "△"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";
    e.gpus = {{kIrisXe, 0x8086, 0x9a49, std::string("i915"), 256, true},
              {kRtx3050, 0x10de, 0x25a2, std::string("nvidia 535.54.03"), std::nullopt, false}};
    e.clockMHz = 3200;
    Check(m, e, "Intel");
}

TEST_F(ReportMachines, GpuPresentWhileLlvmpipeDraws) {
    // No driver bound to the card: Mesa's software rasterizer draws. Line B gives the Linux advice,
    // a line after line C names the idle card; the section describes the card with its own memory.
    const Machine m{"idle-gpu", {{"0000:03:00.0", 0x1002, 0x67df, "", "", 8589934592ull}}, kIds, "", {}};
    const SoftwareStrings sw = HostSoftwareStrings();
    ASSERT_FALSE(sw.renderer.empty());
    Expectation e;
    e.text = kHeader + kProblemDriver +
             "\nグラフィックボード:[△] 推奨以外のグラフィックボードです。"
             "\n                        " + kRx580 + " のドライバが使われていません。"
             "\nグラフィックメモリ:[◎] 推奨以上です。                (8192MB)" +
             kPhysical + GlBlock(sw.vendor, sw.renderer, sw.version) + kSoftwareFormat + "\n" + kVideoHeading +
             "\nコントローラ名称:| " + kRx580 + "\nビデオメモリー:  | 8192 MB\nビデオモード:    | " + ScreenMode() +
             "\n" + kCommonTail + "\nクロック:        | 3200 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "△"}, {"board", "△"}, {"graphics_memory", "◎"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";
    e.unusedGpu = kRx580;
    e.gpus = {{kRx580, 0x1002, 0x67df, std::nullopt, 8192, false}};
    e.clockMHz = 3200;
    Check(m, e, sw.vendor);
}

TEST_F(ReportMachines, NoGpu) {
    // A virtual machine: no PCI display device, only the screen's mode; no unused-device line.
    const Machine m{"no-gpu", {}, kIds, "", {}};
    const SoftwareStrings sw = HostSoftwareStrings();
    ASSERT_FALSE(sw.renderer.empty());
    Expectation e;
    e.text = kHeader + kProblemDriver + "\nグラフィックボード:[△] 推奨以外のグラフィックボードです。" + kPhysical +
             GlBlock(sw.vendor, sw.renderer, sw.version) + kSoftwareFormat + "\n" + kVideoHeading +
             "\nビデオモード:    | " + ScreenMode() + "\n" + kCommonTail + "\nクロック:        | 3200 MHz" + kBoardTail;
    e.grades = {{"os", "△"}, {"opengl", "△"}, {"board", "△"}, {"physical_memory", "◎"}};
    e.verdict = "check_drawing_test";
    e.clockMHz = 3200;
    Check(m, e, sw.vendor);
}

}  // namespace
}  // namespace zentra::test

namespace zentra::test {
namespace {

// A driver that fails while the probe sets up its context: the report says why its OpenGL facts are
// missing, in the text and in the JSON.
TEST(ReportWithoutOpenGl, SaysWhy) {
    if (!GlTestContext::HasDisplay()) GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
    struct Case {
        const char* fault;
        const char* line;
        const char* code;
    };
    const Case cases[] = {
        {"glXCreateNewContext=segv", "OpenGL情報なし:  | OpenGL ドライバが異常終了したか応答しませんでした", "driver_fault"},
        {"glXMakeContextCurrent=fail,glXMakeCurrent=fail", "OpenGL情報なし:  | OpenGL コンテキストを作成できませんでした",
         "no_context"},
        {"glGetString=null", "OpenGL情報なし:  | ドライバが OpenGL の文字列を返しませんでした", "no_strings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScratchFolder scratch;
        const std::vector<std::pair<std::string, std::string>> env = {
            {"XDG_CONFIG_HOME", scratch.path() + "/config"},
            {"LD_PRELOAD", ZC_FAULT_LIBRARY},
            {"ASAN_OPTIONS", AsanOptionsForPreload()},
            {"ZC_GL_FAULT", c.fault},
        };
        const ProgramRun text = RunProgram(ZC_PROGRAM, {"--report"}, env, 120);
        ASSERT_FALSE(text.timedOut);
        EXPECT_EQ(text.exitStatus, 0) << text.err;
        // In place of the OpenGL block, right after the heading of the system information.
        EXPECT_NE(text.out.find("=========================== システム情報 ===========================\n\n" +
                                std::string(c.line) + "\n"),
                  std::string::npos)
            << text.out;
        EXPECT_EQ(text.out.find("OpenGL バージョン:"), std::string::npos);
        const ProgramRun json = RunProgram(ZC_PROGRAM, {"--report", "--json"}, env, 120);
        ASSERT_FALSE(json.timedOut);
        Json parsed;
        ASSERT_NO_THROW(parsed = Json::parse(json.out)) << json.out;
        EXPECT_TRUE(parsed["opengl"].is_null());
        EXPECT_EQ(parsed["opengl_missing_code"], c.code);
        EXPECT_EQ("OpenGL情報なし:  | " + parsed["opengl_missing_reason"].get<std::string>(), c.line);
    }
}

// A desktop with two monitors side by side: the X screen spans both, and the report names the mode
// of the primary monitor (else the first), never the screen's. The monitors are made on an X
// server of the test's own through RandR, as a user's `setmonitor` would.
TEST(ReportOnTwoMonitors, NamesThePrimaryMonitorsMode) {
    struct Made {
        const char* name;
        int x, width, height;
        bool primary;
    };
    const struct {
        const char* what;
        std::vector<Made> monitors;
        const char* mode;
    } cases[] = {
        {"the second one primary", {{"DP-1", 0, 2560, 1440, false}, {"HDMI-1", 2560, 1920, 1080, true}},
         "1920 x 1080 x 16777216 colors"},
        {"none primary: the first", {{"DP-1", 0, 2560, 1440, false}, {"HDMI-1", 2560, 1920, 1080, false}},
         "2560 x 1440 x 16777216 colors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateXServer server("4480x1440x24");
        ASSERT_TRUE(server.ok());
        Display* display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        for (const Made& m : c.monitors) {
            XRRMonitorInfo* info = XRRAllocateMonitor(display, 0);
            ASSERT_NE(info, nullptr);
            info->name = XInternAtom(display, m.name, False);
            info->primary = m.primary;
            info->x = m.x;
            info->y = 0;
            info->width = m.width;
            info->height = m.height;
            info->mwidth = m.width / 4;  // millimetres, as a 100 dpi monitor's
            info->mheight = m.height / 4;
            XRRSetMonitor(display, DefaultRootWindow(display), info);
            XRRFreeMonitors(info);
        }
        XSync(display, False);

        ScratchFolder scratch;
        const std::vector<std::pair<std::string, std::string>> env = {
            {"DISPLAY", server.display()},
            {"XDG_CONFIG_HOME", scratch.path() + "/config"},
        };
        const ProgramRun text = RunProgram(ZC_PROGRAM, {"--report"}, env, 120);
        ASSERT_FALSE(text.timedOut);
        EXPECT_EQ(text.exitStatus, 0) << text.err;
        EXPECT_NE(text.out.find(std::string("\nビデオモード:    | ") + c.mode + "\n"), std::string::npos) << text.out;
        EXPECT_EQ(text.out.find("4480 x"), std::string::npos) << text.out;

        const ProgramRun json = RunProgram(ZC_PROGRAM, {"--report", "--json"}, env, 120);
        ASSERT_FALSE(json.timedOut);
        Json parsed;
        ASSERT_NO_THROW(parsed = Json::parse(json.out)) << json.out;
        const Json& d = parsed["display"];
        EXPECT_EQ(std::to_string(d["width"].get<int>()) + " x " + std::to_string(d["height"].get<int>()) + " x " +
                      std::to_string(d["colors"].get<unsigned long long>()) + " colors",
                  c.mode);
        EXPECT_EQ(d["screen_width"], 4480);
        EXPECT_EQ(d["screen_height"], 1440);
        // Both made monitors, as placed; the server also lists its own output's monitor ("screen"),
        // which spans the screen.
        for (const Made& m : c.monitors) {
            bool found = false;
            for (const Json& listed : d["monitors"]) {
                if (listed["name"] != m.name) continue;
                found = true;
                EXPECT_EQ(listed["x"], m.x);
                EXPECT_EQ(listed["y"], 0);
                EXPECT_EQ(listed["width"], m.width);
                EXPECT_EQ(listed["height"], m.height);
                EXPECT_EQ(listed["primary"], m.primary);
                EXPECT_TRUE(listed["refresh_hz"].is_null());  // a monitor without an output has no mode
            }
            EXPECT_TRUE(found) << m.name << " not listed: " << d.dump();
        }
        XCloseDisplay(display);
    }
}

}  // namespace
}  // namespace zentra::test
