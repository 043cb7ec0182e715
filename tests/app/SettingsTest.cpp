// The settings rules (normal/debug asymmetry, defaults, negative values) and the profile store's
// handling of damaged, unreadable or unwritable files and of two instances writing at once, against
// a private XDG_CONFIG_HOME per test.
#include "app/FileAccess.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/SettingsStore.h"

#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes of a literal that may hold NUL characters.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// wxWidgets' assertions (without an application object the default handler ends the process with
// SIGTRAP; in the program it opens a modal report) are collected and fail the test.
std::vector<std::string> g_assertions;
void CollectAssertion(const wxString&, int, const wxString& func, const wxString& cond, const wxString&) {
    g_assertions.push_back(func.utf8_string() + ": " + cond.utf8_string());
}

class SettingsTest : public zentra::test::SettingsFolderTest {
protected:
    void SetUp() override {
        zentra::test::SettingsFolderTest::SetUp();
        CZentraChekerUtility::ResetInMemoryState();
        g_assertions.clear();
        previousAssertHandler_ = wxSetAssertHandler(CollectAssertion);
    }
    void TearDown() override {
        wxSetAssertHandler(previousAssertHandler_);
        EXPECT_EQ(g_assertions, std::vector<std::string>{});
        CZentraChekerUtility::ResetInMemoryState();
        zentra::test::SettingsFolderTest::TearDown();
    }

    std::string Folder() const { return root_ + "/Norrik"; }
    std::string File() const { return Folder() + "/ZentraChecker.conf"; }

    void WriteFile(const std::string& bytes) { Prepare(bytes); }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Sorted names in the folder of the store.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(Folder().c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // What a write leaves in the folder: the file and the lock file that writes take, nothing else.
    static std::vector<std::string> FileAndLock() {
        return {"ZentraChecker.conf", "ZentraChecker.conf.lock"};
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
    }

    wxAssertHandler_t previousAssertHandler_ = nullptr;
};

TEST_F(SettingsTest, StoreLivesUnderXdgConfigHome) {
    EXPECT_EQ(zentra::app::SettingsFilePath(), root_ + "/Norrik/ZentraChecker.conf");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // invalid per XDG: falls back to $HOME/.config
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(zentra::app::SettingsFilePath(), "/home/someone/.config/Norrik/ZentraChecker.conf");
}

// What GetPixelFormatIndex and the debug-mode read see for a prepared file, in both modes.
struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nothing: no file at all
    int debugMode;
    int expectedIndex;
    int expectedDebugSetting;
};

TEST_F(SettingsTest, PixelFormatIndexIsReadBackOnlyInDebugMode) {
    const ReadCase cases[] = {
        {"absent, normal", std::nullopt, 0, -1, 0},
        {"absent, debug", std::nullopt, 1, -1, 0},
        {"-2 stored, normal", "[ModelView]\nPixelFormatIndex=-2\n", 0, -1, 0},
        {"-2 stored, debug", "[APP]\nDebugMode=1\n[ModelView]\nPixelFormatIndex=-2\n", 1, -2, 1},
        {"format 7, debug", "[APP]\nDebugMode=3\n[ModelView]\nPixelFormatIndex=7\n", 3, 7, 3},
        {"0 (automatic), debug", "[ModelView]\nPixelFormatIndex=0\n", 1, 0, 0},
        {"blanks around, debug", "[APP]\nDebugMode = -4 \n[ModelView]\nPixelFormatIndex =  -2 \n",
         1, -2, -4},
        {"not a number", "[APP]\nDebugMode=yes\n[ModelView]\nPixelFormatIndex=abc\n", 1, -1, 0},
        {"trailing junk", "[APP]\nDebugMode=1x\n[ModelView]\nPixelFormatIndex=5x\n", 1, -1, 0},
        {"beyond 32 bits", "[APP]\nDebugMode=4294967297\n[ModelView]\nPixelFormatIndex=4294967294\n",
         1, -1, 0},
        {"empty value", "[APP]\nDebugMode=\n[ModelView]\nPixelFormatIndex=\n", 1, -1, 0},
        {"empty file", "", 1, -1, 0},
        {"byte-order mark first", "\xEF\xBB\xBF[APP]\nDebugMode=1\n[ModelView]\nPixelFormatIndex=-2\n",
         1, -2, 1},
        {"Windows line ends", "[APP]\r\nDebugMode=2\r\n[ModelView]\r\nPixelFormatIndex=4\r\n", 2, 4, 2},
        {"value in another section", "[APP]\nPixelFormatIndex=-2\n", 1, -1, 0},
        {"binary garbage", Bytes("\x00\xff\xfe[\x01\x02=\x80\x81\n\xc3\x28\n\x89PNG\x00"),
         1, -1, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CZentraChekerUtility::ResetInMemoryState();
        std::remove(File().c_str());
        if (c.file) WriteFile(*c.file);
        EXPECT_EQ(CZentraChekerUtility::ReadDebugModeSetting(), c.expectedDebugSetting);
        CZentraChekerUtility::SetDebugMode(c.debugMode);
        EXPECT_EQ(CZentraChekerUtility::IsDebugMode(), c.debugMode);
        EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), c.expectedIndex);
    }
}

