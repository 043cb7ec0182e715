// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "platform/GlxConfigDescription.h"

#include <GL/glx.h>
#include <X11/X.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using namespace zentra;
using zentra::platform::DescribeGlxConfig;
using zentra::platform::GlxConfigAttributes;

// A double-buffered 8-bit RGBA window config with a TrueColor visual, as Mesa offers it.
GlxConfigAttributes Rgba8Window() {
    GlxConfigAttributes a;
    a.fbconfigId = 0x21;
    a.visualId = 0x21;
    a.drawableType = GLX_WINDOW_BIT | GLX_PBUFFER_BIT;
    a.renderType = GLX_RGBA_BIT;
    a.xRenderable = 1;
    a.xVisualType = GLX_TRUE_COLOR;
    a.doubleBuffer = 1;
    a.bufferSize = 32;
    a.redSize = a.greenSize = a.blueSize = a.alphaSize = 8;
    a.depthSize = 24;
    a.stencilSize = 8;
    a.hasVisual = true;
    a.visualClass = TrueColor;
    // Red fills bits 16 to 23, green 8 to 15 and blue 0 to 7, so the shifts expected from these
    // masks are 16, 8 and 0.
    a.redMask = 0xFF0000;
    a.greenMask = 0xFF00;
    a.blueMask = 0xFF;
    return a;
}

TEST(GlxConfigDescription, DescribesAnRgbaWindowConfig) {
    GlxConfigAttributes a = Rgba8Window();
    // Four channels of 16 bits give the total of 64 expected in cAccumBits.
    a.accumRedSize = a.accumGreenSize = a.accumBlueSize = a.accumAlphaSize = 16;
    a.auxBuffers = 2;
    const PixelFormatDescriptor d = DescribeGlxConfig(a, false);
    // The size and version that a Win32 PIXELFORMATDESCRIPTOR carries.
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.nVersion, 1);
    EXPECT_EQ(d.dwFlags, PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(d.cColorBits, 24);  // alpha is not a colour plane
    // A visual has no mask for alpha; its expected shift of 24 is the first bit above the three
    // colour channels, 8 + 8 + 8.
    EXPECT_EQ(std::vector<int>({d.cRedBits, d.cRedShift, d.cGreenBits, d.cGreenShift, d.cBlueBits, d.cBlueShift,
                                d.cAlphaBits, d.cAlphaShift}),
              std::vector<int>({8, 16, 8, 8, 8, 0, 8, 24}));
    EXPECT_EQ(std::vector<int>({d.cAccumBits, d.cAccumRedBits, d.cAccumGreenBits, d.cAccumBlueBits, d.cAccumAlphaBits}),
              std::vector<int>({64, 16, 16, 16, 16}));
    EXPECT_EQ(d.cDepthBits, 24);
    EXPECT_EQ(d.cStencilBits, 8);
    EXPECT_EQ(d.cAuxBuffers, 2);
    EXPECT_EQ(d.iLayerType, 0);
    EXPECT_EQ(d.dwLayerMask + d.dwVisibleMask + d.dwDamageMask, 0u);
}

