#pragma once

#include "platform/PixelFormatDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace zentra::platform {

// The attribute values of one GLX fbconfig (and of its X visual, when it has one) that a pixel
// format description is made of. Gathered by GlxPixelFormats; turned into a descriptor by
// DescribeGlxConfig without touching the display.
struct GlxConfigAttributes {
    int fbconfigId = 0;      // GLX_FBCONFIG_ID
    int visualId = 0;        // GLX_VISUAL_ID, 0 when the config has no X visual
    int drawableType = 0;    // GLX_DRAWABLE_TYPE bits
    int renderType = 0;      // GLX_RENDER_TYPE bits
    int xRenderable = 0;     // GLX_X_RENDERABLE
    int xVisualType = 0;     // GLX_X_VISUAL_TYPE
    int level = 0;           // GLX_LEVEL
    int doubleBuffer = 0;    // GLX_DOUBLEBUFFER
    int stereo = 0;          // GLX_STEREO
    int bufferSize = 0;      // GLX_BUFFER_SIZE
    int redSize = 0;         // GLX_RED_SIZE
    int greenSize = 0;       // GLX_GREEN_SIZE
    int blueSize = 0;        // GLX_BLUE_SIZE
    int alphaSize = 0;       // GLX_ALPHA_SIZE
    int accumRedSize = 0;    // GLX_ACCUM_RED_SIZE
    int accumGreenSize = 0;  // GLX_ACCUM_GREEN_SIZE
    int accumBlueSize = 0;   // GLX_ACCUM_BLUE_SIZE
    int accumAlphaSize = 0;  // GLX_ACCUM_ALPHA_SIZE
    int depthSize = 0;       // GLX_DEPTH_SIZE
    int stencilSize = 0;     // GLX_STENCIL_SIZE
    int auxBuffers = 0;      // GLX_AUX_BUFFERS

    // From the config's X visual (glXGetVisualFromFBConfig); all zero without one.
    bool hasVisual = false;
    int visualClass = 0;  // X visual class: PseudoColor, TrueColor, ...
    unsigned long redMask = 0;
    unsigned long greenMask = 0;
    unsigned long blueMask = 0;
};

// One row of the table of fbconfig attributes read into GlxConfigAttributes.
struct GlxAttributeField {
    int attribute;                    // GLX_... name passed to glXGetFBConfigAttrib
    int GlxConfigAttributes::*field;  // where its value goes
};

// The fbconfig attributes read for every format, in one table (the gatherer loops over it).
extern const GlxAttributeField kGlxAttributeFields[];
extern const std::size_t kGlxAttributeFieldCount;

// One fbconfig's attributes from the tag/value pairs that a GLX server sends for it (the reply to
// GLXGetFBConfigs: `pairCount` pairs, tag then value, values as 32-bit signed), read the way the
// GLX client library reads them: a later pair overrides an earlier one; GLX_RGBA gives the render
// type RGBA or colour index, and a GLX_RENDER_TYPE pair after it wins; a None tag ends the list;
// tags outside kGlxAttributeFields are skipped. An attribute the server leaves out keeps GLX's
// default: GLX_DONT_CARE for the config and visual ids, X-renderable and the X visual type, zero
// for everything else. The X visual's own facts (hasVisual and after) are not in the pairs.
GlxConfigAttributes ParseGlxConfigProperties(const std::uint32_t* pairs, std::size_t pairCount);

// Describes one fbconfig as a pixel format:
//   double buffer / stereo        GLX_DOUBLEBUFFER / GLX_STEREO
//   draw to window                GLX_WINDOW_BIT in GLX_DRAWABLE_TYPE and an X visual
//   draw to bitmap                GLX_PIXMAP_BIT in GLX_DRAWABLE_TYPE
//   support OpenGL                always
//   support GDI                   X-renderable and single-buffered (X core drawing mixes with GL)
//   need palette                  a pseudo-colour visual
//   generic                       `servedBySoftware`: the config's renderer is a software rasterizer
//   pixel type                    RGBA when GLX_RGBA_BIT is in GLX_RENDER_TYPE, else colour index
//   colour bits                   red + green + blue for RGBA (alpha excluded), the buffer size else
//   shifts                        lowest set bit of the visual's channel masks; alpha above them
//   accumulation, depth, stencil, auxiliary buffers    their GLX sizes
//   layer type                    main plane for level 0, overlay above, underlay below
PixelFormatDescriptor DescribeGlxConfig(const GlxConfigAttributes& attributes, bool servedBySoftware);

}  // namespace zentra::platform