TEST_F(SettingsTest, BinaryGarbageAroundValidLinesKeepsTheValidLines) {
    // Besides plain garbage, lines that a lenient decoder takes for text: a code beyond U+10FFFF
    // (which the toolkit cannot encode again) and an overlong form.
    WriteFile(Bytes("\x89PNG\x00\x01\n[APP]\nDebugMode=\"1(\xf4\xa4\xb2\x90\"\nName=\xc0\xaf\n"
                    "[ModelView]\nPixelFormatIndex=-2\n\xff\xfe\xfd\n"));
    CZentraChekerUtility::SetDebugMode(1);
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -2);
}

TEST_F(SettingsTest, NormalModeWritesButNeverReadsBack) {
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -1);
    EXPECT_EQ(CZentraChekerUtility::SetPixelFormatIndex(PFI_PREFER_GENERIC), -1);
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -2);  // holds for the rest of the run
    EXPECT_EQ(zentra::app::GetProfileInt("ModelView", "PixelFormatIndex", 99), -2);
    // A change in the file is not seen in normal mode.
    WriteFile("[ModelView]\nPixelFormatIndex=12\n");
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -2);
    // The next run starts with the automatic choice although -2 is stored.
    WriteFile("[ModelView]\nPixelFormatIndex=-2\n");
    CZentraChekerUtility::ResetInMemoryState();
    CZentraChekerUtility::SetDebugMode(CZentraChekerUtility::ReadDebugModeSetting());
    EXPECT_EQ(CZentraChekerUtility::IsDebugMode(), 0);
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -1);
}

TEST_F(SettingsTest, DebugModeSeesTheFileChangeWhileRunning) {
    CZentraChekerUtility::SetDebugMode(1);
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -1);
    WriteFile("[ModelView]\nPixelFormatIndex=3\n");
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), 3);
    WriteFile("[ModelView]\nPixelFormatIndex=-2\n");
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -2);
    // Its own write is read back too.
    CZentraChekerUtility::SetPixelFormatIndex(0);
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), 0);
    std::remove(File().c_str());
    EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -1);  // absent again: the default
}

TEST_F(SettingsTest, DrawBufferIsReadAtEveryCallInBothModes) {
    for (int debugMode : {0, 1}) {
        SCOPED_TRACE(debugMode);
        CZentraChekerUtility::SetDebugMode(debugMode);
        std::remove(File().c_str());
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), -1);
        WriteFile("[ModelView]\nSetDrawBuffer=5\n");
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), 5);
        WriteFile("[ModelView]\nSetDrawBuffer=-3\n");
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), -3);
        WriteFile("[ModelView]\nSetDrawBuffer=front\n");
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), -1);
    }
}

TEST_F(SettingsTest, ValuesRoundTripIncludingNegativeOnes) {
    CZentraChekerUtility::SetDebugMode(1);
    for (int value : {-1, -2, 0, 1, 42, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        CZentraChekerUtility::SetPixelFormatIndex(value);
        CZentraChekerUtility::ResetInMemoryState();
        CZentraChekerUtility::SetDebugMode(1);
        EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), value);
        EXPECT_TRUE(zentra::app::WriteProfileInt("ModelView", "SetDrawBuffer", value));
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), value);
    }
}