// Each row edits a fresh Rgba8Window and compares the whole flag word, so an unexpected extra flag
// fails the row just as a missing one does.
TEST(GlxConfigDescription, FlagsFollowTheAttributes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(GlxConfigAttributes&);
        bool software;
        std::uint32_t flags;
    };
    constexpr std::uint32_t base = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    const Case cases[] = {
        {"as offered", [](GlxConfigAttributes&) {}, false, base},
        {"served by a software rasterizer", [](GlxConfigAttributes&) {}, true, base | PFD_GENERIC_FORMAT},
        {"stereo", [](GlxConfigAttributes& a) { a.stereo = 1; }, false, base | PFD_STEREO},
        {"pixmaps too", [](GlxConfigAttributes& a) { a.drawableType |= GLX_PIXMAP_BIT; }, false,
         base | PFD_DRAW_TO_BITMAP},
        {"single-buffered and X-renderable: GDI",
         [](GlxConfigAttributes& a) { a.doubleBuffer = 0; }, false,
         PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI},
        {"single-buffered, not X-renderable",
         [](GlxConfigAttributes& a) {
             // The row before clears only doubleBuffer and gains PFD_SUPPORT_GDI; clearing
             // xRenderable as well must take that flag away again.
             a.doubleBuffer = 0;
             a.xRenderable = 0;
         },
         false, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL},
        {"window bit without a visual",
         [](GlxConfigAttributes& a) {
             // PFD_DRAW_TO_WINDOW needs both the window bit and a visual. This row removes the
             // visual and the next one the bit, and either change alone drops the flag.
             a.visualId = 0;
             a.hasVisual = false;
         },
         false, PFD_DOUBLEBUFFER | PFD_SUPPORT_OPENGL},
        {"visual without the window bit", [](GlxConfigAttributes& a) { a.drawableType = GLX_PBUFFER_BIT; }, false,
         PFD_DOUBLEBUFFER | PFD_SUPPORT_OPENGL},
        {"pseudo-colour visual",
         [](GlxConfigAttributes& a) {
             // The X visual class and the GLX visual type change together, so the row holds
             // whichever of the two decides PFD_NEED_PALETTE.
             a.visualClass = PseudoColor;
             a.xVisualType = GLX_PSEUDO_COLOR;
         },
         false, base | PFD_NEED_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlxConfigAttributes a = Rgba8Window();
        c.change(a);
        EXPECT_EQ(DescribeGlxConfig(a, c.software).dwFlags, c.flags);
    }
}

TEST(GlxConfigDescription, PixelTypeBitsShiftsAndLayers) {
    // Colour index: the buffer size is the colour depth.
    GlxConfigAttributes ci = Rgba8Window();
    ci.renderType = GLX_COLOR_INDEX_BIT;
    ci.bufferSize = 8;
    // The RGB masks of Rgba8Window stay in place, so the zero shifts expected below cannot be
    // explained by missing masks.
    ci.redSize = ci.greenSize = ci.blueSize = ci.alphaSize = 0;
    ci.visualClass = PseudoColor;
    PixelFormatDescriptor d = DescribeGlxConfig(ci, false);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_COLORINDEX);
    EXPECT_EQ(d.cColorBits, 8);
    EXPECT_EQ(d.cRedShift + d.cGreenShift + d.cBlueShift, 0);

    // 10-bit channels with 2 bits of alpha above them.
    GlxConfigAttributes deep = Rgba8Window();
    // The colour depth is the sum of the three channels, 30, although bufferSize is still 32. The
    // lowest set bits of the masks below are 20, 10 and 0, and alpha starts at bit 30, just above
    // red.
    deep.redSize = deep.greenSize = deep.blueSize = 10;
    deep.alphaSize = 2;
    deep.redMask = 0x3FF00000;
    deep.greenMask = 0xFFC00;
    deep.blueMask = 0x3FF;
    d = DescribeGlxConfig(deep, false);
    EXPECT_EQ(std::vector<int>({d.cColorBits, d.cRedShift, d.cGreenShift, d.cBlueShift, d.cAlphaShift}),
              std::vector<int>({30, 20, 10, 0, 30}));

    // Without a visual there are no masks to take shifts from.
    GlxConfigAttributes pbuffer = Rgba8Window();
    // The mask fields keep their values, so zero shifts show that hasVisual decides whether they
    // are used. The colour depth stays 24 because it comes from the channel sizes.
    pbuffer.hasVisual = false;
    pbuffer.visualId = 0;
    d = DescribeGlxConfig(pbuffer, false);
    EXPECT_EQ(d.cColorBits, 24);
    EXPECT_EQ(d.cRedShift + d.cGreenShift + d.cBlueShift + d.cAlphaShift, 0);

    // Levels become layer types; sizes beyond a byte are clamped.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 0xFF}};
    for (const auto& [level, layer] : levels) {
        GlxConfigAttributes a = Rgba8Window();
        a.level = level;
        EXPECT_EQ(DescribeGlxConfig(a, false).iLayerType, layer) << "level " << level;
    }
    GlxConfigAttributes huge = Rgba8Window();
    // Each channel fits in a byte but their sum, 400, does not. Plain truncation would leave 144
    // here and 44 for the depth of 300, so the expected 255 tells clamping from wrapping.
    huge.accumRedSize = huge.accumGreenSize = huge.accumBlueSize = huge.accumAlphaSize = 100;
    huge.depthSize = 300;
    d = DescribeGlxConfig(huge, false);
    EXPECT_EQ(d.cAccumBits, 255);
    EXPECT_EQ(d.cDepthBits, 255);
}

