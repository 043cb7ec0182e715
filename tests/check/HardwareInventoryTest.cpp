// Hardware sections: formatting from objects, and the Linux gatherers over fixture trees.
#include "check/HardwareInventory.h"
#include "platform/PciDisplayDevices.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zentra::check {
namespace {

// kIds is built from kData, so it has to stay below it: objects at namespace scope in one file are
// initialised in the order they are defined.
const std::string kData = ZC_TEST_DATA_DIR;
const std::string kIds = kData + "/pci.ids";

// Each of the three headings brings its own blank lines in front and ends with one CR LF, so the
// first property line is appended to it directly. Without a heading a section starts with a bare
// CR LF instead.
constexpr const char* kBoardHeading = "\r\n\r\n-- ベースボード情報 ------------------------------------------------\r\n";
constexpr const char* kBiosHeading = "\r\n\r\n-- ＢＩＯＳ情報 ---------------------------------------------------\r\n";
constexpr const char* kVideoHeading = "\r\n\r\n-- ビデオコントローラ情報 ------------------------------------------\r\n";

// One call of FormatWmiSection: the objects go in as a gatherer would deliver them, and the text
// and the memory figure are compared afterwards.
struct FormatCase {
    const char* what;
    int kind;
    std::vector<WmiObject> objects;
    bool withHeading;
    // Only what the call appends. Lines are separated by CR LF and the last one has none, which
    // lets a following section begin with its own separator.
    std::string expected;
    int expectedMemory;  // graphics memory after the call (starts at -1)
};

// Properties are merged across objects into one section. In the two-adapter row the name and
// 536870912 bytes (512 MB) come from the first object and only the missing driver from the second;
// the second's 1073741824 bytes must not replace the memory already found. A value of the wrong
// type counts as missing, so a later object can still supply it.
TEST(WmiSectionFormat, LinesHeadingsAndFirstObjectWins) {
    // The largest 32-bit value. Divided by 1048576 it is just under 4096, and the expected 4095
    // shows that megabytes are rounded down. The explicit 64-bit type selects the integer
    // alternative of the property value.
    const std::uint64_t maxRam = 4294967295u;
    const std::vector<FormatCase> cases = {
        {"base board, three lines under the heading", WMI_BASE_BOARD,
         {{{"Manufacturer", std::string("ASUSTeK")}, {"Product", std::string("P8Z77-V")}, {"Version", std::string("Rev 1.xx")}}},
         true,
         std::string(kBoardHeading) + "製造元:          | ASUSTeK\r\n製品名:          | P8Z77-V\r\nバージョン:      | Rev 1.xx",
         -1},
        {"BIOS without heading: a bare separator", WMI_BIOS,
         {{{"Manufacturer", std::string("AMI")}, {"Version", std::string("ALASKA - 1072009")}, {"Name", std::string("2401")}}},
         false, "\r\nBIOS製造元:      | AMI\r\nBIOSバージョン:  | ALASKA - 1072009\r\nBIOS名称:        | 2401", -1},
        {"BIOS with heading", WMI_BIOS, {{{"Name", std::string("2401")}}}, true,
         std::string(kBiosHeading) + "BIOS名称:        | 2401", -1},
        {"no objects: nothing, not even the heading", WMI_BASE_BOARD, {}, true, "", -1},
        {"objects without known properties: nothing", WMI_BIOS,
         {{{"SerialNumber", std::string("123")}, {"name", std::string("lower case is another name")}}}, true, "", -1},
        {"video: first object wins, a later one fills gaps in its own order", WMI_VIDEO_CONTROLLER,
         {{{"Name", std::string("First")}, {"AdapterRAM", std::uint64_t{536870912}}},
          {{"Name", std::string("Second")}, {"AdapterRAM", std::uint64_t{1073741824}}, {"DriverVersion", std::string("amdgpu")}}},
         true,
         std::string(kVideoHeading) + "コントローラ名称:| First\r\nビデオメモリー:  | 512 MB\r\nドライバ:        | amdgpu", 512},
        {"video: 4294967295 bytes are 4095 MB", WMI_VIDEO_CONTROLLER, {{{"AdapterRAM", maxRam}}}, true,
         std::string(kVideoHeading) + "ビデオメモリー:  | 4095 MB", 4095},
        {"video: more than 4 GiB", WMI_VIDEO_CONTROLLER, {{{"AdapterRAM", std::uint64_t{25769803776}}}}, true,
         std::string(kVideoHeading) + "ビデオメモリー:  | 24576 MB", 24576},
        {"video: wrong types are skipped, a later object's right type counts", WMI_VIDEO_CONTROLLER,
         {{{"AdapterRAM", std::string("512 MB")}, {"Name", std::uint64_t{5}}},
          {{"Name", std::string("Real")}, {"AdapterRAM", std::uint64_t{268435456}}}},
         true, std::string(kVideoHeading) + "コントローラ名称:| Real\r\nビデオメモリー:  | 256 MB", 256},
        {"video: every property in table order", WMI_VIDEO_CONTROLLER,
         {{{"Name", std::string("N")}, {"AdapterRAM", std::uint64_t{1048575}}, {"DriverDate", std::string("20230101000000.000000-000")},
           {"DriverVersion", std::string("D")}, {"VideoModeDescription", std::string("M")}}},
         true,
         std::string(kVideoHeading) +
             "コントローラ名称:| N\r\nビデオメモリー:  | 0 MB\r\nドライバ日付:    | 20230101000000.000000-000\r\n"
             "ドライバ:        | D\r\nビデオモード:    | M",
         0},
        {"board properties do not count for the BIOS", WMI_BIOS, {{{"Product", std::string("P")}}}, true, "", -1},
        {"broken UTF-8 is replaced", WMI_BASE_BOARD, {{{"Manufacturer", std::string("A\xff" "B")}}}, false,
         "\r\n製造元:          | A\xEF\xBF\xBD" "B", -1},
    };
    // The rows are independent: text and memory start afresh for each, so a row can be added or
    // moved without touching the others.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Text already present shows that the function appends. A row that expects nothing must
        // leave exactly "before", with no stray separator.
        std::string section = "before";
        // -1 tells "never written" from a real result of 0, which the row with 1048575 bytes gives
        // because it is one byte short of a megabyte.
        int memory = -1;
        // The result is 1 in each row, even where nothing was appended: it says that the kind is
        // known, not that text was produced.
        EXPECT_EQ(FormatWmiSection(c.kind, c.objects, section, &memory, c.withHeading), 1);
        EXPECT_EQ(section, "before" + c.expected);
        EXPECT_EQ(memory, c.expectedMemory);
    }
}

