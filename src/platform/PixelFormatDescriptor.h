#pragma once

#include <cstdint>

namespace zentra {

// One pixel format described in the classic 40-byte descriptor layout. On GLX every fbconfig of a
// display becomes one such record (see platform/GlxPixelFormats.h); the selection rule, the report
// and the format list all work on these records only.
struct PixelFormatDescriptor {
    std::uint16_t nSize = 40;
    std::uint16_t nVersion = 1;
    std::uint32_t dwFlags = 0;
    std::uint8_t iPixelType = 0;  // PFD_TYPE_RGBA or PFD_TYPE_COLORINDEX
    std::uint8_t cColorBits = 0;
    std::uint8_t cRedBits = 0;
    std::uint8_t cRedShift = 0;
    std::uint8_t cGreenBits = 0;
    std::uint8_t cGreenShift = 0;
    std::uint8_t cBlueBits = 0;
    std::uint8_t cBlueShift = 0;
    std::uint8_t cAlphaBits = 0;
    std::uint8_t cAlphaShift = 0;
    std::uint8_t cAccumBits = 0;
    std::uint8_t cAccumRedBits = 0;
    std::uint8_t cAccumGreenBits = 0;
    std::uint8_t cAccumBlueBits = 0;
    std::uint8_t cAccumAlphaBits = 0;
    std::uint8_t cDepthBits = 0;
    std::uint8_t cStencilBits = 0;
    std::uint8_t cAuxBuffers = 0;
    std::uint8_t iLayerType = 0;
    std::uint8_t bReserved = 0;
    std::uint32_t dwLayerMask = 0;
    std::uint32_t dwVisibleMask = 0;
    std::uint32_t dwDamageMask = 0;
};

// Pixel types.
constexpr std::uint8_t PFD_TYPE_RGBA = 0;
constexpr std::uint8_t PFD_TYPE_COLORINDEX = 1;

// Flags.
constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x1;
constexpr std::uint32_t PFD_STEREO = 0x2;
constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x4;
constexpr std::uint32_t PFD_DRAW_TO_BITMAP = 0x8;
constexpr std::uint32_t PFD_SUPPORT_GDI = 0x10;
constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr std::uint32_t PFD_GENERIC_FORMAT = 0x40;
constexpr std::uint32_t PFD_NEED_PALETTE = 0x80;
constexpr std::uint32_t PFD_NEED_SYSTEM_PALETTE = 0x100;
constexpr std::uint32_t PFD_GENERIC_ACCELERATED = 0x1000;

// What every request of this program asks for: double buffer, draw to window, support OpenGL.
constexpr std::uint32_t ZC_REQUESTED_FLAGS = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

}  // namespace zentra
