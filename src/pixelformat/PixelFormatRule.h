#pragma once

#include "platform/PixelFormatDescriptor.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zentra::check {

// What the caller of the pixel-format rule asks for.
struct PixelFormatRequest {
    std::uint32_t flags = ZC_REQUESTED_FLAGS;  // requested descriptor flags (37 in this program)
    bool targetIsWindow = true;                // the drawing target belongs to a window
    // The stored choice: a format number (1 and up), PFI_PREFER_GENERIC (-2), PFI_AUTOMATIC (-1)
    // or 0. The report and the format list pass the settings' index; the view passes its own
    // format number when it has one.
    int storedIndex = -1;
};

// How the rule decided.
struct PixelFormatChoice {
    int number = 0;  // the format chosen, 1..N; 0 when no format could be chosen
    PixelFormatDescriptor descriptor;  // its description
    // True when the stored index was considered (a window target, flags with draw-to-window and
    // without draw-to-bitmap). The view takes the format in use as its own number only then.
    bool storedIndexApplied = false;
};

// The request template: the 40-byte descriptor with the requested flags, RGBA, 24 colour bits and
// 32 depth bits, everything else zero (main plane).
PixelFormatDescriptor MakePixelFormatTemplate(std::uint32_t flags);

// The automatic choice: the format closest to `wanted` among `formats` (numbered from 1). Only
// formats that support OpenGL and every drawing target asked for (window, bitmap) take part; for
// this program's requests that means formats that can draw to a window with OpenGL. Among them,
// in this order of importance:
//   1. fewest requested flags missing;
//   2. the pixel type asked for;
//   3. hardware before generic (unless generic is asked for);
//   4. colour bits nearest the template's, at or above it before below;
//   5. depth bits nearest the template's, at or above it before below;
//   6. fewest extras: unrequested flags, alpha, accumulation, stencil, auxiliary buffers;
//   7. the lower number.
// Returns 0 when no format takes part.
int ChooseClosestPixelFormat(const std::vector<PixelFormatDescriptor>& formats, const PixelFormatDescriptor& wanted);

// The selection rule without the final set: picks the format for `request` among `formats`.
// Writes "ChoosePixelFormat Failed.\n" to the debug output when no format can be chosen and
// format 1 does not exist either.
PixelFormatChoice ChoosePixelFormat(const std::vector<PixelFormatDescriptor>& formats,
                                    const PixelFormatRequest& request);

// Sets a chosen format on the drawing target; true on success.
using SetPixelFormatFunction = std::function<bool(int number, const PixelFormatDescriptor& descriptor)>;

// The whole rule: ChoosePixelFormat, then `setPixelFormat` with the chosen number. Writes
// "SetPixelFormat Failed.\n" when the set fails. True when a format was set; `choice` (optional)
// receives what was chosen.
bool ChooseAndSetPixelFormat(const std::vector<PixelFormatDescriptor>& formats, const PixelFormatRequest& request,
                             const SetPixelFormatFunction& setPixelFormat, PixelFormatChoice* choice = nullptr);

}  // namespace zentra::check
