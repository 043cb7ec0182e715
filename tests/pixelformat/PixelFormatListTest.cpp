// The rules of the pixel-format list without a display: the row texts of a descriptor, which
// formats are listed, the columns, the red row and what OK stores.
#include "pixelformat/PixelFormatList.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace zentra;
using namespace zentra::pixelformat;

// A descriptor from the fields the list shows.
PixelFormatDescriptor Pfd(std::uint32_t flags, int r, int g, int b, int a, int colour, int depth, int stencil,
                          std::uint8_t type = PFD_TYPE_RGBA) {
    // The counts are narrowed to one byte each, so a case may use 0 to 255. The pixel type
    // defaults to RGBA, and only the filter cases need to name another.
    PixelFormatDescriptor d;
    d.dwFlags = flags;
    d.iPixelType = type;
    d.cRedBits = static_cast<std::uint8_t>(r);
    d.cGreenBits = static_cast<std::uint8_t>(g);
    d.cBlueBits = static_cast<std::uint8_t>(b);
    d.cAlphaBits = static_cast<std::uint8_t>(a);
    d.cColorBits = static_cast<std::uint8_t>(colour);
    d.cDepthBits = static_cast<std::uint8_t>(depth);
    d.cStencilBits = static_cast<std::uint8_t>(stencil);
    // Fields the list does not show, set so that a mix-up with them would show.
    d.cAccumBits = 64;
    d.cAccumRedBits = 16;
    d.cAuxBuffers = 3;
    d.cRedShift = 16;
    return d;
}

// The two flags a format must have to be listed at all.
constexpr std::uint32_t kWinGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
// Serves two purposes: it shows the full order of the flag words, and it shows in the filter test
// that additional flags do not keep a format out of the list.
constexpr std::uint32_t kAllFlags = PFD_DOUBLEBUFFER | PFD_STEREO | PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP |
                                    PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT |
                                    PFD_NEED_PALETTE | PFD_NEED_SYSTEM_PALETTE | PFD_GENERIC_ACCELERATED;