TEST_F(SettingsTest, FirstWriteCreatesAPrivateFileAndLeavesNoTemporaryFiles) {
    EXPECT_TRUE(FolderEntries().empty());
    const mode_t oldMask = umask(0);  // the modes do not depend on a permissive umask
    CZentraChekerUtility::SetPixelFormatIndex(-2);
    umask(oldMask);
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(File() + ".lock"), 0600u);
    CZentraChekerUtility::SetPixelFormatIndex(-1);
    EXPECT_EQ(FolderEntries(), FileAndLock());
    EXPECT_NE(ReadFile().find("[ModelView]"), std::string::npos);
    EXPECT_NE(ReadFile().find("PixelFormatIndex=-1"), std::string::npos);
}

TEST_F(SettingsTest, WritingKeepsEveryOtherValueOfTheFile) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain",
         "[APP]\nDebugMode=1\n[Recent File List]\nFile1=/home/u/a b.stl\nFile2=$HOME/x.obj\n"
         "[ModelView]\nSetDrawBuffer=5\nPixelFormatIndex=3\n[Settings]\nPreviewPages=2\n"},
        {"with damaged lines",
         Bytes("[APP]\nDebugMode=1\n\xff\xfe\x00junk\n[Recent File List]\nFile1=/home/u/a b.stl\n"
               "File2=$HOME/x.obj\n[ModelView]\nSetDrawBuffer=5\nPixelFormatIndex=zz\n"
               "[Settings]\nPreviewPages=2\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        chmod(File().c_str(), 0640);
        CZentraChekerUtility::SetPixelFormatIndex(-2);
        using zentra::app::GetProfileInt;
        using zentra::app::GetProfileString;
        EXPECT_EQ(GetProfileInt("ModelView", "PixelFormatIndex", 0), -2);
        EXPECT_EQ(GetProfileInt("APP", "DebugMode", 0), 1);
        EXPECT_EQ(GetProfileInt("ModelView", "SetDrawBuffer", 0), 5);
        EXPECT_EQ(GetProfileInt("Settings", "PreviewPages", 0), 2);
        EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), "/home/u/a b.stl");
        EXPECT_EQ(GetProfileString("Recent File List", "File2", ""), "$HOME/x.obj");
        struct stat st {};
        ASSERT_EQ(stat(File().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);  // an existing file keeps its permissions
    }
}

