// The toolkit's warnings about windows torn down with the display go to the debug output; an X error
// about a window that is gone, which the toolkit ends the process for, ends it with the program's
// own line when the display is what is going away; every other toolkit message still reaches
// standard error.
#include "framework/ToolkitWarnings.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using zentra::app::ToolkitWarning;

constexpr const char* kBadDrawable =
    "The program 'zentra-checker' received an X Window System error.\n"
    "This probably reflects a bug in the program.\n"
    "The error was 'BadDrawable (invalid Pixmap or Window parameter)'.\n"
    "  (Details: serial 1042 error_code 9 request_code 53 (core protocol) minor_code 0)";
constexpr const char* kBadWindow =
    "The program 'zentra-checker' received an X Window System error.\n"
    "This probably reflects a bug in the program.\n"
    "The error was 'BadWindow (invalid Window parameter)'.\n"
    "  (Details: serial 77 error_code 3 request_code 2 (core protocol) minor_code 0)";
constexpr const char* kBadMatch =
    "The program 'zentra-checker' received an X Window System error.\n"
    "This probably reflects a bug in the program.\n"
    "The error was 'BadMatch (invalid parameter attributes)'.\n"
    "  (Details: serial 5 error_code 8 request_code 1 (core protocol) minor_code 0)";

const struct {
    const char* domain;
    const char* message;
    ToolkitWarning kind;
} kCases[] = {
    {"Gdk", "GdkWindow 0x600006 unexpectedly destroyed", ToolkitWarning::kWindowTeardown},
    {"Gdk", "GdkWindow 0x1e00003 unexpectedly destroyed", ToolkitWarning::kWindowTeardown},
    {"Gdk", "GdkWindow 0x600006 unexpectedly destroyed twice", ToolkitWarning::kOther},
    {"Gdk", "The program 'zentra-checker' received an X Window System error.", ToolkitWarning::kOther},
    {"Gdk", kBadDrawable, ToolkitWarning::kGoneWindowError},
    {"Gdk", kBadWindow, ToolkitWarning::kGoneWindowError},
    {"Gdk", kBadMatch, ToolkitWarning::kOther},  // any other X error is the toolkit's to report
    {"Gtk", "GdkWindow 0x600006 unexpectedly destroyed", ToolkitWarning::kOther},  // not GDK's
    {"Gtk", kBadDrawable, ToolkitWarning::kOther},
};

void LogWarning(const char* domain, const char* message, bool structured) {
    if (structured) {
        g_log_structured(domain, G_LOG_LEVEL_WARNING, "MESSAGE", "%s", message);
    } else {
        g_log(domain, G_LOG_LEVEL_WARNING, "%s", message);
    }
}

TEST(ToolkitWarnings, EachWarningIsKnownForWhatItIs) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.domain) + ": " + c.message);
        EXPECT_EQ(zentra::app::ClassifyToolkitWarning(c.domain, c.message), c.kind);
    }
}

// The display stays: the teardown warning is hidden (shown as debug output on request), an X error
// about a gone window is shown after the wait, since it is why the toolkit ends the program.
TEST(ToolkitWarnings, WhileTheDisplayStaysOnlyTheTeardownWarningLeavesStandardError) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    zentra::app::RouteToolkitTeardownWarnings(pair[0], ":7", std::chrono::milliseconds(20));
    const char* saved = std::getenv("ZENTRA_CHECKER_DEBUG");
    const std::string savedValue = saved != nullptr ? saved : "";
    for (const bool debug : {false, true}) {
        if (debug) {
            setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
        } else {
            unsetenv("ZENTRA_CHECKER_DEBUG");
        }
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.domain) + ": " + c.message + (debug ? " (debug output on)" : ""));
            // GDK logs the structured way; the older way must be caught as well.
            for (const bool structured : {true, false}) {
                testing::internal::CaptureStderr();
                LogWarning(c.domain, c.message, structured);
                const std::string err = testing::internal::GetCapturedStderr();
                const std::string debugLine = std::string("Gdk: ") + c.message + "\n";
                switch (c.kind) {
                    case ToolkitWarning::kOther:
                        EXPECT_NE(err.find(c.message), std::string::npos) << err;
                        EXPECT_EQ(err.find(debugLine), std::string::npos) << err;
                        break;
                    case ToolkitWarning::kWindowTeardown:
                        EXPECT_EQ(err, debug ? debugLine : "");  // the debug line, not GLib's warning
                        break;
                    case ToolkitWarning::kGoneWindowError:
                        // GLib's warning, after the debug line when that is on.
                        EXPECT_EQ(err.rfind(debug ? debugLine : "", 0), 0u) << err;
                        EXPECT_NE(err.find(c.message, debug ? debugLine.size() : 0), std::string::npos) << err;
                        break;
                }
            }
        }
    }
    if (saved != nullptr) {
        setenv("ZENTRA_CHECKER_DEBUG", savedValue.c_str(), 1);
    } else {
        unsetenv("ZENTRA_CHECKER_DEBUG");
    }
    close(pair[0]);
    close(pair[1]);
}

// The server closes the connection right after the error (with or without events still on their
// way): the program ends with its own one line and status 1, and GDK's warning stays unsaid.
TEST(ToolkitWarningsDeathTest, AGoneWindowErrorAsTheDisplayGoesEndsWithTheProgramsLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool eventsFirst : {false, true}) {
        for (const char* message : {kBadDrawable, kBadWindow}) {
            SCOPED_TRACE(std::string(message) + (eventsFirst ? " (events before the end)" : ""));
            EXPECT_EXIT(
                {
                    unsetenv("ZENTRA_CHECKER_DEBUG");
                    int pair[2];
                    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
                        std::_Exit(3);
                    }
                    if (eventsFirst) {
                        const char events[64] = {28};  // a few events' worth of bytes
                        if (write(pair[1], events, sizeof events) != static_cast<ssize_t>(sizeof events)) {
                            std::_Exit(3);
                        }
                    }
                    close(pair[1]);
                    zentra::app::RouteToolkitTeardownWarnings(pair[0], ":7", std::chrono::seconds(30));
                    LogWarning("Gdk", message, true);
                    std::_Exit(4);  // GDK would end the process here with status 1
                },
                testing::ExitedWithCode(1), "^zentra-checker: lost the connection to the X display :7; exiting\n$");
        }
    }
}

}  // namespace
