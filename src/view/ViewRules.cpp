/*
 * Plain functions that turn renderer names, mode words and pixel-format fields into values, with
 * no state kept between calls. The renderer class and the version test feed DrawBufferMode in the
 * header. DrawBufferOf turns the resulting mode into an OpenGL buffer name, and SwapAfterFrame
 * expects that name, not the mode. BuildPalette computes its entries through ComponentFromIndex
 * before it overrides some of them.
 */
#include "view/ViewRules.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace zentra::view {

namespace {

// Names Mesa gives its software rasterizers (the start of GL_RENDERER).
constexpr const char* kMesaSoftwareRenderers[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                                  "Mesa X11"};

// Only the prefix's length is compared, so a version after the name does not matter. A text
// shorter than the prefix differs at its terminator, where strncmp stops.
bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

const char* const kInitFailureMessage =
    "レンダリングコンテキストの初期化中に致命的エラーが発生しました。\n"
    "ツール-システム設定、情報タブの『汎用OpenGLドライバを優先する』\n"
    "を変更してみて下さい。";

int ClassifyRenderer(const char* renderer) {
    // strcmp and strstr need a real string, so null has to leave first.
    if (renderer == nullptr) {
        return ICD_OTHER;
    }
    if (std::strcmp(renderer, "GDI Generic") == 0) {
        return ICD_GENERIC;
    }
    for (const char* name : kMesaSoftwareRenderers) {
        if (StartsWith(renderer, name)) {
            return ICD_GENERIC;
        }
    }
    // Tested after the software names, so an "llvmpipe" name that also contains "Intel " stays
    // ICD_GENERIC. "Intel(R) HD Graphics" has no blank after "Intel" and gives ICD_OTHER.
    if (std::strstr(renderer, "Intel ") != nullptr) {
        return ICD_INTEL;
    }
    return ICD_OTHER;
}

bool IsSystemVersion60(unsigned lowVersionWord) {
    // Version 6.1 is 0x0106 and fails the test; bits above the low 16 are masked off.
    return (lowVersionWord & 0xFFFFu) == 6u;
}

unsigned DrawBufferOf(std::uint32_t mode) {
    // Mode 5 is binary 101, so its low bits give 1 and it draws to the front like mode 1. Low bits
    // 0 and 3 reach the default.
    switch (mode & 3u) {
        case 1:
            return GLBUF_FRONT;
        case 2:
            return GLBUF_BACK;
        default:
            return GLBUF_FRONT_AND_BACK;
    }
}

bool SwapAfterFrame(std::uint32_t pfdFlags, unsigned drawBuffer, int noSwap) {
    return (pfdFlags & PFD_DOUBLEBUFFER) != 0 && (drawBuffer == GLBUF_BACK || drawBuffer == GLBUF_FRONT_AND_BACK) &&
           noSwap == 0;
}

std::string InitOpenGLDiagnostic(const char* renderer, const char* version, int rendererClass, std::uint32_t drawBuffer) {
    const char* shownRenderer = renderer != nullptr ? renderer : "???";
    const char* shownVersion = version != nullptr ? version : "";
    const char* format = "■C3DModelView::InitOpenGL■ GLレンダラー=[%s], GLバージョン=[%s]\r\n\tm_nOpenGL_ICD=%d, m_dwDrawBuffer=%04lX\r\n";
    // This first call writes nothing and only measures; the length excludes the terminator and is
    // negative on an encoding error.
    const int length = std::snprintf(nullptr, 0, format, shownRenderer, shownVersion, rendererClass,
                                     static_cast<unsigned long>(drawBuffer));
    if (length <= 0) {
        return {};
    }
    // The extra byte gives snprintf room for its terminator, which the later resize drops again.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, shownRenderer, shownVersion, rendererClass,
                  static_cast<unsigned long>(drawBuffer));
    line.resize(static_cast<std::size_t>(length));
    return line;
}

unsigned char ComponentFromIndex(int index, int bits, int shift) {
    static constexpr unsigned char kOneBit[2] = {0, 255};
    static constexpr unsigned char kTwoBits[4] = {0, 85, 170, 255};
    static constexpr unsigned char kThreeBits[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    // The masks below keep the table index in range whatever bits lie above the channel. In the
    // 3-3-2 layout, index 173 gives red 5, green 5 and blue 2, so 182, 182 and 170.
    const unsigned v = static_cast<unsigned>(index) >> shift;
    switch (bits) {
        case 1:
            return kOneBit[v & 1u];
        case 2:
            return kTwoBits[v & 3u];
        case 3:
            return kThreeBits[v & 7u];
        default:
            return 0;
    }
}

std::vector<PaletteColor> BuildPalette(const PixelFormatDescriptor& pfd) {
    std::vector<PaletteColor> palette;
    if ((pfd.dwFlags & PFD_NEED_PALETTE) == 0 || pfd.cColorBits == 0 || pfd.cColorBits > 16) {
        return palette;
    }
    // The check above limits this to between 2 and 65536 entries.
    const int count = 1 << pfd.cColorBits;
    palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PaletteColor& entry = palette[static_cast<std::size_t>(i)];
        entry.red = ComponentFromIndex(i, pfd.cRedBits, pfd.cRedShift);
        entry.green = ComponentFromIndex(i, pfd.cGreenBits, pfd.cGreenShift);
        entry.blue = ComponentFromIndex(i, pfd.cBlueBits, pfd.cBlueShift);
    }
    // The fixed indices fit this layout only: 67 is red 3 and blue 1, computed as (109, 0, 85) and
    // replaced by (128, 0, 128). Eight colour bits also mean 256 entries, so the highest index,
    // 247, exists.
    const bool layout332 = pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 &&
                           pfd.cGreenShift == 3 && pfd.cBlueBits == 2 && pfd.cBlueShift == 6;
    if (layout332) {
        static constexpr std::pair<int, PaletteColor> kSystemColors[] = {
            {3, {128, 0, 0}},      {24, {0, 128, 0}},     {27, {128, 128, 0}},   {64, {0, 0, 128}},
            {67, {128, 0, 128}},   {88, {0, 128, 128}},   {173, {192, 192, 192}}, {181, {192, 220, 192}},
            {236, {166, 202, 240}}, {247, {255, 251, 240}}, {164, {160, 160, 164}}, {91, {128, 128, 128}},
        };
        for (const auto& [index, color] : kSystemColors) {
            palette[static_cast<std::size_t>(index)] = color;
        }
    }
    return palette;
}

int FrameTimeBetween(std::uint32_t start, std::uint32_t end) {
    // From 0xFFFFFFF0 to 0x10 the subtraction wraps to 32.
    const std::uint32_t elapsed = end - start;
    return elapsed == 0 ? 1 : static_cast<int>(elapsed);
}

void SwapRedBlue(std::vector<unsigned char>& pixels) {
    // Adding to i instead of subtracting from size() keeps an empty vector from underflowing.
    // Trailing bytes that form no whole pixel stay as they are.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

}  // namespace zentra::view