// The calls share `section` and `memory`, so their order matters. The first must leave the text
// empty, because the second compares the whole string without clearing it.
TEST(WmiSectionFormat, MemoryOnlyForTheVideoKindAndOnlyWhenAsked) {
    std::string section;
    int memory = -1;
    // Not a video section: the out-value is left alone even when the object has the property.
    EXPECT_EQ(FormatWmiSection(WMI_BASE_BOARD, {{{"AdapterRAM", std::uint64_t{1 << 30}}}}, section, &memory, true), 1);
    EXPECT_EQ(memory, -1);
    // The heading was asked for, but AdapterRAM is no base board property, so no line is produced
    // and the heading is left out too.
    EXPECT_EQ(section, "");
    // No out-value: still formats.
    EXPECT_EQ(FormatWmiSection(WMI_VIDEO_CONTROLLER, {{{"AdapterRAM", std::uint64_t{1 << 30}}}}, section, nullptr, true), 1);
    // 1 << 30 is 1073741824 bytes, and divided by 1048576 that gives 1024 MB. The line must appear
    // although there is nowhere to store the number.
    EXPECT_EQ(section, std::string(kVideoHeading) + "ビデオメモリー:  | 1024 MB");
    // Absurd sizes are clamped rather than wrapped.
    section.clear();
    // UINT64_MAX bytes are 17592186044415 MB, far beyond the 2147483647 an int can hold, so the
    // out-value must stop at INT_MAX.
    EXPECT_EQ(FormatWmiSection(WMI_VIDEO_CONTROLLER, {{{"AdapterRAM", UINT64_MAX}}}, section, &memory, true), 1);
    EXPECT_EQ(memory, INT_MAX);
    // Unknown kinds do nothing.
    section.clear();
    // 0 marks a kind the formatter does not know. A known kind without usable properties gives 1
    // with the same empty text, so callers can tell the two apart only by the result.
    EXPECT_EQ(FormatWmiSection(3, {{{"Name", std::string("x")}}}, section, &memory, true), 0);
    EXPECT_EQ(section, "");
}

