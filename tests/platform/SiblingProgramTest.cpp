// How the programs of one installation find each other: beside the running program, then in the
// installed layout's libexec/zentra-checker/, then the caller's own candidates; only executable
// regular files count.
#include "platform/SiblingProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentra::platform {
namespace {

namespace fs = std::filesystem;

// A scratch installation: <root>/bin, <root>/libexec/zentra-checker and <root>/elsewhere.
class SiblingTree {
public:
    // mkdtemp overwrites the XXXXXX in place, hence the writable buffer. If it fails, root_ stays
    // empty, so a test must check Root() before it creates anything; Path would otherwise start at
    // the file system's root.
    SiblingTree() {
        std::string pattern = fs::temp_directory_path().string() + "/zc-sibling-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~SiblingTree() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    // The temporary stream is closed at the end of its statement, before chmod runs. chmod sets
    // the exact mode, which creating the file would leave to the umask.
    void File(const std::string& relative, mode_t mode) const {
        const fs::path full = Path(relative);
        fs::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << "#!/bin/sh\n";
        chmod(full.c_str(), mode);
    }
    // Mode 0755 gives the folder execute bits, so a search that looked only at permissions would
    // take it for a program.
    void Folder(const std::string& relative) const {
        fs::create_directories(Path(relative));
        chmod(Path(relative).c_str(), 0755);
    }
    // The target is stored as written and resolved from the link's own folder: "linked-target" in
    // bin means bin/linked-target. It need not exist, which is how the dangling link is made.
    void Link(const std::string& relative, const std::string& target) const {
        const fs::path full = Path(relative);
        fs::create_directories(full.parent_path());
        fs::create_symlink(target, full);
    }

private:
    std::string root_;
};

TEST(SiblingProgram, FirstExecutableFileOfBesideLibexecAndMoreCandidates) {
    SiblingTree tree;
    ASSERT_FALSE(tree.Root().empty());
    tree.File("bin/beside", 0755);
    tree.File("bin/both", 0755);
    tree.File("libexec/zentra-checker/both", 0755);
    tree.File("libexec/zentra-checker/installed", 0755);
    // The same name without execute permission in bin and with it in libexec: the search must pass
    // over the first and go on.
    tree.File("bin/plain", 0644);
    tree.File("libexec/zentra-checker/plain", 0755);
    tree.Folder("bin/folder");
    tree.Folder("libexec/zentra-checker/folder");
    tree.File("bin/linked-target", 0755);
    tree.Link("bin/linked", "linked-target");
    tree.Link("bin/dangling", "missing");
    tree.File("elsewhere/extra", 0755);
    tree.File("elsewhere/plain-extra", 0600);

    const std::string bin = tree.Path("bin");
    // Results are compared as text, so the expected path keeps the "/../" that the search puts in;
    // a normalized path to the same file would not match.
    const std::string libexec = bin + "/../libexec/zentra-checker";
    const std::string extra = tree.Path("elsewhere/extra");
    const std::string plainExtra = tree.Path("elsewhere/plain-extra");
    const struct {
        const char* what;
        std::string ownDirectory;
        std::string name;
        std::vector<std::string> more;
        std::string found;
    } cases[] = {
        {"beside the program", bin, "beside", {}, bin + "/beside"},
        {"beside wins over libexec", bin, "both", {}, bin + "/both"},
        {"installed layout", bin, "installed", {}, libexec + "/installed"},
        {"beside but not executable", bin, "plain", {}, libexec + "/plain"},
        {"folders are no programs", bin, "folder", {}, ""},
        {"symbolic link to a program", bin, "linked", {}, bin + "/linked"},
        {"dangling link", bin, "dangling", {}, ""},
        {"nowhere", bin, "absent", {}, ""},
        {"the caller's candidates come last", bin, "absent", {plainExtra, extra}, extra},
        {"...and only when nothing before them is found", bin, "both", {extra}, bin + "/both"},
        {"no own folder: only the caller's candidates", "", "beside", {extra}, extra},
        {"no own folder and no candidates", "", "beside", {}, ""},
        {"candidates that are no programs", bin, "absent", {plainExtra, tree.Path("bin/folder"), ""}, ""},
    };
    // An empty `found` means no program. For "absent" with two candidates, bin and libexec have no
    // such file, plain-extra has mode 0600 and is passed over, and elsewhere/extra is returned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindSiblingProgramFrom(c.ownDirectory, c.name, c.more), c.found);
    }
}

// The running program's own folder is where its executable is: the test program finds itself there.
TEST(SiblingProgram, OwnFolderHoldsTheRunningExecutable) {
    // stat follows the /proc link to the running binary itself, which gives its identity without
    // relying on its name.
    struct stat self {};
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    const std::string own = OwnExecutableDirectory();
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(own.front(), '/');
    std::string name;
    for (const fs::directory_entry& entry : fs::directory_iterator(own)) {
        struct stat info {};
        // Inode numbers are unique only within one file system, so the device has to match too.
        if (stat(entry.path().c_str(), &info) == 0 && info.st_dev == self.st_dev && info.st_ino == self.st_ino) {
            name = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(name.empty()) << "no file in " << own << " is the running program";
    EXPECT_EQ(FindSiblingProgram(name), own + "/" + name);
    EXPECT_TRUE(IsExecutableFile(own + "/" + name));
    // A folder usually has execute bits as well, but it is not a regular file and must be
    // rejected.
    EXPECT_FALSE(IsExecutableFile(own));
    EXPECT_FALSE(IsExecutableFile(""));
}

}  // namespace
}  // namespace zentra::platform