// What ParseGlxConfigProperties gives for a server that sends nothing.
GlxConfigAttributes Omitted() {
    GlxConfigAttributes a;
    // GLX_DONT_CARE marks these fields as not sent, which keeps them distinct from a value of 0
    // that the server did send. The other fields keep the defaults of GlxConfigAttributes.
    a.fbconfigId = a.visualId = a.xRenderable = a.xVisualType = GLX_DONT_CARE;
    return a;
}

// Compares through the attribute table's member pointers, so a row added to the table is compared
// here without further change.
void ExpectSameAttributes(const GlxConfigAttributes& actual, const GlxConfigAttributes& expected) {
    using zentra::platform::kGlxAttributeFieldCount;
    using zentra::platform::kGlxAttributeFields;
    for (std::size_t i = 0; i < kGlxAttributeFieldCount; ++i) {
        EXPECT_EQ(actual.*(kGlxAttributeFields[i].field), expected.*(kGlxAttributeFields[i].field))
            << "attribute 0x" << std::hex << kGlxAttributeFields[i].attribute;
    }
    // These fields describe the X visual and are not filled from the property list, so they must
    // still hold their defaults after parsing.
    EXPECT_FALSE(actual.hasVisual);
    EXPECT_EQ(actual.visualClass, 0);
    EXPECT_EQ(actual.redMask | actual.greenMask | actual.blueMask, 0UL);
}