// Directs the gatherers to a directory tree under the test data instead of the machine's own.
// Screen mode and GL facts keep their defaults, and a test that needs them sets them on the
// returned object.
InventorySources Fixture(const std::string& name) {
    InventorySources sources;
    sources.root = kData + "/" + name;
    // The id list is shared by the fixtures and lies outside their trees, so expected device names
    // do not depend on what the machine has installed.
    sources.pciIdsPath = kIds;
    return sources;
}

// Flattens objects into one comparable string, for example {Name="X";AdapterRAM=5;}. No objects
// give an empty string while one object without properties gives {}, so the two stay distinct.
// Properties keep their stored order, which makes the comparison check the order as well.
std::string Describe(const std::vector<WmiObject>& objects) {
    std::string text;
    for (const WmiObject& object : objects) {
        text += "{";
        for (const WmiProperty& property : object) {
            text += property.name + "=";
            if (const auto* s = std::get_if<std::string>(&property.value)) {
                // Strings are quoted and numbers are not, so a memory size delivered as text would
                // not pass for the number.
                text += "\"" + *s + "\"";
            } else {
                text += std::to_string(std::get<std::uint64_t>(property.value));
            }
            text += ";";
        }
        text += "}";
    }
    return text;
}

// One fixture tree combined with a screen mode and a GL driver's answer, and the objects that
// VideoControllers gathering should make of them.
struct VideoCase {
    const char* what;
    const char* fixture;
    std::optional<std::string> screenMode;
    GlProbeFacts gl;
    // An empty string is a different outcome from nothing: the "server" tree has no display device
    // but could be searched, whereas "arm" without a screen has no source at all.
    std::optional<std::string> expectedObjects;  // nothing: the source is unavailable
};

// What a GL driver says: its strings, and the PCI ids and memory it gives (0 ids: none given).
GlProbeFacts Driver(const char* vendor, const char* renderer, unsigned pciVendor, unsigned pciDevice,
                    std::optional<std::uint64_t> memory) {
    GlProbeFacts gl;
    gl.vendor = vendor;
    gl.renderer = renderer;
    // The version is the same for all users of this helper, so no expected result here can depend
    // on it.
    gl.version = "4.6";
    gl.pciVendorId = pciVendor;
    gl.pciDeviceId = pciDevice;
    gl.adapterMemoryBytes = memory;
    return gl;
}

// Names as the lookup composes them, the vendor's entry followed by the device's. They must match
// the text in the test's pci.ids exactly.
const char* const kIntel630 = "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]";
const char* const kRx580 = "Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]";

