/*
 * Translates GLX fbconfig attributes into a pixel format descriptor using only the values passed
 * in, with no call to the X server or the driver. ParseGlxConfigProperties fills the attributes
 * from raw pairs by way of a table, and DescribeGlxConfig turns them into flags, bit counts and
 * shifts. The parser leaves the X visual's facts unset, so the caller has to add them between the
 * two steps; otherwise the result has no draw-to-window flag and no channel shifts are computed.
 * The tables are constant, so no state passes from one call to the next.
 */
#include "platform/GlxConfigDescription.h"

#include <GL/glx.h>
#include <X11/X.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace zentra::platform {

// Each attribute has one row, so the order of rows does not matter. A field added to
// GlxConfigAttributes without a row here is skipped by the parser and keeps its default.
const GlxAttributeField kGlxAttributeFields[] = {
    {GLX_FBCONFIG_ID, &GlxConfigAttributes::fbconfigId},
    {GLX_VISUAL_ID, &GlxConfigAttributes::visualId},
    {GLX_DRAWABLE_TYPE, &GlxConfigAttributes::drawableType},
    {GLX_RENDER_TYPE, &GlxConfigAttributes::renderType},
    {GLX_X_RENDERABLE, &GlxConfigAttributes::xRenderable},
    {GLX_X_VISUAL_TYPE, &GlxConfigAttributes::xVisualType},
    {GLX_LEVEL, &GlxConfigAttributes::level},
    {GLX_DOUBLEBUFFER, &GlxConfigAttributes::doubleBuffer},
    {GLX_STEREO, &GlxConfigAttributes::stereo},
    {GLX_BUFFER_SIZE, &GlxConfigAttributes::bufferSize},
    {GLX_RED_SIZE, &GlxConfigAttributes::redSize},
    {GLX_GREEN_SIZE, &GlxConfigAttributes::greenSize},
    {GLX_BLUE_SIZE, &GlxConfigAttributes::blueSize},
    {GLX_ALPHA_SIZE, &GlxConfigAttributes::alphaSize},
    {GLX_ACCUM_RED_SIZE, &GlxConfigAttributes::accumRedSize},
    {GLX_ACCUM_GREEN_SIZE, &GlxConfigAttributes::accumGreenSize},
    {GLX_ACCUM_BLUE_SIZE, &GlxConfigAttributes::accumBlueSize},
    {GLX_ACCUM_ALPHA_SIZE, &GlxConfigAttributes::accumAlphaSize},
    {GLX_DEPTH_SIZE, &GlxConfigAttributes::depthSize},
    {GLX_STENCIL_SIZE, &GlxConfigAttributes::stencilSize},
    {GLX_AUX_BUFFERS, &GlxConfigAttributes::auxBuffers},
};
// Has to be worked out here, because the header declares the array without its length.
const std::size_t kGlxAttributeFieldCount = std::size(kGlxAttributeFields);

GlxConfigAttributes ParseGlxConfigProperties(const std::uint32_t* pairs, std::size_t pairCount) {
    GlxConfigAttributes a;
    a.fbconfigId = GLX_DONT_CARE;
    a.visualId = GLX_DONT_CARE;
    // GLX_DONT_CARE is not zero, so a config whose pairs leave this out passes the X-renderable
    // half of the PFD_SUPPORT_GDI rule.
    a.xRenderable = GLX_DONT_CARE;
    a.xVisualType = GLX_DONT_CARE;
    for (std::size_t i = 0; i < pairCount; ++i) {
        // Pair 1 is at elements 2 and 3. The signed cast turns 0xFFFFFFFF into -1, which is how a
        // level below the main plane arrives.
        const auto tag = static_cast<std::int32_t>(pairs[2 * i]);
        const auto value = static_cast<std::int32_t>(pairs[2 * i + 1]);
        if (tag == None) {
            break;
        }
        // This tag carries a yes or no rather than bits, so it is translated into the form of
        // GLX_RENDER_TYPE. It replaces the earlier value instead of adding to it, which keeps the
        // rule that the later pair wins.
        if (tag == GLX_RGBA) {
            a.renderType = value != 0 ? GLX_RGBA_BIT : GLX_COLOR_INDEX_BIT;
            continue;
        }
        for (const GlxAttributeField& row : kGlxAttributeFields) {
            if (row.attribute == tag) {
                a.*(row.field) = value;
                break;
            }
        }
    }
    return a;
}

