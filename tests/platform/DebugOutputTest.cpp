#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugOutput, WritesTheTextUnchangedToStandardError) {
    const std::string cases[] = {"ChoosePixelFormat Failed.\n", "", "two\nlines\n"};
    for (const std::string& text : cases) {
        testing::internal::CaptureStderr();
        zentra::platform::DebugOutput(text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
    }
}

}  // namespace