TEST_F(SettingsTest, UnwritableStoreKeepsTheInMemoryValue) {
    // Tests may run as root, for whom permission bits do not block writes: make the path itself
    // impossible instead.
    const struct {
        const char* name;
        void (*prepare)(const std::string& root);
    } cases[] = {
        {"vendor folder is a regular file",
         [](const std::string& root) { std::ofstream(root + "/Norrik") << "x"; }},
        {"config home is a regular file",
         [](const std::string& root) {
             std::ofstream(root + "/home-file") << "x";
             setenv("XDG_CONFIG_HOME", (root + "/home-file").c_str(), 1);
         }},
        {"settings file is a folder",
         [](const std::string& root) {
             mkdir((root + "/Norrik").c_str(), 0700);
             mkdir((root + "/Norrik/ZentraChecker.conf").c_str(), 0700);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cmd = "rm -rf '" + root_ + "'/* && true";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        CZentraChekerUtility::ResetInMemoryState();
        c.prepare(root_);
        EXPECT_FALSE(zentra::app::WriteProfileInt("ModelView", "PixelFormatIndex", -2));
        EXPECT_EQ(CZentraChekerUtility::SetPixelFormatIndex(-2), -1);
        EXPECT_EQ(CZentraChekerUtility::GetPixelFormatIndex(), -2);
        EXPECT_EQ(CZentraChekerUtility::GetDrawBuffer(), -1);
        EXPECT_EQ(CZentraChekerUtility::ReadDebugModeSetting(), 0);
    }
    // No temporary file is left behind by the failed write.
    EXPECT_EQ(FolderEntries(), FileAndLock());
}

TEST_F(SettingsTest, SectionIsReplacedAsAWhole) {
    WriteFile("[Recent File List]\nFile1=/a\nFile2=/b\nFile3=/c\n[APP]\nDebugMode=1\n");
    EXPECT_TRUE(zentra::app::WriteProfileSection("Recent File List", {{"File1", "/z"}}));
    EXPECT_EQ(zentra::app::GetProfileString("Recent File List", "File1", ""), "/z");
    EXPECT_FALSE(zentra::app::ReadProfileString("Recent File List", "File2").has_value());
    EXPECT_EQ(zentra::app::GetProfileInt("APP", "DebugMode", 0), 1);
}

// Damaged files as a crash, a full disk or a careless edit leave them: what can be read is read,
// the rest gives the defaults, and the next write keeps every line it did not change (comments,
// lines it does not understand, other programs' sections, huge lines) byte for byte.
TEST_F(SettingsTest, DamagedFilesAreReadAsFarAsTheyGoAndWritesKeepTheRest) {
    const std::string hugeLine = "Blob=" + std::string(512 * 1024, 'x');  // a 512 KiB line
    const std::string longPath = "/home/u/" + std::string(100 * 1024, 'p') + ".stl";  // 100 KB value
    const struct {
        const char* name;
        std::string file;
        int debugMode;       // [APP] DebugMode, 0 when absent
        int drawBuffer;      // [ModelView] SetDrawBuffer, -1 when absent
        std::string file1;   // [Recent File List] File1, "" when absent
        std::vector<std::string> kept;  // lines found again after a write of another value
    } cases[] = {
        {"cut off in the middle of a value",
         "[APP]\nDebugMode=1\n[Recent File List]\nFile1=/home/u/a.st", 1, -1, "/home/u/a.st",
         {"[APP]\nDebugMode=1\n", "File1=/home/u/a.st\n"}},
        {"cut off in a section header", "[APP]\nDebugMode=1\n[ModelV", 1, -1, "",
         {"[APP]\nDebugMode=1\n", "[ModelV\n"}},
        {"cut off in a name", "[ModelView]\nSetDrawBuffer=4\nPixelForm", 0, 4, "",
         {"SetDrawBuffer=4\n", "PixelForm\n"}},
        {"cut off inside a character", "[APP]\nDebugMode=2\n[Recent File List]\nFile1=/home/日\xe6\x9c",
         2, -1, "", {"[APP]\nDebugMode=2\n"}},
        {"zero-filled after a crash", std::string(8192, '\0'), 0, -1, "", {}},
        {"zero-filled tail", Bytes("[APP]\nDebugMode=3\n\0\0\0\0\0\0\0\0"), 3, -1, "", {"[APP]\nDebugMode=3\n"}},
        {"a 512 KiB line", "; mine\n[Other]\n" + hugeLine + "\n[APP]\nDebugMode=1\n", 1, -1, "",
         {"; mine\n[Other]\n" + hugeLine + "\n", "[APP]\nDebugMode=1\n"}},
        {"a 100 KB value", "[Recent File List]\nFile1=" + longPath + "\n", 0, -1, longPath,
         {"File1=" + longPath + "\n"}},
        {"lines that are not ours",
         "# written by hand\n\n[APP]\n; a comment\nDebugMode=1\nno equals sign here\n  Indented=yes\n"
         "[Another Program]\nKey=Value with spaces  \nÜmlaut=日本語\n",
         1, -1, "",
         // (blank lines are not kept: wxFileConfig drops them)
         {"# written by hand\n", "[APP]\n; a comment\nDebugMode=1\nno equals sign here\n  Indented=yes\n",
          "[Another Program]\nKey=Value with spaces  \nÜmlaut=日本語\n"}},
        // lines in a legacy encoding (a Shift-JIS comment, a Latin-1 path) cannot be read as values
        // but are written back as the bytes they were
        {"lines that are not UTF-8",
         "; \x83\x65\x83\x58\x83\x67\n[APP]\nDebugMode=1\n[Recent File List]\nFile1=/home/u/caf\xe9.stl\n"
         "File2=/home/u/b.stl\n",
         1, -1, "",
         {"; \x83\x65\x83\x58\x83\x67\n[APP]\nDebugMode=1\n",
          "[Recent File List]\nFile1=/home/u/caf\xe9.stl\nFile2=/home/u/b.stl\n"}},
        // wxFileConfig's own consistency checks fail on these two (in the program an assertion
        // report would stop start-up; here the fixture's handler would catch it).
        {"values without a name", "[APP]\n=1\n  = x\n\\ =2\nDebugMode=4\n", 4, -1, "",
         {"=1\n", "  = x\n", "\\ =2\n", "DebugMode=4\n"}},
        {"a section twice", "[APP]\nDebugMode=1\n[ModelView]\nSetDrawBuffer=3\n[APP]\nOther=2\n", 1, 3, "",
         {"[APP]\nDebugMode=1\n", "SetDrawBuffer=3\n", "Other=2\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        using zentra::app::GetProfileInt;
        using zentra::app::GetProfileString;
        EXPECT_EQ(GetProfileInt("APP", "DebugMode", 0), c.debugMode);
        EXPECT_EQ(GetProfileInt("ModelView", "SetDrawBuffer", -1), c.drawBuffer);
        EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), c.file1);
        ASSERT_TRUE(zentra::app::WriteProfileInt("ModelView", "PixelFormatIndex", -2));
        EXPECT_EQ(GetProfileInt("ModelView", "PixelFormatIndex", 0), -2);
        EXPECT_EQ(GetProfileInt("APP", "DebugMode", 0), c.debugMode);
        EXPECT_EQ(GetProfileInt("ModelView", "SetDrawBuffer", -1), c.drawBuffer);
        EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), c.file1);
        const std::string after = ReadFile();
        for (const std::string& line : c.kept) {
            EXPECT_NE(after.find(line), std::string::npos) << line.substr(0, 80);
        }
        EXPECT_EQ(after.find('\0'), std::string::npos);
        EXPECT_EQ(after.back(), '\n');
    }
    EXPECT_EQ(FolderEntries(), FileAndLock());
}

