/*
 * Picks a format number, counted from 1, out of a list of descriptors and can pass it to a
 * callback that sets it. ChoosePixelFormat works through fallbacks: the stored index, a generic
 * format when that is asked for, the best ranked format from ChooseClosestPixelFormat, and at last
 * format 1. While it runs, a number of 0 or below means that nothing is chosen yet, and each
 * fallback relies on that. ChooseAndSetPixelFormat adds the callback and reports failure as false.
 */
#include "pixelformat/PixelFormatRule.h"

#include "platform/DebugOutput.h"

#include <cstdlib>
#include <tuple>

namespace zentra::check {

namespace {

constexpr int kPreferGeneric = -2;  // the stored index that asks for the generic driver

// Describes format `number` like the display would: false when there is no such format.
bool Describe(const std::vector<PixelFormatDescriptor>& formats, int number, PixelFormatDescriptor* out) {
    // Number 0 has to be caught by the first test: it would pass the size test and then index
    // before the first element. On false, *out stays untouched.
    if (number < 1 || static_cast<std::size_t>(number) > formats.size()) {
        return false;
    }
    *out = formats[static_cast<std::size_t>(number - 1)];
    return true;
}

int PopCount(std::uint32_t value) {
    int count = 0;
    // Each round clears the lowest set bit, so 12 (binary 1100) goes to 8, then 0, and counts 2.
    for (; value != 0; value &= value - 1) {
        ++count;
    }
    return count;
}

// Distance of `have` from `want`, with "not below" ranked before "below" at equal distance.
std::tuple<int, int> Nearness(int have, int want) {
    // With 24 wanted, 32 gives (8, 1 - 1 = 0) and 16 gives (8, 1), so 32 ranks first.
    return {std::abs(have - want), have < want ? 1 : 0};
}

constexpr std::uint32_t kTargetFlags = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP;

bool Qualifies(const PixelFormatDescriptor& format, std::uint32_t flags) {
    // Only OpenGL and the requested targets exclude a format; other missing flags just cost it
    // rank in RankOf.
    const std::uint32_t needed = PFD_SUPPORT_OPENGL | (flags & kTargetFlags);
    return (format.dwFlags & needed) == needed;
}

// Tuples compare from left to right and the smaller one wins, so a later field counts only when
// all earlier ones are equal. The number comes last, which leaves no ties between two formats.
auto RankOf(const PixelFormatDescriptor& f, const PixelFormatDescriptor& wanted, int number) {
    const std::uint32_t flags = wanted.dwFlags;
    const int missing = PopCount(flags & ~f.dwFlags);
    const int typeMismatch = f.iPixelType == wanted.iPixelType ? 0 : 1;
    const int generic = ((f.dwFlags & PFD_GENERIC_FORMAT) != 0 && (flags & PFD_GENERIC_FORMAT) == 0) ? 1 : 0;
    // The generic flag is masked out because the field before the bit distances already ranks it.
    const int extras = PopCount(f.dwFlags & ~flags & ~PFD_GENERIC_FORMAT) + (f.cAlphaBits > wanted.cAlphaBits) +
                       (f.cAccumBits > wanted.cAccumBits) + (f.cStencilBits > wanted.cStencilBits) +
                       (f.cAuxBuffers > wanted.cAuxBuffers);
    const int extraBits = (f.cAlphaBits - wanted.cAlphaBits) + (f.cAccumBits - wanted.cAccumBits) +
                          (f.cStencilBits - wanted.cStencilBits) + (f.cAuxBuffers - wanted.cAuxBuffers);
    return std::make_tuple(missing, typeMismatch, generic, Nearness(f.cColorBits, wanted.cColorBits),
                           Nearness(f.cDepthBits, wanted.cDepthBits), extras, extraBits, number);
}

}  // namespace

PixelFormatDescriptor MakePixelFormatTemplate(std::uint32_t flags) {
    PixelFormatDescriptor t;  // size 40, version 1, everything else 0
    t.dwFlags = flags;
    t.iPixelType = PFD_TYPE_RGBA;
    t.cColorBits = 24;
    t.cDepthBits = 32;
    return t;
}

int ChooseClosestPixelFormat(const std::vector<PixelFormatDescriptor>& formats, const PixelFormatDescriptor& wanted) {
    int best = 0;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (!Qualifies(formats[i], wanted.dwFlags)) {
            continue;
        }
        // The test for 0 must come first, since there is no formats[best - 1] to rank until
        // something has qualified.
        if (best == 0 || RankOf(formats[i], wanted, number) <
                             RankOf(formats[static_cast<std::size_t>(best - 1)], wanted, best)) {
            best = number;
        }
    }
    return best;
}

