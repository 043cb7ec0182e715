#pragma once

// wxWidgets set-up shared by the harnesses that drive code built on it.

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace zentra::fuzz {

// A failed assertion inside the framework means it was used against its rules or has a fault of
// its own; by default it would print a message and go on, so here it ends the run like a crash.
// A harness may name assertions it lets pass (faults known and reported, not yet mended): a
// function of the framework and the condition that failed in it.
struct KnownWxAssertion {
    const char* function;
    const char* condition;
};
inline const KnownWxAssertion* g_knownWxAssertions = nullptr;
inline std::size_t g_knownWxAssertionCount = 0;

inline void AbortOnWxAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                            const wxString& message) {
    for (std::size_t i = 0; i < g_knownWxAssertionCount; ++i) {
        if (function == g_knownWxAssertions[i].function && condition == g_knownWxAssertions[i].condition) {
            return;
        }
    }
    std::fprintf(stderr, "wxWidgets assertion failed: %s(%d) in %s(): %s %s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
    std::abort();
}

// Starts wxWidgets' base library once for the process, with the assertion handler above.
inline void StartWxBase(const char* harness, const KnownWxAssertion* known = nullptr, std::size_t knownCount = 0) {
    g_knownWxAssertions = known;
    g_knownWxAssertionCount = knownCount;
    wxSetAssertHandler(AbortOnWxAssert);
    static wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "%s: wxWidgets did not start\n", harness);
        std::abort();
    }
}

}  // namespace zentra::fuzz
