#pragma once

// wxWidgets set-up shared by the harnesses that drive code built on it.

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

namespace zentra::fuzz {

// A failed assertion inside the framework means it was used against its rules or has a fault of
// its own; by default it would print a message and go on (or, in a GUI program, open a modal
// report), so here it ends the run like a crash.
inline void AbortOnWxAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                            const wxString& message) {
    std::fprintf(stderr, "wxWidgets assertion failed: %s(%d) in %s(): %s %s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
    std::abort();
}

// Starts wxWidgets' base library once for the process, with the assertion handler above.
inline void StartWxBase(const char* harness) {
    wxSetAssertHandler(AbortOnWxAssert);
    static wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "%s: wxWidgets did not start\n", harness);
        std::abort();
    }
}

}  // namespace zentra::fuzz
