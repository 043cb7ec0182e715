/*
 * Captures the process's standard error around calls to DebugOutput and compares it with the text
 * passed in, under different values of ZENTRA_CHECKER_DEBUG. Both tests change the real process
 * environment, so each creates a DebugVariable before its first change, and its destructor puts
 * the variable back when the test ends. The second test runs one table through both
 * DebugOutputEnabledBy and DebugOutput, so the rule and the actual output must agree.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Restores ZENTRA_CHECKER_DEBUG as the test found it.
class DebugVariable {
public:
    DebugVariable() {
        const char* value = std::getenv("ZENTRA_CHECKER_DEBUG");
        m_set = value != nullptr;
        // Copied, because a later setenv or unsetenv may invalidate the pointer from getenv.
        if (m_set) m_value = value;
    }
    ~DebugVariable() {
        if (m_set) {
            setenv("ZENTRA_CHECKER_DEBUG", m_value.c_str(), 1);
        } else {
            unsetenv("ZENTRA_CHECKER_DEBUG");
        }
    }

private:
    // Tells an unset variable from one set to an empty string, which m_value alone cannot.
    bool m_set = false;
    std::string m_value;
};

TEST(DebugOutput, WritesTheTextUnchangedToStandardErrorWhenTurnedOn) {
    DebugVariable restore;
    setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
    const std::string cases[] = {"ChoosePixelFormat Failed.\n", "", "two\nlines\n"};
    for (const std::string& text : cases) {
        testing::internal::CaptureStderr();
        zentra::platform::DebugOutput(text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
    }
}

TEST(DebugOutput, TheVariableTurnsTheOutputOnWhenSetToAnythingButEmptyOrZero) {
    DebugVariable restore;
    const struct {
        const char* value;  // nullptr: not set
        bool written;
    } cases[] = {
        {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}, {" ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? std::string("\"") + c.value + "\"" : std::string("unset"));
        EXPECT_EQ(zentra::platform::DebugOutputEnabledBy(c.value), c.written);
        if (c.value != nullptr) {
            setenv("ZENTRA_CHECKER_DEBUG", c.value, 1);
        } else {
            unsetenv("ZENTRA_CHECKER_DEBUG");
        }
        testing::internal::CaptureStderr();
        zentra::platform::DebugOutput("InitOpenGL: x\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written ? "InitOpenGL: x\n" : "");
    }
}

}  // namespace