// At most one object is expected, even from the two-device "desktop" tree: the GL facts pick the
// device, and without them the first is taken. Memory must belong to that device. The NV194 rows
// differ only in the device id, 0x2684 against 0x2685, and only the matching one gets the
// 536870912 bytes.
TEST(HardwareGatherers, VideoControllersFromPciTrees) {
    // Left without its closing brace, so that one row can add the screen mode and another can
    // close the object at once.
    const std::string intel = std::string("{Name=\"") + kIntel630 + "\";DriverVersion=\"i915\";";
    const std::vector<VideoCase> cases = {
        {"no GL: the first device, with nothing of the second", "desktop",
         std::string("1920 x 1080 x 16777216 colors"), GlProbeFacts{},
         intel + "VideoModeDescription=\"1920 x 1080 x 16777216 colors\";}"},
        {"radeonsi renders: the AMD card with its DRM memory, which wins over the GL driver's", "desktop",
         std::string("1920 x 1080 x 16777216 colors"),
         Driver("AMD", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", 0x1002, 0x67df, 1 << 20),
         std::string("{Name=\"") + kRx580 +
             "\";AdapterRAM=4294967295;DriverVersion=\"amdgpu\";VideoModeDescription=\"1920 x 1080 x 16777216 "
             "colors\";}"},
        {"iris renders: the Intel device, and the AMD card's memory is not shown under its name", "desktop",
         std::nullopt, Driver("Intel", "Mesa Intel(R) UHD Graphics 630 (CFL GT2)", 0x8086, 0x3e92, std::nullopt),
         intel + "}"},
        {"NVIDIA's driver: no PCI ids, the NVX memory goes to the only NVIDIA device", "nvidia", std::nullopt,
         Driver("NVIDIA Corporation", "NVIDIA GeForce RTX 4090/PCIe/SSE2", 0, 0, 25757220864),
         std::string("{Name=\"NVIDIA Corporation AD102 [GeForce RTX 4090]\";AdapterRAM=25757220864;"
                     "DriverVersion=\"nvidia 535.54.03\";}")},
        {"GL driver memory fills in when the ids match", "nvidia", std::nullopt,
         Driver("Mesa", "NV194", 0x10de, 0x2684, 536870912),
         std::string("{Name=\"NVIDIA Corporation AD102 [GeForce RTX 4090]\";AdapterRAM=536870912;"
                     "DriverVersion=\"nvidia 535.54.03\";}")},
        {"GL driver memory of another device is not used", "nvidia", std::nullopt,
         Driver("Mesa", "NV194", 0x10de, 0x2685, 536870912),
         std::string("{Name=\"NVIDIA Corporation AD102 [GeForce RTX 4090]\";DriverVersion=\"nvidia 535.54.03\";}")},
        {"no display device", "server", std::nullopt, GlProbeFacts{}, std::string("")},
        {"no display device, but a screen", "server", std::string("800 x 600 x 65536 colors"), GlProbeFacts{},
         std::string("{VideoModeDescription=\"800 x 600 x 65536 colors\";}")},
        {"no PCI bus and no screen: unavailable", "arm", std::nullopt, GlProbeFacts{}, std::nullopt},
        {"no PCI bus, a screen", "arm", std::string("1280 x 720 x 16777216 colors"), GlProbeFacts{},
         std::string("{VideoModeDescription=\"1280 x 720 x 16777216 colors\";}")},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.what);
        InventorySources sources = Fixture(c.fixture);
        sources.screenMode = c.screenMode;
        // Only the address is handed over; the row outlives the call. Rows without GL pass an
        // empty facts object here, not a null pointer.
        sources.gl = &c.gl;
        const auto objects = GatherVideoControllers(sources);
        // This has to be an ASSERT: if only the gatherer returned a value, the comparison below
        // would dereference an empty optional.
        ASSERT_EQ(objects.has_value(), c.expectedObjects.has_value());
        if (objects) {
            EXPECT_EQ(Describe(*objects), *c.expectedObjects);
        }
    }
}

// Omitting the memory leaves it unknown, which is what allows the GL driver's figure to be filled
// in later.
GraphicsDevice Device(const char* name, unsigned vendor, unsigned device, std::optional<std::uint64_t> memory = {}) {
    GraphicsDevice d;
    d.name = name;
    d.vendorId = vendor;
    d.deviceId = device;
    d.memoryBytes = memory;
    return d;
}

// Follows one device list through choosing, memory attribution and marking, with the expected
// state after each.
struct RenderingCase {
    const char* what;
    std::vector<GraphicsDevice> devices;
    GlProbeFacts gl;
    std::optional<std::size_t> renders;        // ChooseRenderingDevice
    // When no device renders this is still 0, because the first device is described anyway. With
    // an empty device list the value is ignored and the test expects no index.
    std::size_t described;                     // MarkRenderingDevice
    std::vector<std::optional<std::uint64_t>> memory;  // each device's memory afterwards
    bool unused;                               // the software-rasterizer rule
};