TEST(GlxConfigDescription, ServerPropertyListsAreReadAsTheGlxClientReadsThem) {
    using zentra::platform::ParseGlxConfigProperties;
    constexpr std::uint32_t kSwapMethod = 0x8060;  // sent by X servers, not read here
    // Properties are unsigned 32-bit words, so -1 is written as all ones and must come back as a
    // negative int.
    constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        // Tags and values alternate in one flat list, so its length must be even.
        std::vector<std::uint32_t> pairs;
        void (*expect)(GlxConfigAttributes&);  // changes from Omitted()
    };
    // The rows after the usual list each isolate one reading rule. For unknown tags, the value of
    // GLX_SAMPLES is deliberately the number of another tag, GLX_STENCIL_SIZE: a reader that
    // skipped the unknown tag without its value would take that value for a tag and misread the
    // rest. In the None row, the green size after the terminator must leave greenSize at its
    // default.
    const Case cases[] = {
        {"nothing sent: GLX defaults", {}, [](GlxConfigAttributes&) {}},
        {"an X server's usual list",
         {GLX_VISUAL_ID, 0x21, GLX_FBCONFIG_ID, 0x5A, GLX_X_RENDERABLE, 1, GLX_RGBA, 1, GLX_RENDER_TYPE,
          GLX_RGBA_BIT, GLX_DOUBLEBUFFER, 1, GLX_STEREO, 0, GLX_BUFFER_SIZE, 32, GLX_LEVEL, 0, GLX_AUX_BUFFERS, 0,
          GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_ACCUM_RED_SIZE, 16,
          GLX_ACCUM_GREEN_SIZE, 16, GLX_ACCUM_BLUE_SIZE, 16, GLX_ACCUM_ALPHA_SIZE, 16, GLX_DEPTH_SIZE, 24,
          GLX_STENCIL_SIZE, 8, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_CONFIG_CAVEAT, GLX_NONE, GLX_DRAWABLE_TYPE,
          GLX_WINDOW_BIT | GLX_PBUFFER_BIT, kSwapMethod, 0, GLX_SAMPLES, 4},
         [](GlxConfigAttributes& a) {
             a.visualId = 0x21;
             a.fbconfigId = 0x5A;
             a.xRenderable = 1;
             // GLX_RGBA and GLX_RENDER_TYPE are both sent here and agree; the rows below cover
             // GLX_RGBA alone and the two in conflict.
             a.renderType = GLX_RGBA_BIT;
             a.doubleBuffer = 1;
             a.bufferSize = 32;
             a.redSize = a.greenSize = a.blueSize = a.alphaSize = 8;
             a.accumRedSize = a.accumGreenSize = a.accumBlueSize = a.accumAlphaSize = 16;
             a.depthSize = 24;
             a.stencilSize = 8;
             a.xVisualType = GLX_TRUE_COLOR;
             a.drawableType = GLX_WINDOW_BIT | GLX_PBUFFER_BIT;
         }},
        {"GLX_RGBA false: colour index", {GLX_RGBA, 0}, [](GlxConfigAttributes& a) { a.renderType = GLX_COLOR_INDEX_BIT; }},
        {"GLX_RGBA after the render type overrides it",
         {GLX_RENDER_TYPE, GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT, GLX_RGBA, 1},
         [](GlxConfigAttributes& a) { a.renderType = GLX_RGBA_BIT; }},
        {"a repeated tag: the later value", {GLX_DEPTH_SIZE, 16, GLX_DEPTH_SIZE, 24},
         [](GlxConfigAttributes& a) { a.depthSize = 24; }},
        {"None ends the list", {GLX_RED_SIZE, 5, 0 /* None */, 0, GLX_GREEN_SIZE, 6},
         [](GlxConfigAttributes& a) { a.redSize = 5; }},
        {"unknown tags keep the pairs in step", {GLX_SAMPLES, GLX_STENCIL_SIZE, kSwapMethod, 7, GLX_STENCIL_SIZE, 1},
         [](GlxConfigAttributes& a) { a.stencilSize = 1; }},
        {"values are signed", {GLX_LEVEL, kMinusOne, GLX_VISUAL_ID, 0}, [](GlxConfigAttributes& a) {
             a.level = -1;
             // A visual ID sent as 0 must replace the GLX_DONT_CARE that Omitted puts there.
             a.visualId = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlxConfigAttributes expected = Omitted();
        c.expect(expected);
        // The second argument counts pairs, not words: the depth size row holds 4 words and passes
        // 2. The empty row passes 0, and its data pointer may be null.
        ExpectSameAttributes(ParseGlxConfigProperties(c.pairs.data(), c.pairs.size() / 2), expected);
    }
}

// ExpectSameAttributes sees only the fields the table names, so a field listed twice in place of
// another would leave that other one unchecked.
TEST(GlxConfigDescription, AttributeTableNamesEachAttributeAndFieldOnce) {
    using zentra::platform::kGlxAttributeFieldCount;
    using zentra::platform::kGlxAttributeFields;
    std::set<int> attributes;
    GlxConfigAttributes values;
    for (std::size_t i = 0; i < kGlxAttributeFieldCount; ++i) {
        EXPECT_TRUE(attributes.insert(kGlxAttributeFields[i].attribute).second) << i;
        // Every row writes a different nonzero number. If rows 2 and 5 named the same field, it
        // would end up holding 6, and the second loop would fail at row 2, which expects 3.
        values.*(kGlxAttributeFields[i].field) = static_cast<int>(i) + 1;
    }
    // A field named twice would hold the later row's value.
    for (std::size_t i = 0; i < kGlxAttributeFieldCount; ++i) {
        EXPECT_EQ(values.*(kGlxAttributeFields[i].field), static_cast<int>(i) + 1) << i;
    }
}

}  // namespace
