/*
 * Gives each test a fresh folder under /tmp and deletes it afterwards.
 */
#include "support/SettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace zentra::test {

void SettingsFolderTest::SetUp() {
    char pattern[] = "/tmp/zc-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
}

void SettingsFolderTest::TearDown() {
    // Tests take rights away from files and folders here; give them back so that all of it goes.
    std::error_code ec;
    // The root comes first: without its rights the walk could not list it.
    chmod(root_.c_str(), 0700);
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // chmod follows links, so it would change the mode of a target outside the folder.
        if (!it->is_symlink()) {
            // The iterator enters a folder only on the next increment, by which time its rights
            // are back.
            chmod(it->path().c_str(), 0700);
        }
    }
    std::filesystem::remove_all(root_, ec);
    EXPECT_FALSE(ec) << "could not remove " << root_ << ": " << ec.message();
}

std::string SettingsFolderTest::SettingsFile() const { return root_ + "/Norrik/ZentraChecker.conf"; }

void SettingsFolderTest::Prepare(const std::string& bytes) {
    // Fails on a second call because the folder exists; the file is then rewritten.
    mkdir((root_ + "/Norrik").c_str(), 0700);
    std::ofstream(SettingsFile(), std::ios::binary) << bytes;
}

}  // namespace zentra::test
