/*
 * Checks how a pixel format is picked from a list of descriptors and then set, with made-up lists
 * in place of a display. ChooseClosestPixelFormat ranks the formats against a template,
 * ChoosePixelFormat puts the stored index and the fallback to format 1 on top of that, and
 * ChooseAndSetPixelFormat hands the result to a setter callback. Formats are numbered from 1, so
 * number n is list element n - 1, and 0 means failure. Failures are also checked through the text
 * written to stderr.
 */
#include "pixelformat/PixelFormatRule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zentra::PixelFormatDescriptor;
using namespace zentra;
using zentra::check::ChooseAndSetPixelFormat;
using zentra::check::ChooseClosestPixelFormat;
using zentra::check::ChoosePixelFormat;
using zentra::check::MakePixelFormatTemplate;
using zentra::check::PixelFormatChoice;
using zentra::check::PixelFormatRequest;

// The flag values are 4 + 32 + 1, so the literal 37 in the requests below asks for exactly these
// three.
constexpr std::uint32_t W = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;  // 37
constexpr std::uint32_t G = PFD_GENERIC_FORMAT;

// A short description of a format for the tables. What a row leaves out falls back to a plain RGBA
// format with 24 colour and 24 depth bits and no extras.
struct Shape {
    std::uint32_t flags;
    int colour = 24;
    int depth = 24;
    int alpha = 0;
    int accum = 0;  // per colour channel
    int stencil = 0;
    std::uint8_t type = PFD_TYPE_RGBA;
    // The marker is -1 because 0 must stay usable: a case needs red and green accumulation bits
    // without blue ones.
    int accumBlue = -1;  // -1: same as the other channels
};

PixelFormatDescriptor Make(const Shape& s) {
    PixelFormatDescriptor d;
    d.dwFlags = s.flags;
    d.iPixelType = s.type;
    d.cColorBits = static_cast<std::uint8_t>(s.colour);
    // Whole division, so 16 colour bits give 5 per channel and 24 give 8.
    d.cRedBits = d.cGreenBits = d.cBlueBits = static_cast<std::uint8_t>(s.colour / 3);
    d.cAlphaBits = static_cast<std::uint8_t>(s.alpha);
    d.cAccumRedBits = d.cAccumGreenBits = static_cast<std::uint8_t>(s.accum);
    d.cAccumBlueBits = static_cast<std::uint8_t>(s.accumBlue < 0 ? s.accum : s.accumBlue);
    d.cAccumBits = static_cast<std::uint8_t>(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits);
    d.cDepthBits = static_cast<std::uint8_t>(s.depth);
    d.cStencilBits = static_cast<std::uint8_t>(s.stencil);
    return d;
}

std::vector<PixelFormatDescriptor> List(std::initializer_list<Shape> shapes) {
    std::vector<PixelFormatDescriptor> list;
    for (const Shape& s : shapes) {
        list.push_back(Make(s));
    }
    return list;
}

// Hardware formats 1..6, generic formats from 7 on, arranged per case.
std::vector<PixelFormatDescriptor> MachineWithGeneric(Shape f7, Shape f8, Shape f9, Shape f10) {
    // Among the six fixed formats the automatic choice for flags 37 is number 2: 1 has less depth,
    // 3 has stereo nobody asked for, 4 has fewer colour bits, 5 cannot draw to a window and 6
    // carries extras. Number 6 has accumulation bits and alpha but is not generic, so a stored -2
    // must pass it over.
    return List({{W, 24, 16}, {W, 24, 24}, {W | PFD_STEREO, 24, 24}, {W, 16, 16}, {PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 24, 32},
                 {W, 24, 24, 8, 16, 8}, f7, f8, f9, f10});
}

TEST(PixelFormatRule, TemplateIsTheFortyByteRequestRecord) {
    static_assert(sizeof(PixelFormatDescriptor) == 40);
    const PixelFormatDescriptor t = MakePixelFormatTemplate(37);
    PixelFormatDescriptor expected;  // every other field zero
    expected.nSize = 40;
    expected.nVersion = 1;
    expected.dwFlags = 37;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 24;
    expected.cDepthBits = 32;
    // Compares all 40 bytes, so a stray value in a field that no line here names is noticed too.
    EXPECT_EQ(0, std::memcmp(&t, &expected, sizeof t));
    EXPECT_EQ(t.cAlphaBits + t.cAccumBits + t.cStencilBits + t.iLayerType + t.dwLayerMask, 0u);
}

struct RuleCase {
    const char* name;
    std::vector<PixelFormatDescriptor> formats;
    PixelFormatRequest request;
    int expected;          // chosen number, 0 for failure
    // Tells whether the target and the flags let the stored index count, not whether it named a
    // usable format. It is true for a stored 5 of 4 formats, and false without a window, with
    // draw-to-bitmap or without draw-to-window in the request.
    bool storedIndexApplied;
    const char* debugOutput;
};