// Ids from the driver decide first, and ids that match no listed device mean that none renders.
// Without ids the vendor string narrows the choice, and among several boards of that vendor the
// renderer's model name decides: "RTX 4090" selects the second NVIDIA board. If the name fits
// neither, the first renders but the memory is given to no device, since its owner is unknown.
TEST(GraphicsDevices, RenderingDeviceMemoryAndUnusedDevice) {
    const GraphicsDevice intel = Device("Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]", 0x8086, 0x9a49);
    const GraphicsDevice nvidia = Device("NVIDIA Corporation GA107M [GeForce RTX 3050 Mobile]", 0x10de, 0x25a2);
    const GraphicsDevice nvidia2 = Device("NVIDIA Corporation AD102 [GeForce RTX 4090]", 0x10de, 0x2684);
    // The only device that starts with memory of its own. Its 8589934592 bytes differ from the
    // driver's figure below, so an overwrite would show.
    const GraphicsDevice amd = Device(kRx580, 0x1002, 0x67df, 8589934592);
    // Exactly 2 to the power of 32, so a value cut to 32 bits anywhere on the way would arrive as
    // 0.
    const std::uint64_t nvx = 4294967296;
    const std::vector<RenderingCase> cases = {
        {"hybrid laptop on NVIDIA's driver: the vendor picks the NVIDIA device, which gets the NVX memory",
         {intel, nvidia}, Driver("NVIDIA Corporation", "NVIDIA GeForce RTX 3050 Laptop GPU/PCIe/SSE2", 0, 0, nvx),
         1, 1, {std::nullopt, nvx}, false},
        {"hybrid laptop rendering on Intel (iris gives the ids)", {intel, nvidia},
         Driver("Intel", "Mesa Intel(R) Xe Graphics (TGL GT2)", 0x8086, 0x9a49, std::nullopt), 0, 0,
         {std::nullopt, std::nullopt}, false},
        {"two NVIDIA boards: the one the renderer names renders and gets the memory", {nvidia, nvidia2},
         Driver("NVIDIA Corporation", "NVIDIA GeForce RTX 4090/PCIe/SSE2", 0, 0, nvx), 1, 1, {std::nullopt, nvx},
         false},
        {"two NVIDIA boards, renderer names neither: the first renders, the memory belongs to no one",
         {nvidia, nvidia2}, Driver("NVIDIA Corporation", "NVIDIA TITAN/PCIe/SSE2", 0, 0, nvx), 0, 0,
         {std::nullopt, std::nullopt}, false},
        {"AMD's own driver without ids: the AMD device, keeping its own memory", {intel, amd},
         Driver("Advanced Micro Devices, Inc.", "AMD Radeon RX 580", 0, 0, nvx), 1, 1, {std::nullopt, 8589934592},
         false},
        {"llvmpipe draws beside a GPU: none renders, the first is described, its driver unused", {amd},
         Driver("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, std::nullopt), std::nullopt, 0, {8589934592},
         true},
        {"llvmpipe without any PCI display device", {},
         Driver("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, std::nullopt), std::nullopt, 0, {}, false},
        {"ids of a device that is not on the bus (virtio, a remote GPU): none renders", {intel},
         Driver("Mesa", "virgl", 0x1af4, 0x1050, 1 << 30), std::nullopt, 0, {std::nullopt}, false},
        {"no GL strings: none renders", {nvidia}, GlProbeFacts{}, std::nullopt, 0, {std::nullopt}, false},
        {"a Mesa driver of unknown vendor without ids: none renders", {intel},
         Driver("Mesa", "V3D 4.2", 0, 0, std::nullopt), std::nullopt, 0, {std::nullopt}, false},
    };
    for (const RenderingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the attribution and marking steps change the devices while the row stays
        // constant.
        std::vector<GraphicsDevice> devices = c.devices;
        EXPECT_EQ(ChooseRenderingDevice(devices, c.gl), c.renders);
        // Memory is attributed before any device is marked, so it cannot rely on the `renders`
        // flags.
        AttributeGlMemory(devices, c.gl);
        const std::optional<std::size_t> described = MarkRenderingDevice(devices, c.gl);
        if (!devices.empty()) {
            EXPECT_EQ(described, c.described);
        } else {
            EXPECT_EQ(described, std::nullopt);
        }
        // Guards the indexing of c.memory in the loop below.
        ASSERT_EQ(devices.size(), c.memory.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].memoryBytes, c.memory[i]) << i;
            // An empty optional equals no index, so when nothing renders this demands a false flag
            // on each device, including the one that is described.
            EXPECT_EQ(devices[i].renders, c.renders == i) << i;
        }
        // A software renderer alone is not enough: there must also be a display device left idle.
        // llvmpipe with one AMD card gives true, and llvmpipe with an empty list gives false.
        EXPECT_EQ(DisplayDeviceUnused(IsSoftwareRenderer(c.gl), devices.size()), c.unused);
    }
}

TEST(HardwareGatherers, UnknownIdsAreNamedNumerically) {
    // The vendor is listed but the device is not, so only the device part falls back to its
    // hexadecimal id. In the next check the vendor is unknown too, and both ids are printed.
    EXPECT_EQ(platform::LookupPciDeviceName(0x10de, 0x1234, kIds), "NVIDIA Corporation Device 1234");
    EXPECT_EQ(platform::LookupPciDeviceName(0xabcd, 0x1234, kIds), "Device abcd:1234");
}

// The whole path for one section, from the files of a fixture tree to the finished text.
struct SectionCase {
    const char* what;
    const char* fixture;
    int kind;
    bool withHeading;
    // 1 means the source could be read, even if it held nothing to show, as for the board of
    // "nvidia"; 0 means there is no such source or the kind is unknown.
    int expectedResult;
    std::string expected;
    int expectedMemory;
};

// Gathering and formatting run together here, so these rows catch mismatches in property names
// between the two that the separate tests above would miss.
TEST(HardwareGatherers, SectionsFromFixtureTrees) {
    const std::vector<SectionCase> cases = {
        {"desktop video without GL: the first device alone, no memory of the other", "desktop",
         WMI_VIDEO_CONTROLLER, true, 1,
         std::string(kVideoHeading) +
             "コントローラ名称:| Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]\r\n"
             "ドライバ:        | i915",
         -1},
        {"desktop board", "desktop", WMI_BASE_BOARD, true, 1,
         std::string(kBoardHeading) +
             "製造元:          | ASUSTeK COMPUTER INC.\r\n製品名:          | PRIME Z370-A\r\nバージョン:      | Rev X.0x",
         -1},
        {"desktop BIOS continuing the board section", "desktop", WMI_BIOS, false, 1,
         "\r\nBIOS製造元:      | American Megatrends Inc.\r\nBIOSバージョン:  | 2401\r\nBIOS名称:        | 07/12/2019", -1},
        {"no board files: empty board section", "nvidia", WMI_BASE_BOARD, true, 1, "", -1},
        {"odd DMI files: broken bytes replaced, unreadable, empty and dangling ones left out", "server",
         WMI_BASE_BOARD, true, 1,
         std::string(kBoardHeading) + "製造元:          | \xEF\xBF\xBD\xEF\xBF\xBD" "Board\xEF\xBF\xBD Maker \xEF\xBF\xBD", -1},
        {"odd BIOS files: value cut at NUL, CR LF stripped", "server", WMI_BIOS, true, 1,
         std::string(kBiosHeading) + "BIOSバージョン:  | V1.0\r\nBIOS名称:        | 01/01/2011", -1},
        {"no DMI: nothing read", "arm", WMI_BASE_BOARD, true, 0, "", -1},
        {"no DMI: nothing read (BIOS)", "empty", WMI_BIOS, true, 0, "", -1},
        {"no PCI and no screen: nothing read", "empty", WMI_VIDEO_CONTROLLER, true, 0, "", -1},
        {"unknown kind", "desktop", 7, true, 0, "", -1},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string section;
        // It stays -1 in each row. For the "desktop" video section this matters most: the
        // described Intel device has no known memory, and the AMD card's must not be reported in
        // its place.
        int memory = -1;
        EXPECT_EQ(ReadWmiSection(c.kind, section, &memory, c.withHeading, Fixture(c.fixture)), c.expectedResult);
        EXPECT_EQ(section, c.expected);
        EXPECT_EQ(memory, c.expectedMemory);
    }
}

}  // namespace
}  // namespace zentra::check
