#pragma once

#include "platform/PixelFormatDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

// Decisions of the OpenGL view taken from plain facts: renderer classes, draw-buffer modes, the
// buffer to draw into and whether to swap, the Windows 6.0 composition condition, palette colours,
// the colour layout of the background settings and the first-frame time. Nothing here calls the
// platform or OpenGL.
namespace zentra::view {

// Renderer classes (m_nOpenGL_ICD).
inline constexpr int ICD_OTHER = 0;
inline constexpr int ICD_GENERIC = 1;   // the system's software renderer
inline constexpr int ICD_INTEL = 945;   // a renderer whose name contains "Intel "

// Draw-buffer modes (m_dwDrawBuffer); the low two bits name the buffer: 1 front, 2 back.
inline constexpr std::uint32_t DRAWBUFFER_FRONT = 1;
inline constexpr std::uint32_t DRAWBUFFER_BACK = 2;
inline constexpr std::uint32_t DRAWBUFFER_FRONT_COMPOSED = 5;

// OpenGL's names of the buffers (values of GL_FRONT, GL_BACK, GL_FRONT_AND_BACK).
inline constexpr unsigned GLBUF_FRONT = 0x0404;
inline constexpr unsigned GLBUF_BACK = 0x0405;
inline constexpr unsigned GLBUF_FRONT_AND_BACK = 0x0408;

// Class of a renderer name (nullptr when the driver gave none): 1 for "GDI Generic" exactly and for
// Mesa's software rasterizers (names starting with "llvmpipe", "softpipe" or "swrast", or Mesa's
// "Mesa X11"/"Software Rasterizer"), 945 when the name contains "Intel " (with the blank), else 0.
int ClassifyRenderer(const char* renderer);

// The system version the view tests: the low 16 bits of a Windows version word, major version in
// the low byte and minor in the high byte. Linux has none and reports 0.
// True for exactly Windows 6.0.
bool IsSystemVersion60(unsigned lowVersionWord);

// Draw-buffer mode from the "SetDrawBuffer" setting (-1 when absent), the renderer class, the
// system version and the composition answer: 1 when the setting is 1; 5 when the setting is
// negative, the class is 945, the version is exactly 6.0 and composition is on; otherwise 2.
// `composition` is consulted only when everything else asks for mode 5.
template <typename CompositionQuery>
std::uint32_t DrawBufferMode(int setting, int rendererClass, unsigned lowVersionWord, CompositionQuery composition) {
    if (setting == 1) {
        return DRAWBUFFER_FRONT;
    }
    if (setting < 0 && rendererClass == ICD_INTEL && IsSystemVersion60(lowVersionWord) && composition() != 0) {
        return DRAWBUFFER_FRONT_COMPOSED;
    }
    return DRAWBUFFER_BACK;
}

// The buffer a draw-buffer mode draws into: low bits 1 -> front, 2 -> back, anything else both.
unsigned DrawBufferOf(std::uint32_t mode);

// Whether a frame ends with a buffer swap: a double-buffered format, drawing into the back buffer
// (or both), and no second pass running.
bool SwapAfterFrame(std::uint32_t pfdFlags, unsigned drawBuffer, int noSwap);

// The diagnostic line of the context set-up; a null renderer shows as "???", a null version as "".
std::string InitOpenGLDiagnostic(const char* renderer, const char* version, int rendererClass, std::uint32_t drawBuffer);

// The warning shown when setting up the initial OpenGL state failed.
extern const char* const kInitFailureMessage;

// Colour component of palette entry `index` for a channel of `bits` bits at `shift`: 1, 2 and 3-bit
// channels expand to 0..255; other widths give 0.
unsigned char ComponentFromIndex(int index, int bits, int shift);

struct PaletteColor {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

// The logical palette of a format: empty unless it needs one (PFD_NEED_PALETTE); otherwise
// 2^cColorBits entries from the channel layouts, and for the 8-bit 3-3-2 layout (red at 0, green
// at 3, blue at 6) twelve entries replaced by the system's fixed colours.
std::vector<PaletteColor> BuildPalette(const PixelFormatDescriptor& pfd);

// Milliseconds between two clock readings; a difference of 0 counts as 1 (a measured frame took
// some time). Unsigned arithmetic keeps it right across the clock's wrap.
int FrameTimeBetween(std::uint32_t start, std::uint32_t end);

// Stride in bytes of a 32-bit row of `width` pixels, rounded to whole 32-bit words.
inline constexpr int Stride32(int width) { return ((32 * width + 31) / 32) * 4; }

// RGBA pixels become BGRA: the first and third byte of every 4-byte pixel are exchanged.
void SwapRedBlue(std::vector<unsigned char>& pixels);

}  // namespace zentra::view