TEST(PixelFormatRule, ChoosesByStoredIndexTargetAndFlags) {
    const Shape genericAccum{W | G, 24, 24, 0, 16};
    const Shape genericAccumAlpha{W | G, 24, 24, 8, 16};
    const Shape genericNoAccum{W | G, 24, 24, 8, 0};
    // Number 3 is the automatic choice here: 4 has the same colour and depth bits but also alpha,
    // accumulation and stencil.
    const auto four = List({{W, 16, 16}, {W, 24, 16}, {W, 24, 24}, {W, 24, 24, 8, 16, 8}});
    // A request holds the flags, whether the target is a window, and the stored index. An index
    // from 1 to the list size is taken as it is; -2 looks for a generic, double-buffered RGBA
    // format with depth and accumulation bits, and other values choose automatically. For -2 the
    // first match is kept until one with alpha replaces it: with 7 lacking alpha and 9 and 10
    // having it, the result is 9.
    const std::vector<RuleCase> cases = {
        {"stored 5 of 4 formats: automatic choice", four, {37, true, 5}, 3, true, ""},
        {"stored 1 is taken although 3 is closer", four, {37, true, 1}, 1, true, ""},
        {"stored 0: automatic", four, {37, true, 0}, 3, true, ""},
        {"stored -1: automatic", four, {37, true, -1}, 3, true, ""},
        {"stored -7: automatic", four, {37, true, -7}, 3, true, ""},
        {"-2: generic 7 without alpha and 9 with alpha qualify: 9",
         MachineWithGeneric(genericAccum, genericNoAccum, genericAccumAlpha, genericAccumAlpha), {37, true, -2}, 9,
         true, ""},
        {"-2: only 7 qualifies: 7",
         MachineWithGeneric(genericAccum, genericNoAccum, genericNoAccum, {W | G, 24, 0, 8, 16}), {37, true, -2}, 7,
         true, ""},
        {"-2: two without alpha qualify: the first seen",
         MachineWithGeneric(genericNoAccum, genericAccum, genericAccum, genericNoAccum), {37, true, -2}, 8, true, ""},
        {"-2: no generic format has accumulation bits: automatic",
         MachineWithGeneric(genericNoAccum, genericNoAccum, {W | G, 24, 32}, genericNoAccum), {37, true, -2}, 2, true,
         ""},
        {"-2: generic formats without depth, single-buffered or colour-index do not qualify",
         MachineWithGeneric({W | G, 24, 0, 8, 16}, {(W & ~PFD_DOUBLEBUFFER) | G, 24, 24, 8, 16},
                            {W | G, 24, 24, 8, 16, 0, PFD_TYPE_COLORINDEX}, {W | G, 24, 24, 0, 16, 0}),
         {37, true, -2}, 10, true, ""},
        {"-2: accumulation needs red, green and blue bits",
         MachineWithGeneric({W | G, 24, 24, 8, 16, 0, PFD_TYPE_RGBA, 0}, genericNoAccum, genericAccum,
                            genericNoAccum),
         {37, true, -2}, 9, true, ""},
        {"target without a window: the stored index is ignored", four, {37, false, 1}, 3, false, ""},
        {"flags with draw-to-bitmap: the stored index is ignored",
         List({{W | PFD_DRAW_TO_BITMAP, 24, 24}, {W | PFD_DRAW_TO_BITMAP, 24, 32}}),
         {37 | PFD_DRAW_TO_BITMAP, true, 1}, 2, false, ""},
        {"flags without draw-to-window: the stored index is ignored",
         List({{PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 24, 16}, {PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 24, 32}}),
         {PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, true, 1}, 2, false, ""},
        {"-2 without a window target: automatic even with a qualifying generic format",
         MachineWithGeneric(genericAccumAlpha, genericAccum, genericAccum, genericAccum), {37, false, -2}, 2, false,
         ""},
        {"no format draws to a window with OpenGL: format 1",
         List({{PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 24, 32}, {PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 24, 32}}),
         {37, true, -1}, 1, true, ""},
        {"no formats at all", {}, {37, true, -1}, 0, true, "ChoosePixelFormat Failed.\n"},
        {"no formats, stored number", {}, {37, true, 3}, 0, true, "ChoosePixelFormat Failed.\n"},
        {"no formats, prefer generic", {}, {37, true, -2}, 0, true, "ChoosePixelFormat Failed.\n"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("ZENTRA_CHECKER_DEBUG", "1", 1);  // the debug output is written only with it
        // Capturing has to start before the call and end in each round, because googletest allows
        // only one stderr capture at a time.
        testing::internal::CaptureStderr();
        const PixelFormatChoice choice = ChoosePixelFormat(c.formats, c.request);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.debugOutput);
        EXPECT_EQ(choice.number, c.expected);
        EXPECT_EQ(choice.storedIndexApplied, c.storedIndexApplied);
        // With number 0 there is no list element to compare, and the index would be -1.
        if (c.expected > 0) {
            EXPECT_EQ(0, std::memcmp(&choice.descriptor, &c.formats[static_cast<std::size_t>(c.expected - 1)],
                                     sizeof(PixelFormatDescriptor)));
        }
    }
}