namespace {

// A descriptor counts in bytes; GLX sizes beyond that range are clamped rather than wrapped.
std::uint8_t Count8(long value) {
    // 300 becomes 255, where a plain cast would give 44, and a negative value becomes 0.
    return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
}

// Counts the zero bits below the lowest set one: 0x00FF0000 gives 16. An empty mask has to return
// early, since the loop would never find a set bit.
std::uint8_t ShiftOf(unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    std::uint8_t shift = 0;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Layer types of the descriptor.
constexpr std::uint8_t kMainPlane = 0;
constexpr std::uint8_t kOverlayPlane = 1;
constexpr std::uint8_t kUnderlayPlane = 0xFF;  // -1 in the signed byte of the classic layout

struct FlagRule {
    std::uint32_t flag;
    bool (*applies)(const GlxConfigAttributes&);
};

// The rules are independent and their flags are combined with OR, so their order has no effect.
// The lambdas capture nothing, which lets them be stored as plain function pointers.
const FlagRule kFlagRules[] = {
    {PFD_DOUBLEBUFFER, [](const GlxConfigAttributes& a) { return a.doubleBuffer != 0; }},
    {PFD_STEREO, [](const GlxConfigAttributes& a) { return a.stereo != 0; }},
    {PFD_DRAW_TO_WINDOW,
     [](const GlxConfigAttributes& a) {
         // An id left at GLX_DONT_CARE passes the test against zero, so hasVisual is what rejects
         // it.
         return (a.drawableType & GLX_WINDOW_BIT) != 0 && a.visualId != 0 && a.hasVisual;
     }},
    {PFD_DRAW_TO_BITMAP, [](const GlxConfigAttributes& a) { return (a.drawableType & GLX_PIXMAP_BIT) != 0; }},
    {PFD_SUPPORT_GDI, [](const GlxConfigAttributes& a) { return a.xRenderable != 0 && a.doubleBuffer == 0; }},
    {PFD_SUPPORT_OPENGL, [](const GlxConfigAttributes&) { return true; }},
    {PFD_NEED_PALETTE,
     [](const GlxConfigAttributes& a) {
         return (a.hasVisual && a.visualClass == PseudoColor) || a.xVisualType == GLX_PSEUDO_COLOR;
     }},
};

}  // namespace

PixelFormatDescriptor DescribeGlxConfig(const GlxConfigAttributes& a, bool servedBySoftware) {
    PixelFormatDescriptor d;
    for (const FlagRule& rule : kFlagRules) {
        if (rule.applies(a)) {
            d.dwFlags |= rule.flag;
        }
    }
    if (servedBySoftware) {
        d.dwFlags |= PFD_GENERIC_FORMAT;
    }

    // A config that offers both RGBA and colour index is described as RGBA.
    const bool rgba = (a.renderType & GLX_RGBA_BIT) != 0;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    // The sum is made in long and clamped once. Channels of 8, 8 and 8 give 24, even when 8 bits
    // of alpha make the buffer size 32.
    d.cColorBits = rgba ? Count8(long{a.redSize} + a.greenSize + a.blueSize) : Count8(a.bufferSize);
    d.cRedBits = Count8(a.redSize);
    d.cGreenBits = Count8(a.greenSize);
    d.cBlueBits = Count8(a.blueSize);
    d.cAlphaBits = Count8(a.alphaSize);
    // The masks come from the X visual, so without one there is nothing to derive shifts from.
    if (a.hasVisual && rgba) {
        d.cRedShift = ShiftOf(a.redMask);
        d.cGreenShift = ShiftOf(a.greenMask);
        d.cBlueShift = ShiftOf(a.blueMask);
        if (a.alphaSize > 0) {
            // Alpha sits in the lowest bits the colour channels leave free in a 32-bit pixel.
            const unsigned long colour = (a.redMask | a.greenMask | a.blueMask) & 0xFFFFFFFFUL;
            // Masks 0xFF0000, 0xFF00 and 0xFF leave 0xFF000000 free, a shift of 24. The second
            // masking drops the upper half of a 64-bit long; without it, colours filling all 32
            // bits would give 32 instead of 0.
            d.cAlphaShift = ShiftOf(~colour & 0xFFFFFFFFUL);
        }
    }
    d.cAccumRedBits = Count8(a.accumRedSize);
    d.cAccumGreenBits = Count8(a.accumGreenSize);
    d.cAccumBlueBits = Count8(a.accumBlueSize);
    d.cAccumAlphaBits = Count8(a.accumAlphaSize);
    d.cAccumBits = Count8(long{a.accumRedSize} + a.accumGreenSize + a.accumBlueSize + a.accumAlphaSize);
    d.cDepthBits = Count8(a.depthSize);
    d.cStencilBits = Count8(a.stencilSize);
    d.cAuxBuffers = Count8(a.auxBuffers);
    d.iLayerType = a.level == 0 ? kMainPlane : (a.level > 0 ? kOverlayPlane : kUnderlayPlane);
    return d;
}

}  // namespace zentra::platform