PixelFormatChoice ChoosePixelFormat(const std::vector<PixelFormatDescriptor>& formats,
                                    const PixelFormatRequest& request) {
    const PixelFormatDescriptor requestTemplate = MakePixelFormatTemplate(request.flags);
    PixelFormatChoice choice;
    PixelFormatDescriptor working = requestTemplate;
    int number = -1;

    choice.storedIndexApplied = request.targetIsWindow && (request.flags & PFD_DRAW_TO_WINDOW) != 0 &&
                                (request.flags & PFD_DRAW_TO_BITMAP) == 0;
    if (choice.storedIndexApplied) {
        number = request.storedIndex;
        // A stored number past the end, such as 12 with 8 formats, becomes -1 and falls through to
        // the automatic choice. One that exists is used without ranking.
        if (number > 0 && !Describe(formats, number, &working)) {
            number = -1;
        }
        if (number == kPreferGeneric) {
            // First qualifying generic format with alpha wins; else the first qualifying one seen.
            int firstSeen = 0;
            PixelFormatDescriptor candidate;
            // Describe returns false just past the last format, which ends the loop.
            for (int n = 1; Describe(formats, n, &candidate); ++n) {
                const bool qualifies = (candidate.dwFlags & PFD_GENERIC_FORMAT) != 0 &&
                                       (candidate.dwFlags & request.flags) == request.flags &&
                                       candidate.iPixelType == requestTemplate.iPixelType &&
                                       candidate.cAccumRedBits != 0 && candidate.cAccumGreenBits != 0 &&
                                       candidate.cAccumBlueBits != 0 && candidate.cDepthBits != 0;
                if (!qualifies) {
                    continue;
                }
                // Alpha overrides an earlier find: if 3 qualifies without alpha and 5 with it, the
                // result is 5.
                if (candidate.cAlphaBits > 0) {
                    firstSeen = n;
                    break;
                }
                if (firstSeen == 0) {
                    firstSeen = n;
                }
            }
            // With no match, number stays at -2 and the automatic choice below takes over.
            if (firstSeen > 0) {
                number = firstSeen;
                Describe(formats, number, &working);
            }
        }
    }

    // Reached with 0, -1 or an unmatched -2, and also when the stored index was not considered.
    if (number <= 0) {
        working = requestTemplate;
        working.dwFlags = request.flags;
        number = ChooseClosestPixelFormat(formats, working);
        if (number <= 0) {
            number = 1;
            // Format 1 is taken even if it did not qualify, so this fails only for an empty list.
            if (!Describe(formats, number, &working)) {
                platform::DebugOutput("ChoosePixelFormat Failed.\n");
                choice.number = 0;
                return choice;
            }
        }
    }
    choice.number = number;
    Describe(formats, number, &choice.descriptor);
    return choice;
}

bool ChooseAndSetPixelFormat(const std::vector<PixelFormatDescriptor>& formats, const PixelFormatRequest& request,
                             const SetPixelFormatFunction& setPixelFormat, PixelFormatChoice* choiceOut) {
    PixelFormatChoice choice = ChoosePixelFormat(formats, request);
    // Copied out before the checks, so the caller sees the choice even when this returns false.
    if (choiceOut != nullptr) {
        *choiceOut = choice;
    }
    if (choice.number <= 0) {
        return false;
    }
    // An empty std::function counts as a failed set; calling it would throw
    // std::bad_function_call.
    if (!setPixelFormat || !setPixelFormat(choice.number, choice.descriptor)) {
        platform::DebugOutput("SetPixelFormat Failed.\n");
        return false;
    }
    return true;
}

}  // namespace zentra::check
