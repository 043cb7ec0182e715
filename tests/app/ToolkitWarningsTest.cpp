// The toolkit's warnings about windows torn down with the display (and X errors about the drawables
// gone with them) go to the debug output; every other toolkit message still reaches standard error.
#include "framework/ToolkitWarnings.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ToolkitWarnings, OnlyTheWindowTeardownWarningLeavesStandardError) {
    zentra::app::RouteToolkitTeardownWarnings();
    const struct {
        const char* domain;
        const char* message;
        bool teardown;
    } cases[] = {
        {"Gdk", "GdkWindow 0x600006 unexpectedly destroyed", true},
        {"Gdk", "GdkWindow 0x1e00003 unexpectedly destroyed", true},
        {"Gdk", "GdkWindow 0x600006 unexpectedly destroyed twice", false},
        {"Gdk", "The program 'zentra-checker' received an X Window System error.", false},
        // An X error about a drawable or window that is gone, as GDK words it in full.
        {"Gdk",
         "The program 'zentra-checker' received an X Window System error.\n"
         "This probably reflects a bug in the program.\n"
         "The error was 'BadDrawable (invalid Pixmap or Window parameter)'.\n"
         "  (Details: serial 1042 error_code 9 request_code 53 (core protocol) minor_code 0)",
         true},
        {"Gdk",
         "The program 'zentra-checker' received an X Window System error.\n"
         "This probably reflects a bug in the program.\n"
         "The error was 'BadWindow (invalid Window parameter)'.\n"
         "  (Details: serial 77 error_code 3 request_code 2 (core protocol) minor_code 0)",
         true},
        // Any other X error is still shown.
        {"Gdk",
         "The program 'zentra-checker' received an X Window System error.\n"
         "This probably reflects a bug in the program.\n"
         "The error was 'BadMatch (invalid parameter attributes)'.\n"
         "  (Details: serial 5 error_code 8 request_code 1 (core protocol) minor_code 0)",
         false},
        {"Gtk", "GdkWindow 0x600006 unexpectedly destroyed", false},  // another domain's is not GDK's
    };
    const char* saved = std::getenv("ZENTRA_CHECKER_DEBUG");
    const std::string savedValue = saved != nullptr ? saved : "";
    for (const bool debug : {false, true}) {
        if (debug) {
            setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
        } else {
            unsetenv("ZENTRA_CHECKER_DEBUG");
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.domain) + ": " + c.message + (debug ? " (debug output on)" : ""));
            // GDK logs the structured way; the older way must be caught as well.
            for (const bool structured : {true, false}) {
                testing::internal::CaptureStderr();
                if (structured) {
                    g_log_structured(c.domain, G_LOG_LEVEL_WARNING, "MESSAGE", "%s", c.message);
                } else {
                    g_log(c.domain, G_LOG_LEVEL_WARNING, "%s", c.message);
                }
                const std::string err = testing::internal::GetCapturedStderr();
                const bool shown = err.find(c.message) != std::string::npos;
                EXPECT_EQ(shown, !c.teardown || debug) << err;
                if (c.teardown && debug) {
                    EXPECT_EQ(err, std::string("Gdk: ") + c.message + "\n");  // the debug line, not GLib's warning
                }
            }
        }
    }
    if (saved != nullptr) {
        setenv("ZENTRA_CHECKER_DEBUG", savedValue.c_str(), 1);
    } else {
        unsetenv("ZENTRA_CHECKER_DEBUG");
    }
}

}  // namespace