struct ClosestCase {
    const char* name;
    std::vector<PixelFormatDescriptor> formats;
    std::uint32_t flags;
    int expected;
};

TEST(PixelFormatRule, ClosestMatchOrdering) {
    // Most rows give the losing format the better value in a weaker criterion, so a changed order
    // of criteria shows. In the first row, format 1 matches 24/32 bits exactly but lacks double
    // buffering and loses. Distances are absolute: from 24, 30 is 6 away and beats 16, which is 8
    // away; 21 and 27 are both 3 away and the higher wins.
    const std::vector<ClosestCase> cases = {
        {"requested flags before bits", List({{W & ~PFD_DOUBLEBUFFER, 24, 32}, {W, 16, 16}}), 37, 2},
        {"RGBA before colour index", List({{W, 24, 32, 0, 0, 0, PFD_TYPE_COLORINDEX}, {W, 16, 16}}), 37, 2},
        {"hardware before generic", List({{W | G, 24, 32}, {W, 16, 16}}), 37, 2},
        {"generic when asked for", List({{W, 24, 32}, {W | G, 24, 32}}), 37 | G, 2},
        {"colour bits nearest 24", List({{W, 16, 32}, {W, 30, 32}, {W, 24, 32}}), 37, 3},
        {"colour bits: smaller distance wins", List({{W, 16, 32}, {W, 30, 32}}), 37, 2},
        {"colour bits: at equal distance not below", List({{W, 21, 32}, {W, 27, 32}}), 37, 2},
        {"depth bits nearest 32", List({{W, 24, 16}, {W, 24, 32}, {W, 24, 24}}), 37, 2},
        {"depth bits: 24 before 16", List({{W, 24, 16}, {W, 24, 24}}), 37, 2},
        {"colour before depth", List({{W, 16, 32}, {W, 24, 16}}), 37, 2},
        {"fewest extras: no stencil, accumulation or alpha", List({{W, 24, 24, 8}, {W, 24, 24, 0, 16, 8}, {W, 24, 24}}),
         37, 3},
        {"fewest extras: unrequested stereo", List({{W | PFD_STEREO, 24, 24}, {W, 24, 24}}), 37, 2},
        {"fewer extra bits at an equal count", List({{W, 24, 24, 0, 0, 8}, {W, 24, 24, 0, 0, 1}}), 37, 2},
        {"equal formats: the lower number", List({{W, 24, 24}, {W, 24, 24}}), 37, 1},
        {"formats without OpenGL or window do not take part",
         List({{PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 24, 32}, {PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 24, 32},
               {W & ~PFD_DOUBLEBUFFER, 8, 0}}),
         37, 3},
        {"nothing draws to a window with OpenGL",
         List({{PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 24, 32}, {PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP, 24, 32}}), 37,
         0},
        {"empty list", {}, 37, 0},
    };
    for (const ClosestCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelFormatDescriptor wanted = MakePixelFormatTemplate(c.flags);
        // Returns 0 when no format draws to a window with OpenGL, whereas ChoosePixelFormat
        // answers 1 for such a list unless it is empty. Missing double buffering only costs rank.
        EXPECT_EQ(ChooseClosestPixelFormat(c.formats, wanted), c.expected);
    }
}

TEST(PixelFormatRule, SetsTheChosenFormatAndReportsFailures) {
    // Number 2 matches the template's 24 colour and 32 depth bits exactly. The three depths
    // differ, so the depth alone tells the setter's check which descriptor arrived.
    const auto formats = List({{W, 16, 16}, {W, 24, 32}, {W, 24, 24}});
    struct Case {
        const char* name;
        std::vector<PixelFormatDescriptor> formats;
        bool setterSucceeds;
        bool expectedResult;
        std::vector<int> expectedCalls;
        const char* debugOutput;
    };
    const std::vector<Case> cases = {
        {"set succeeds", formats, true, true, {2}, ""},
        {"set fails", formats, false, false, {2}, "SetPixelFormat Failed.\n"},
        {"no format: nothing to set", {}, true, false, {}, "ChoosePixelFormat Failed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> calls;
        PixelFormatChoice choice;
        setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
        testing::internal::CaptureStderr();
        const bool result = ChooseAndSetPixelFormat(
            c.formats, {37, true, -1},
            [&](int number, const PixelFormatDescriptor& descriptor) {
                // Stands in for the real call that sets the format. Recording each number shows
                // that the setter runs once at most, and not at all when no format was found.
                calls.push_back(number);
                EXPECT_EQ(descriptor.cDepthBits, c.formats[static_cast<std::size_t>(number - 1)].cDepthBits);
                return c.setterSucceeds;
            },
            &choice);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.debugOutput);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(calls, c.expectedCalls);
        // The choice is reported even if the setter fails, so number is still 2 there; it is 0
        // only when nothing was chosen.
        EXPECT_EQ(choice.number, c.expectedCalls.empty() ? 0 : c.expectedCalls.front());
    }
}

}  // namespace
