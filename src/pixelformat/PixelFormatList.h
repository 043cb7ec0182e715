#pragma once

#include "platform/PixelFormatDescriptor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What the pixel-format list shows and what its OK button stores, as plain functions over format
// descriptors and control states. The dialog (CDlgSelectPixelFormat) only puts these into its
// controls.
namespace zentra::pixelformat {

// The list's columns.
enum class ColumnAlign { kLeft, kRight };
struct FormatListColumn {
    const char* heading;
    ColumnAlign align;
    int width;  // pixels at the standard resolution
};
constexpr int kFormatListColumnCount = 6;
extern const std::array<FormatListColumn, kFormatListColumnCount> kFormatListColumns;

// A format is listed when it is RGBA and can draw to a window with OpenGL.
bool IsListedFormat(const PixelFormatDescriptor& pfd);

// The flag words of the last column, each ending with a space, in their fixed order:
// "WIN ACC BMP GDI PAL SPAL GL STREO ".
std::string FormatFlagWords(std::uint32_t flags);

// The texts of one row, column by column: "%2d " number, "はい"/"いいえ" (generic),
// "%d/%d/%d/%d (%d)" red/green/blue/alpha and colour bits, "%d/%d" depth and stencil bits,
// "DBL"/"SNG", the flag words.
std::array<std::string, kFormatListColumnCount> FormatRowTexts(int number, const PixelFormatDescriptor& pfd);

// Text of the renderer box: the renderer, two spaces, the format number.
std::string RendererText(const std::string& renderer, int number);

// Whether a row is painted red: a row of the list (0..itemCount-1) whose format number (item data)
// is above 0 and is the format the dialog's own window got.
bool IsCurrentFormatRow(long item, int itemCount, long itemData, int currentFormat);

// Text colours that stay readable (a contrast of at least 4.5:1, as WCAG asks of text).
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr double kReadableContrast = 4.5;
// WCAG's contrast ratio of two colours (1 to 21).
double ContrastRatio(Rgb a, Rgb b);
// The greyed text of the disabled list: the theme's grey, darkened as little as needed to stay
// readable on the list's background.
Rgb ReadableGreyText(Rgb grey, Rgb background);
// The text of the red row: black or white, whichever reads better on it.
Rgb TextOn(Rgb background);

// What OK stores as the pixel-format index: 0 (automatic) when "自動判断" is ticked; otherwise the
// format number of the first selected row (`firstSelectedData`, 0 when no row is selected), or
// nothing when no row is selected.
std::optional<int> PixelFormatIndexOnOk(int autoSelect, long firstSelectedData);

}  // namespace zentra::pixelformat