TEST(PixelFormatRowTexts, EveryColumnOfTypicalAndExtremeFormats) {
    const struct {
        const char* name;
        int number;
        PixelFormatDescriptor pfd;
        // The texts stand in the order of the list's columns: number, generic yes or no, colour
        // bits with their total in brackets, depth/stencil, buffering, flag words. The number is
        // padded to two places and followed by a space, so 7 gives " 7 " and 123 gives "123 ".
        // Double buffering and the generic flag show up only in their own columns, not among the
        // words.
        std::array<std::string, 6> texts;
    } cases[] = {
        {"generic double-buffered with alpha", 7,
         Pfd(kWinGl | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT, 8, 8, 8, 8, 32, 24, 8),
         {" 7 ", "はい", "8/8/8/8 (32)", "24/8", "DBL", "WIN GL "}},
        {"hardware single-buffered, bitmap and GDI", 12,
         Pfd(kWinGl | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI, 5, 6, 5, 0, 16, 16, 0),
         {"12 ", "いいえ", "5/6/5/0 (16)", "16/0", "SNG", "WIN BMP GDI GL "}},
        {"three-digit number is not cut", 123, Pfd(kWinGl, 10, 10, 10, 2, 32, 0, 0),
         {"123 ", "いいえ", "10/10/10/2 (32)", "0/0", "SNG", "WIN GL "}},
        {"every flag, in the column's order", 1, Pfd(kAllFlags, 8, 8, 8, 0, 24, 32, 0),
         {" 1 ", "はい", "8/8/8/0 (24)", "32/0", "DBL", "WIN ACC BMP GDI PAL SPAL GL STREO "}},
        {"no flags at all", 2, Pfd(0, 0, 0, 0, 0, 0, 0, 0), {" 2 ", "いいえ", "0/0/0/0 (0)", "0/0", "SNG", ""}},
        {"largest counts", 99, Pfd(kWinGl | PFD_DOUBLEBUFFER, 255, 255, 255, 255, 255, 255, 255),
         {"99 ", "いいえ", "255/255/255/255 (255)", "255/255", "DBL", "WIN GL "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatRowTexts(c.number, c.pfd), c.texts);
    }
}

TEST(PixelFormatRowTexts, EachFlagHasItsWordEndingWithASpace) {
    const struct {
        // Each flag is passed alone, so a word can come from no other flag.
        std::uint32_t flag;
        const char* word;
    } cases[] = {
        {PFD_DRAW_TO_WINDOW, "WIN "},    {PFD_GENERIC_ACCELERATED, "ACC "}, {PFD_DRAW_TO_BITMAP, "BMP "},
        {PFD_SUPPORT_GDI, "GDI "},       {PFD_NEED_PALETTE, "PAL "},        {PFD_NEED_SYSTEM_PALETTE, "SPAL "},
        {PFD_SUPPORT_OPENGL, "GL "},     {PFD_STEREO, "STREO "},
        // Flags with a column of their own have no word.
        {PFD_DOUBLEBUFFER, ""},          {PFD_GENERIC_FORMAT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FormatFlagWords(c.flag), c.word);
    }
    // Order does not follow the flag values: ACC (0x1000) comes second, STREO (0x2) last.
    EXPECT_EQ(FormatFlagWords(PFD_STEREO | PFD_GENERIC_ACCELERATED | PFD_DRAW_TO_WINDOW), "WIN ACC STREO ");
}

TEST(PixelFormatListFilter, OnlyRgbaFormatsThatDrawToAWindowWithOpenGl) {
    const struct {
        const char* name;
        PixelFormatDescriptor pfd;
        // A format is listed when its type is RGBA and both flags of kWinGl are set. The flags are
        // tested as bits and not for equality, which is why kAllFlags passes. Type 2 is neither
        // RGBA (0) nor colour index (1) and must be refused too.
        bool listed;
    } cases[] = {
        {"RGBA, window, OpenGL", Pfd(kWinGl, 8, 8, 8, 0, 24, 24, 0), true},
        {"with every other flag too", Pfd(kAllFlags, 8, 8, 8, 0, 24, 24, 0), true},
        {"colour index", Pfd(kWinGl, 0, 0, 0, 0, 8, 16, 0, PFD_TYPE_COLORINDEX), false},
        {"no window", Pfd(PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 8, 8, 8, 0, 24, 24, 0), false},
        {"no OpenGL", Pfd(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_GDI, 8, 8, 8, 0, 24, 24, 0), false},
        {"neither", Pfd(PFD_DOUBLEBUFFER, 8, 8, 8, 0, 24, 24, 0), false},
        {"unknown pixel type", Pfd(kWinGl, 8, 8, 8, 0, 24, 24, 0, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsListedFormat(c.pfd), c.listed);
    }
}

TEST(PixelFormatListColumns, HeadingsAlignmentsAndWidths) {
    const struct {
        const char* heading;
        ColumnAlign align;
        int width;
    } expected[] = {
        {"ID", ColumnAlign::kRight, 30},  {"汎用", ColumnAlign::kLeft, 50},     {"RGBA", ColumnAlign::kLeft, 90},
        {"ZS", ColumnAlign::kLeft, 70},   {"バッファ", ColumnAlign::kLeft, 50}, {"特性", ColumnAlign::kLeft, 250},
    };
    // ASSERT, because the loop runs over the real columns and would read past the end of expected
    // if there were more of them.
    ASSERT_EQ(kFormatListColumns.size(), std::size(expected));
    for (std::size_t i = 0; i < kFormatListColumns.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares the characters of the headings; comparing the pointers would say nothing about
        // the text.
        EXPECT_STREQ(kFormatListColumns[i].heading, expected[i].heading);
        EXPECT_EQ(kFormatListColumns[i].align, expected[i].align);
        EXPECT_EQ(kFormatListColumns[i].width, expected[i].width);
    }
}

TEST(PixelFormatListRedRow, OnlyARowOfTheListWhoseFormatIsTheCurrentOne) {
    const struct {
        const char* name;
        // The row index, valid from 0 to itemCount - 1. A row is red when its index is valid, its
        // itemData equals currentFormat and that number is above 0. Without the last condition a
        // row holding -1 would turn red while no format is chosen, since -1 equals -1.
        long item;
        int itemCount;
        long itemData;
        int currentFormat;
        bool red;
    } cases[] = {
        {"the current format", 3, 10, 7, 7, true},
        {"first row", 0, 10, 1, 1, true},
        {"last row", 9, 10, 40, 40, true},
        {"another format", 3, 10, 8, 7, false},
        {"no format chosen yet (-1)", 3, 10, -1, -1, false},
        {"no format set (0)", 3, 10, 0, 0, false},
        {"index past the rows", 10, 10, 7, 7, false},
        {"negative index", -1, 10, 7, 7, false},
        {"empty list", 0, 0, 7, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCurrentFormatRow(c.item, c.itemCount, c.itemData, c.currentFormat), c.red);
    }
}

TEST(PixelFormatListColours, TextsStayReadableWhileTheListIsDisabled) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0};
    // WCAG's own figures.
    EXPECT_NEAR(ContrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(white, white), 1.0, 1e-9);
    // Red has a relative luminance of 0.2126, so the ratios are 0.2626 / 0.05 = 5.25 against black
    // and 1.05 / 0.2626 = 4.0 against white.
    EXPECT_NEAR(ContrastRatio(red, black), 5.25, 0.01);
    EXPECT_NEAR(ContrastRatio(red, white), 4.0, 0.01);
    // Black wins on red with 5.25 to 4.0, although red may look like a dark colour.
    EXPECT_EQ(TextOn(red), black);
    EXPECT_EQ(TextOn(Rgb{0, 0, 128}), white);
    const struct {
        const char* name;
        Rgb grey;
        Rgb background;
    } cases[] = {
        {"Adwaita's insensitive text on white", {146, 149, 149}, white},
        {"a light grey on white", {200, 200, 200}, white},
        {"a grey that already reads", {80, 80, 80}, white},
        {"a dark theme's grey on its dark list", {100, 100, 100}, {45, 45, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb text = ReadableGreyText(c.grey, c.background);
        // This must hold for every row, whether the grey was kept or moved.
        EXPECT_GE(ContrastRatio(text, c.background), kReadableContrast);
        if (ContrastRatio(c.grey, c.background) >= kReadableContrast) {
            EXPECT_EQ(text, c.grey) << "a readable grey is kept";
        } else {
            // Moved no further than needed: one step back would not read.
            const int back = ContrastRatio(c.background, white) < 3 ? 1 : -1;
            // One step back towards the original grey. On a light background, whose contrast with
            // white is below 3, the text was darkened and back is +1; on a dark one it was
            // lightened and back is -1. If this colour were readable too, ReadableGreyText would
            // have gone a step too far.
            const Rgb lessMoved{text.r + back, text.g + back, text.b + back};
            EXPECT_LT(ContrastRatio(lessMoved, c.background), kReadableContrast);
            // Red and blue must move by the same amount. The grey (146, 149, 149) has unequal
            // channels, and setting them separately would change its tint.
            EXPECT_EQ(text.r - c.grey.r, text.b - c.grey.b) << "the grey stays a grey";
        }
    }
}

TEST(PixelFormatListOk, WhatIsStoredForEachStateOfBoxAndSelection) {
    const struct {
        const char* name;
        int autoSelect;
        // The format number of the first selected row, or 0 when nothing is selected. Negative
        // values count as no format as well.
        long firstSelected;
        // An empty optional means that the stored setting is left alone, which differs from 0:
        // that is stored and means automatic choice. A ticked box gives 0 even with row 7
        // selected, while an unticked box needs a number above 0.
        std::optional<int> stored;
    } cases[] = {
        {"box ticked, nothing selected: automatic", 1, 0, 0},
        {"box ticked, a row selected: still automatic", 1, 7, 0},
        {"box unticked, format 7 selected", 0, 7, 7},
        {"box unticked, format 1 selected", 0, 1, 1},
        {"box unticked, nothing selected: nothing stored", 0, 0, std::nullopt},
        {"box unticked, a row without a format: nothing stored", 0, -3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelFormatIndexOnOk(c.autoSelect, c.firstSelected), c.stored);
    }
}

TEST(PixelFormatRendererText, RendererTwoSpacesNumber) {
    EXPECT_EQ(RendererText("llvmpipe (LLVM 15.0.6, 256 bits)", 12), "llvmpipe (LLVM 15.0.6, 256 bits)  12");
    // The two spaces stay even when the renderer name is empty.
    EXPECT_EQ(RendererText("", 3), "  3");
}

}  // namespace
