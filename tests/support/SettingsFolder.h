#pragma once

// A private settings folder for each test: XDG_CONFIG_HOME points at a new temporary folder while
// the test runs, so the settings store reads and writes there and never in the user's own folder.
#include <gtest/gtest.h>

#include <string>

namespace zentra::test {

class SettingsFolderTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The settings file the program uses (it need not exist).
    std::string SettingsFile() const;
    // Writes the settings file with exactly these bytes, making its folder first.
    void Prepare(const std::string& bytes);

    std::string root_;  // the temporary XDG_CONFIG_HOME
};

}  // namespace zentra::test
