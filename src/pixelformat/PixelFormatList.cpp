/*
 * Turns pixel format descriptors and control values into the strings, colours and decisions that a
 * format list needs. FormatRowTexts builds one row from a descriptor and leaves its last cell to
 * FormatFlagWords, while ReadableGreyText and TextOn judge colours through ContrastRatio, which
 * rests on Luminance. No function keeps state between calls, so they can be called in any order.
 */
#include "pixelformat/PixelFormatList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentra::pixelformat {

namespace {

struct FlagWord {
    std::uint32_t flag;
    const char* word;
};

// In the order the column shows them.
constexpr FlagWord kFlagWords[] = {
    {PFD_DRAW_TO_WINDOW, "WIN "},    {PFD_GENERIC_ACCELERATED, "ACC "}, {PFD_DRAW_TO_BITMAP, "BMP "},
    {PFD_SUPPORT_GDI, "GDI "},       {PFD_NEED_PALETTE, "PAL "},        {PFD_NEED_SYSTEM_PALETTE, "SPAL "},
    {PFD_SUPPORT_OPENGL, "GL "},     {PFD_STEREO, "STREO "},
};

// The format must take exactly one int; a result longer than 31 characters is cut off.
std::string Printf(const char* format, int a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

}  // namespace

// FormatRowTexts returns its strings in this order, so a column moved here has to move there too.
const std::array<FormatListColumn, kFormatListColumnCount> kFormatListColumns = {{
    {"ID", ColumnAlign::kRight, 30},
    {"汎用", ColumnAlign::kLeft, 50},
    {"RGBA", ColumnAlign::kLeft, 90},
    {"ZS", ColumnAlign::kLeft, 70},
    {"バッファ", ColumnAlign::kLeft, 50},
    {"特性", ColumnAlign::kLeft, 250},
}};

bool IsListedFormat(const PixelFormatDescriptor& pfd) {
    constexpr std::uint32_t kNeeded = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Comparing with the whole mask demands both bits; a test for non-zero would accept either one
    // alone.
    return pfd.iPixelType == PFD_TYPE_RGBA && (pfd.dwFlags & kNeeded) == kNeeded;
}

std::string FormatFlagWords(std::uint32_t flags) {
    std::string words;
    for (const FlagWord& f : kFlagWords) {
        if ((flags & f.flag) != 0) {
            words += f.word;
        }
    }
    return words;
}

std::array<std::string, kFormatListColumnCount> FormatRowTexts(int number, const PixelFormatDescriptor& pfd) {
    char rgba[64];
    std::snprintf(rgba, sizeof rgba, "%d/%d/%d/%d (%d)", int{pfd.cRedBits}, int{pfd.cGreenBits},
                  int{pfd.cBlueBits}, int{pfd.cAlphaBits}, int{pfd.cColorBits});
    char zs[32];
    std::snprintf(zs, sizeof zs, "%d/%d", int{pfd.cDepthBits}, int{pfd.cStencilBits});
    return {
        Printf("%2d ", number),
        (pfd.dwFlags & PFD_GENERIC_FORMAT) != 0 ? "はい" : "いいえ",
        rgba,
        zs,
        (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0 ? "DBL" : "SNG",
        FormatFlagWords(pfd.dwFlags),
    };
}

std::string RendererText(const std::string& renderer, int number) {
    return renderer + "  " + std::to_string(number);
}

bool IsCurrentFormatRow(long item, int itemCount, long itemData, int currentFormat) {
    // Without the test above 0, a row with data 0 would match a current format of 0.
    return item >= 0 && item < itemCount && itemData > 0 && itemData == currentFormat;
}

std::optional<int> PixelFormatIndexOnOk(int autoSelect, long firstSelectedData) {
    if (autoSelect != 0) {
        return 0;
    }
    // Nothing selected must stay distinct from 0, which means automatic: (0, 12) gives 12, (0, 0)
    // gives nullopt, (1, 12) gives 0.
    if (firstSelectedData <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(firstSelectedData);
}

namespace {

// Relative luminance of an sRGB colour (WCAG 2).
double Luminance(Rgb c) {
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableGreyText(Rgb grey, Rgb background) {
    // Towards black on a light background, towards white on a dark one, one step at a time.
    const bool darken = Luminance(background) > 0.18;
    Rgb text = grey;
    // A channel in 0..255 reaches its end within 255 steps, so the bound cannot stop the search
    // early.
    for (int step = 0; step < 256 && ContrastRatio(text, background) < kReadableContrast; ++step) {
        auto move = [darken](int channel) { return darken ? std::max(0, channel - 1) : std::min(255, channel + 1); };
        text = {move(text.r), move(text.g), move(text.b)};
    }
    return text;
}

Rgb TextOn(Rgb background) {
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace zentra::pixelformat
