// The framework's standard settings: recent-file list of four and the preview page count.
#include "framework/SettingsStore.h"
#include "framework/StandardProfileSettings.h"

#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Checks StandardProfileSettings against a real settings file in the fixture's folder. One test
// writes file text, loads it and compares the list and page count. The other changes the list,
// saves it and loads it back; both call Load(4) before anything else.
class StandardProfileSettingsTest : public zentra::test::SettingsFolderTest {
protected:
    std::string File() const { return SettingsFile(); }
    bool FileExists() const {
        struct stat st {};
        return stat(File().c_str(), &st) == 0;
    }
};

TEST_F(StandardProfileSettingsTest, LoadsUpToFourEntriesAndThePageCount) {
    // A missing number does not end the list: File1 and File3 without File2 load as /1, /3.
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> expected;
        int pages;
    } cases[] = {
        {"no file", nullptr, {}, 0},
        {"two entries", "[Recent File List]\nFile1=/a.stl\nFile2=/b c.obj\n", {"/a.stl", "/b c.obj"}, 0},
        {"more than four", "[Recent File List]\nFile1=/1\nFile2=/2\nFile3=/3\nFile4=/4\nFile5=/5\n",
         {"/1", "/2", "/3", "/4"}, 0},
        {"gap and pages", "[Recent File List]\nFile1=/1\nFile3=/3\n[Settings]\nPreviewPages=2\n",
         {"/1", "/3"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one file, so without this a null text would load the previous case's
        // entries.
        std::remove(File().c_str());
        if (c.file) Prepare(c.file);
        zentra::app::StandardProfileSettings settings;
        settings.Load(4);
        EXPECT_EQ(settings.RecentFiles(), c.expected);
        EXPECT_EQ(settings.PreviewPages(), c.pages);
    }
}

TEST_F(StandardProfileSettingsTest, SavesOnlyWhatChanged) {
    zentra::app::StandardProfileSettings settings;
    settings.Load(4);
    EXPECT_TRUE(settings.Save());
    EXPECT_FALSE(FileExists());  // nothing changed: nothing written, no file created

    // Four adds give /4 /3 /2 /1; the repeated /2 moves to the front, then /5 pushes out /1.
    for (const char* f : {"/1", "/2", "/3", "/4", "/2", "/5"}) settings.AddRecentFile(f);
    EXPECT_EQ(settings.RecentFiles(), (std::vector<std::string>{"/5", "/2", "/4", "/3"}));
    EXPECT_TRUE(settings.Save());
    // A second object has to get the list from the file, not from memory.
    zentra::app::StandardProfileSettings again;
    again.Load(4);
    EXPECT_EQ(again.RecentFiles(), settings.RecentFiles());
    // The default -7 comes back only if the key is absent; a stored zero would return 0.
    EXPECT_EQ(zentra::app::GetProfileInt("Settings", "PreviewPages", -7), -7);  // zero is not saved
}

}  // namespace
