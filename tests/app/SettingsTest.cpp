// The settings rules (normal/debug asymmetry, defaults, negative values) and the profile store's
// handling of damaged or unwritable files, against a private XDG_CONFIG_HOME per test.
#include "app/CZentraChekerUtility.h"
#include "app/SettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Bytes of a literal that may hold NUL characters.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zc-settings.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        CZentraChekerUtility::ResetInMemoryState();
    }
    void TearDown() override {
        CZentraChekerUtility::ResetInMemoryState();
        std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string Folder() const { return root_ + "/Norrik"; }
    std::string File() const { return Folder() + "/ZentraChecker.conf"; }

    void WriteFile(const std::string& bytes) {
        mkdir(Folder().c_str(), 0700);
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(Folder().c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

    std::string root_;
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
    WriteFile(Bytes("\x89PNG\x00\x01\n[ModelView]\nPixelFormatIndex=-2\n\xff\xfe\xfd\n"));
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
    CZentraChekerUtility::SetPixelFormatIndex(-2);
    struct stat st {};
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    CZentraChekerUtility::SetPixelFormatIndex(-1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"ZentraChecker.conf"});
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
    // No temporary file is left behind by the failed rename.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"ZentraChecker.conf"});
}

TEST_F(SettingsTest, SectionIsReplacedAsAWhole) {
    WriteFile("[Recent File List]\nFile1=/a\nFile2=/b\nFile3=/c\n[APP]\nDebugMode=1\n");
    EXPECT_TRUE(zentra::app::WriteProfileSection("Recent File List", {{"File1", "/z"}}));
    EXPECT_EQ(zentra::app::GetProfileString("Recent File List", "File1", ""), "/z");
    EXPECT_FALSE(zentra::app::ReadProfileString("Recent File List", "File2").has_value());
    EXPECT_EQ(zentra::app::GetProfileInt("APP", "DebugMode", 0), 1);
}

}  // namespace
