/*
 * Checks the view's rendering rules by calling them directly with literal inputs, without opening
 * a window or creating a GL context. The first tests follow one chain of values: a renderer class
 * is an input to the draw buffer mode, modes become GL buffers, and the buffer helps decide
 * whether a frame ends in a swap. The rest cover the diagnostic text, 8-bit palettes and small
 * colour, time and pixel helpers. Most rules are tables run by a loop of EXPECT checks, so one
 * failing row doesn't hide the others. The tests share no state and can run in any order.
 */
#include "view/ViewRules.h"

#include "render/FrameState.h"

#include <gtest/gtest.h>

#include <string>

namespace v = zentra::view;

// "GDI Generic" must match exactly, while "llvmpipe" still counts as generic with version text
// behind it. "Intel" may stand in mid-string, as in "Mobile Intel 945 Express", but what follows
// it matters: a space gives ICD_INTEL in these rows.
TEST(ViewRulesTest, RendererClasses) {
    struct Case {
        const char* renderer;
        int rendererClass;
    } const cases[] = {
        {nullptr, v::ICD_OTHER},
        {"GDI Generic", v::ICD_GENERIC},
        {"GDI Generic 2", v::ICD_OTHER},        // only the exact name
        {"llvmpipe (LLVM 15.0.6, 256 bits)", v::ICD_GENERIC},
        {"softpipe", v::ICD_GENERIC},
        {"Mesa X11", v::ICD_GENERIC},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", v::ICD_OTHER},  // "Intel" followed by "("
        {"Intel\xC2\xAE HD Graphics", v::ICD_OTHER},                 // followed by a trade-mark sign
        {"Intel HD Graphics 4000", v::ICD_INTEL},
        {"Mobile Intel 945 Express", v::ICD_INTEL},
        {"AMD Radeon RX 580", v::ICD_OTHER},
        {"", v::ICD_OTHER},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined behaviour, so the null row needs the
        // substitute text.
        EXPECT_EQ(v::ClassifyRenderer(c.renderer), c.rendererClass) << (c.renderer ? c.renderer : "(null)");
    }
}

TEST(ViewRulesTest, DrawBufferModes) {
    // The low byte is the major version and the next byte the minor, so 0x0106 means 6.1.
    constexpr unsigned kWin60 = 0x0006;
    constexpr unsigned kWin61 = 0x0106;
    struct Case {
        int setting, rendererClass;
        unsigned version;
        int composition;
        // Settings 1 and 2 are returned as they stand and 0 gives 2. A negative setting gives 5
        // only for an Intel renderer on exactly 6.0 with composition on; if one of these
        // conditions fails, it falls back to 2.
        std::uint32_t mode;
    } const cases[] = {
        {1, v::ICD_OTHER, 0, 0, 1},      {1, v::ICD_GENERIC, kWin60, 1, 1}, {1, v::ICD_INTEL, kWin60, 1, 1},
        {2, v::ICD_INTEL, kWin60, 1, 2}, {0, v::ICD_INTEL, kWin60, 1, 2},   {-1, v::ICD_INTEL, kWin60, 1, 5},
        {-3, v::ICD_INTEL, kWin60, 1, 5}, {-1, v::ICD_INTEL, kWin61, 1, 2}, {-1, v::ICD_INTEL, kWin60, 0, 2},
        {-1, v::ICD_GENERIC, kWin60, 1, 2}, {-1, v::ICD_OTHER, kWin60, 1, 2}, {-1, v::ICD_INTEL, 0, 1, 2},
    };
    for (const Case& c : cases) {
        int asked = 0;
        // Composition is passed as a callback rather than a value, so the test can count how often
        // the rule asks for it.
        const std::uint32_t mode = v::DrawBufferMode(c.setting, c.rendererClass, c.version, [&] {
            ++asked;
            return c.composition;
        });
        EXPECT_EQ(mode, c.mode) << "setting " << c.setting << " class " << c.rendererClass << " version " << c.version
                                << " composition " << c.composition;
        // Composition is looked at only when everything else asks for mode 5.
        const bool needed = c.setting < 0 && c.rendererClass == v::ICD_INTEL && c.version == kWin60;
        // The count also fails if composition is queried twice for one decision.
        EXPECT_EQ(asked, needed ? 1 : 0);
    }
}

TEST(ViewRulesTest, DrawBufferAndSwap) {
    EXPECT_EQ(v::DrawBufferOf(1), v::GLBUF_FRONT);
    EXPECT_EQ(v::DrawBufferOf(2), v::GLBUF_BACK);
    EXPECT_EQ(v::DrawBufferOf(5), v::GLBUF_FRONT);  // mode 5 draws into the front buffer
    EXPECT_EQ(v::DrawBufferOf(0), v::GLBUF_FRONT_AND_BACK);
    EXPECT_EQ(v::DrawBufferOf(3), v::GLBUF_FRONT_AND_BACK);

    // A swap needs all three: a double-buffered format, a target other than the front buffer
    // alone, and noSwap at 0. The rows break these one at a time, except the last, which breaks
    // two.
    constexpr std::uint32_t kDouble = zentra::PFD_DOUBLEBUFFER | zentra::PFD_DRAW_TO_WINDOW;
    constexpr std::uint32_t kSingle = zentra::PFD_DRAW_TO_WINDOW;
    struct Case {
        std::uint32_t flags;
        unsigned buffer;
        int noSwap;
        bool swap;
    } const cases[] = {
        {kDouble, v::GLBUF_BACK, 0, true},   {kDouble, v::GLBUF_FRONT_AND_BACK, 0, true},
        {kDouble, v::GLBUF_FRONT, 0, false}, {kDouble, v::GLBUF_BACK, 1, false},
        {kSingle, v::GLBUF_BACK, 0, false},  {kSingle, v::GLBUF_FRONT, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(v::SwapAfterFrame(c.flags, c.buffer, c.noSwap), c.swap)
            << "flags " << c.flags << " buffer " << c.buffer << " noSwap " << c.noSwap;
    }
}

TEST(ViewRulesTest, DiagnosticLine) {
    EXPECT_EQ(v::InitOpenGLDiagnostic("llvmpipe", "4.5 Mesa", 1, 2),
              "■C3DModelView::InitOpenGL■ GLレンダラー=[llvmpipe], GLバージョン=[4.5 Mesa]\r\n"
              "\tm_nOpenGL_ICD=1, m_dwDrawBuffer=0002\r\n");
    EXPECT_EQ(v::InitOpenGLDiagnostic(nullptr, nullptr, 0, 5),
              "■C3DModelView::InitOpenGL■ GLレンダラー=[???], GLバージョン=[]\r\n"
              "\tm_nOpenGL_ICD=0, m_dwDrawBuffer=0005\r\n");
    // The class is printed in decimal and the draw buffer as four uppercase hex digits, so 0x1A
    // becomes 001A.
    EXPECT_EQ(v::InitOpenGLDiagnostic("Intel HD", "1.1", 945, 0x1A),
              "■C3DModelView::InitOpenGL■ GLレンダラー=[Intel HD], GLバージョン=[1.1]\r\n"
              "\tm_nOpenGL_ICD=945, m_dwDrawBuffer=001A\r\n");
}

// The field is shifted down, masked to its width and scaled to 0..255, dropping the fraction: 5 in
// 3 bits gives 5 * 255 / 7 = 182. Widths 0, 4 and 8 give 0 whatever the index.
TEST(ViewRulesTest, PaletteComponents) {
    struct Case {
        int index, bits, shift;
        unsigned char value;
    } const cases[] = {
        {0, 1, 0, 0},   {1, 1, 0, 255},   {2, 1, 1, 255},  {0x0C, 2, 2, 255}, {0x04, 2, 2, 85},
        {0x08, 2, 2, 170}, {5, 3, 0, 182}, {0xFF, 3, 3, 255}, {3 << 3, 3, 3, 109}, {0xFF, 4, 0, 0},
        {0xFF, 0, 0, 0}, {7, 8, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(v::ComponentFromIndex(c.index, c.bits, c.shift), c.value)
            << c.index << " " << c.bits << " " << c.shift;
    }
}

TEST(ViewRulesTest, PaletteOf332FormatHasTheSystemColours) {
    zentra::PixelFormatDescriptor pfd;
    pfd.dwFlags = zentra::PFD_NEED_PALETTE | zentra::PFD_DRAW_TO_WINDOW;
    pfd.iPixelType = zentra::PFD_TYPE_RGBA;
    pfd.cColorBits = 8;
    pfd.cRedBits = 3;
    pfd.cRedShift = 0;
    pfd.cGreenBits = 3;
    pfd.cGreenShift = 3;
    pfd.cBlueBits = 2;
    pfd.cBlueShift = 6;
    const auto palette = v::BuildPalette(pfd);
    // ASSERT ends the test here on a wrong size, since the indexing below would otherwise read out
    // of bounds.
    ASSERT_EQ(palette.size(), 256u);
    // An entry that keeps its computed colour: 0xFF is white, 0x2D = blue 0, green 5, red 5.
    EXPECT_EQ(palette[0xFF].red, 255);
    EXPECT_EQ(palette[0xFF].green, 255);
    EXPECT_EQ(palette[0xFF].blue, 255);
    EXPECT_EQ(palette[0x2D].red, 182);
    EXPECT_EQ(palette[0x2D].green, 182);
    EXPECT_EQ(palette[0x2D].blue, 0);
    struct Fixed {
        int index;
        unsigned char r, g, b;
    } const fixed[] = {
        {3, 128, 0, 0},     {24, 0, 128, 0},     {27, 128, 128, 0},     {64, 0, 0, 128},
        {67, 128, 0, 128},  {88, 0, 128, 128},   {173, 192, 192, 192},  {181, 192, 220, 192},
        {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
    };
    // These entries differ from their computed colours. Index 3 has red 3 of 7, which would scale
    // to 109, yet 128 is expected.
    for (const Fixed& f : fixed) {
        EXPECT_EQ(palette[static_cast<std::size_t>(f.index)].red, f.r) << f.index;
        EXPECT_EQ(palette[static_cast<std::size_t>(f.index)].green, f.g) << f.index;
        EXPECT_EQ(palette[static_cast<std::size_t>(f.index)].blue, f.b) << f.index;
    }

    // Another 8-bit layout keeps every computed colour.
    pfd.cRedShift = 5;
    pfd.cBlueShift = 0;
    pfd.cGreenShift = 2;
    const auto other = v::BuildPalette(pfd);
    ASSERT_EQ(other.size(), 256u);
    // Index 3 was fixed to dark red in the 3-3-2 layout above. Here its two set bits are the whole
    // blue field, so plain scaling gives full blue and no red.
    EXPECT_EQ(other[3].red, 0);
    EXPECT_EQ(other[3].blue, 255);

    // Formats that need no palette get none.
    for (const int bits : {16, 24, 32}) {
        zentra::PixelFormatDescriptor trueColor;
        // PFD_NEED_PALETTE is left out, and the result must be an empty palette rather than 256
        // unused entries.
        trueColor.dwFlags = zentra::PFD_DRAW_TO_WINDOW;
        trueColor.cColorBits = static_cast<std::uint8_t>(bits);
        EXPECT_TRUE(v::BuildPalette(trueColor).empty()) << bits;
    }
}

TEST(ViewRulesTest, ColourLayoutFrameTimeAndPixelOrder) {
    EXPECT_EQ(zentra::render::RedOf(0xE69898), 0x98);
    EXPECT_EQ(zentra::render::GreenOf(0xE69898), 0x98);
    // Blue is the highest of the three bytes, so 0xE69898 is a light blue; read as 0xRRGGBB it
    // would be a pink.
    EXPECT_EQ(zentra::render::BlueOf(0xE69898), 0xE6);

    EXPECT_EQ(v::FrameTimeBetween(1000, 1016), 16);
    EXPECT_EQ(v::FrameTimeBetween(1000, 1000), 1);  // a measured 0 is stored as 1
    // Unsigned subtraction carries over the wrap: 0x00000004 - 0xFFFFFFF0 is 0x14, or 20.
    EXPECT_EQ(v::FrameTimeBetween(0xFFFFFFF0u, 0x00000004u), 20);  // across the clock's wrap

    EXPECT_EQ(v::Stride32(1), 4);
    EXPECT_EQ(v::Stride32(326), 1304);
    std::vector<unsigned char> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // Works in place on four-byte pixels, exchanging the first and third bytes; the second and
    // fourth stay put.
    v::SwapRedBlue(pixels);
    EXPECT_EQ(pixels, (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8}));
}