// A file that cannot be read as a settings file gives the defaults, quickly, and is never replaced:
// a write that did not see its values would lose them.
TEST_F(SettingsTest, FileThatCannotBeReadGivesDefaultsAndIsNeverReplaced) {
    const struct {
        const char* name;
        void (*prepare)(const std::string& file);
        bool keptAsItWas;
    } cases[] = {
        {"just over the size limit (1 MiB and a byte)",
         [](const std::string& file) {
             std::ofstream(file) << "[APP]\nDebugMode=1\n";
             ASSERT_EQ(truncate(file.c_str(), (1 << 20) + 1), 0);
         },
         true},
        {"larger than any settings file (64 MiB)",
         [](const std::string& file) {
             std::ofstream(file) << "[APP]\nDebugMode=1\n";
             ASSERT_EQ(truncate(file.c_str(), 64 << 20), 0);
         },
         true},
        {"a named pipe in its place (reading it would wait for a writer)",
         [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, true},
        {"a folder in its place",
         [](const std::string& file) { ASSERT_EQ(mkdir(file.c_str(), 0700), 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cmd = "rm -rf '" + Folder() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        mkdir(Folder().c_str(), 0700);
        c.prepare(File());
        struct stat before {};
        ASSERT_EQ(lstat(File().c_str(), &before), 0);
        EXPECT_EQ(zentra::app::GetProfileInt("APP", "DebugMode", 0), 0);
        EXPECT_FALSE(zentra::app::WriteProfileInt("APP", "DebugMode", 5));
        EXPECT_EQ(zentra::app::GetProfileInt("APP", "DebugMode", 0), 0);
        struct stat after {};
        ASSERT_EQ(lstat(File().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(FolderEntries(), FileAndLock());
    }
}

// A settings file that a dotfile manager keeps as a link into its own folder: a write changes the
// file the link leads to and leaves the link a link; a link that leads nowhere yet gets its target.
TEST_F(SettingsTest, WritesGoThroughASymbolicLinkToItsTarget) {
    const std::string dotfiles = root_ + "/dotfiles";
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "target exists" : "dangling link");
        const std::string cmd = "rm -rf '" + Folder() + "' '" + dotfiles + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
        const std::string target = dotfiles + "/zentra.conf";
        if (targetExists) std::ofstream(target) << "; mine\n[APP]\nDebugMode=1\n";
        ASSERT_EQ(symlink("../dotfiles/zentra.conf", File().c_str()), 0);  // relative, as such tools make

        EXPECT_EQ(zentra::app::GetProfileInt("APP", "DebugMode", 0), targetExists ? 1 : 0);
        ASSERT_TRUE(zentra::app::WriteProfileInt("ModelView", "PixelFormatIndex", -2));
        EXPECT_EQ(zentra::app::GetProfileInt("ModelView", "PixelFormatIndex", 0), -2);

        struct stat link {};
        ASSERT_EQ(lstat(File().c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
        std::ifstream in(target, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(written.find("PixelFormatIndex=-2\n"), std::string::npos) << written;
        if (targetExists) {
            EXPECT_EQ(written.rfind("; mine\n[APP]\nDebugMode=1\n", 0), 0u) << written;
        }
        EXPECT_EQ(FolderEntries(), FileAndLock());
        std::vector<std::string> beside;  // no temporary file left beside the target
        if (DIR* dir = opendir(dotfiles.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (e->d_name[0] != '.') beside.push_back(e->d_name);
            }
            closedir(dir);
        }
        EXPECT_EQ(beside, std::vector<std::string>{"zentra.conf"});
    }
}

// A file made read-only stays as it is even for root, who could open it for writing: the mode bits
// say whether it may be changed.
TEST_F(SettingsTest, AReadOnlyFileIsKeptEvenWhereAnOpenForWritingWouldSucceed) {
    const std::string stored = "[APP]\nDebugMode=1\n";
    for (const mode_t mode : {0444, 0400, 0404}) {
        SCOPED_TRACE(mode);
        WriteFile(stored);
        ASSERT_EQ(chmod(File().c_str(), mode), 0);
        EXPECT_FALSE(zentra::app::WriteProfileInt("ModelView", "PixelFormatIndex", -2));
        EXPECT_EQ(Mode(File()), mode);
        EXPECT_EQ(ReadFile(), stored);
        ASSERT_EQ(chmod(File().c_str(), 0600), 0);
    }
}

// Permission bits as an ordinary user meets them (the cases run in a child that has given up the
// capabilities root uses to ignore them): an unreadable file gives the defaults and is not
// replaced; a read-only file or folder is read but not written; every failed write says so.
TEST_F(SettingsTest, PermissionsAreHonoured) {
    const std::string stored = "; kept\n[APP]\nDebugMode=1\n[ModelView]\nSetDrawBuffer=6\n";
    const struct {
        const char* name;
        bool withFile;      // a file (and its folder) is there
        mode_t fileMode;
        mode_t folderMode;
        mode_t homeMode;    // of XDG_CONFIG_HOME itself
        bool withLockFile;  // a lock file left by an earlier write
        const char* expected;  // "<DebugMode read> <SetDrawBuffer read> <write result>"
    } cases[] = {
        {"file mode 000", true, 0000, 0700, 0700, true, "0 -1 write=0"},
        {"file mode 000, no lock file yet", true, 0000, 0700, 0700, false, "0 -1 write=0"},
        {"write-only file (0200): a write would lose its values", true, 0200, 0700, 0700, true, "0 -1 write=0"},
        {"read-only file (0400)", true, 0400, 0700, 0700, true, "1 6 write=0"},
        {"read-only folder (0500)", true, 0600, 0500, 0700, true, "1 6 write=0"},
        {"read-only folder without a lock file", true, 0600, 0500, 0700, false, "1 6 write=0"},
        {"folder that cannot be entered (0000)", true, 0600, 0000, 0700, true, "0 -1 write=0"},
        {"folder missing, config home read-only", false, 0, 0, 0500, false, "0 -1 write=0"},
        {"writable file and folder", true, 0600, 0700, 0700, true, "1 6 write=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cmd = "chmod -R u+rwx '" + root_ + "'; rm -rf '" + Folder() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        if (c.withFile) {
            WriteFile(stored);
            if (c.withLockFile) std::ofstream(File() + ".lock");
            chmod(File().c_str(), c.fileMode);
            chmod(Folder().c_str(), c.folderMode);
        }
        chmod(root_.c_str(), c.homeMode);
        const std::optional<std::string> result = zentra::test::RunWithFileModesApplied([] {
            const int debugMode = zentra::app::GetProfileInt("APP", "DebugMode", 0);
            const int drawBuffer = zentra::app::GetProfileInt("ModelView", "SetDrawBuffer", -1);
            const bool written = zentra::app::WriteProfileInt("ModelView", "PixelFormatIndex", -2);
            return std::to_string(debugMode) + " " + std::to_string(drawBuffer) +
                   " write=" + std::to_string(written);
        });
        if (!result) {
            GTEST_SKIP() << "cannot run a child in which file modes apply";
        }
        EXPECT_EQ(*result, c.expected);
        chmod(root_.c_str(), 0700);
        if (!c.withFile) {
            EXPECT_EQ(Mode(Folder()), 07777u);  // nothing was made
            continue;
        }
        chmod(Folder().c_str(), 0700);
        EXPECT_EQ(Mode(File()), c.fileMode);
        chmod(File().c_str(), 0600);
        const bool written = std::string(c.expected).find("write=1") != std::string::npos;
        EXPECT_EQ(ReadFile(), written ? stored + "PixelFormatIndex=-2\n" : stored);
        // The lock file exists once a write got as far as taking the lock.
        std::vector<std::string> entries = FolderEntries();
        entries.erase(std::remove(entries.begin(), entries.end(), "ZentraChecker.conf.lock"), entries.end());
        EXPECT_EQ(entries, std::vector<std::string>{"ZentraChecker.conf"});
    }
}

// A write that fails half-way (here the file size limit, as a full disk would) leaves the old file
// whole and no temporary file behind, and reports the failure.
TEST_F(SettingsTest, WriteFailingHalfWayLeavesTheOldFile) {
    const std::string stored = "[APP]\nDebugMode=1\n[Settings]\nPreviewPages=2\n";
    WriteFile(stored);
    const std::string result = zentra::test::RunInForkedChild([] {
        std::signal(SIGXFSZ, SIG_IGN);  // writes beyond the limit fail with EFBIG instead
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        const bool written =
            zentra::app::WriteProfileString("Recent File List", "File1", std::string(10000, 'a'));
        return std::string(written ? "written" : "failed");
    });
    EXPECT_EQ(result, "failed");
    EXPECT_EQ(ReadFile(), stored);
    EXPECT_EQ(FolderEntries(), FileAndLock());
}

// Two instances writing at once, each its own values many times, interleaved: neither loses the
// other's values, and each value ends with the last one its writer wrote. A reader running all the
// while never finds the file missing or cut short.
TEST_F(SettingsTest, TwoInstancesWritingAtOnceKeepEachOthersValues) {
    constexpr int kWrites = 120;
    constexpr int kKeys = 20;
    const std::string head = "; two instances\n[Fixed]\nFirst=1\n";
    WriteFile(head + "[Tail]\nLast=1\n");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            close(go[1]);
            char start;
            (void)!read(go[0], &start, 1);  // both start together
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i % kKeys);
                if (!zentra::app::WriteProfileInt("Race", name, i)) ++failed;
                usleep(static_cast<useconds_t>((i * 7919 + w * 104729) % 1500));  // uneven pace
            }
            _exit(failed == 0 ? 0 : 1);
        }
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[1]);
    int running = 2;
    int reads = 0, bothWriting = 0;
    int status[2] = {-1, -1};
    while (running > 0) {
        const std::string bytes = ReadFile();
        ++reads;
        ASSERT_EQ(bytes.rfind(head, 0), 0u) << "read " << reads << ": " << bytes.size() << " bytes";
        ASSERT_NE(bytes.find("[Tail]\nLast=1\n"), std::string::npos) << "read " << reads;
        ASSERT_EQ(zentra::app::GetProfileInt("Tail", "Last", 0), 1) << "read " << reads;
        if (zentra::app::ReadProfileString("Race", "w0_0") && zentra::app::ReadProfileString("Race", "w1_0") &&
            running == 2) {
            ++bothWriting;
        }
        for (int w = 0; w < 2; ++w) {
            int ended = 0;
            if (status[w] == -1 && waitpid(writers[w], &ended, WNOHANG) == writers[w]) {
                status[w] = ended;
                --running;
            }
        }
    }
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0) << "writer " << w << " had failed writes";
    }
    // The reader saw both instances' values in the file while both were still writing.
    EXPECT_GT(bothWriting, 0) << reads << " reads";
    for (int w = 0; w < 2; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            const int last = (kWrites - 1) - ((kWrites - 1 - k) % kKeys);
            EXPECT_EQ(zentra::app::GetProfileInt("Race", "w" + std::to_string(w) + "_" + std::to_string(k), -1), last)
                << "w" << w << "_" << k;
        }
    }
    EXPECT_EQ(FolderEntries(), FileAndLock());
}

}  // namespace
