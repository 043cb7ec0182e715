// The model loader of --bench --model with its real helper: a box written in each format arrives
// as its twelve triangles with the box's bounds and outward normals; every kind of bad file ends
// the program with one line and status 1 and leaves no core file; a helper that hangs, crashes or
// outlives its program is ended.
#include <gtest/gtest.h>

#include "benchmark/ModelLoad.h"
#include "benchmark/ModelFixtures.h"
#include "support/OutputCapture.h"
#include "support/WaitFor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace zentra::benchmark;
using namespace zentra::test;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Gives each test a fresh folder of its own, which also serves as the working folder of the
// programs it runs.
class ModelLoadTest : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place. If it fails, m_folder stays
        // empty, the test body is not run, and TearDown finds no folder to read.
        char folder[] = "/tmp/zc-model-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override {
        DIR* dir = opendir(m_folder.c_str());
        // A folder that cannot be opened yields null here and ends the loop at once.
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                const std::string path = m_folder + "/" + name;
                struct stat info {};
                lstat(path.c_str(), &info);
                // The type comes from lstat, so a symbolic link is itself removed and not
                // followed. Subfolders go by rmdir, which works only on empty ones: a test that
                // puts files into a subfolder must remove them itself.
                S_ISDIR(info.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
            }
        }
        if (dir) {
            closedir(dir);
        }
        rmdir(m_folder.c_str());
    }

    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = m_folder + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The files of the folder whose names start with "core".
    std::vector<std::string> CoreFiles() const {
        std::vector<std::string> found;
        DIR* dir = opendir(m_folder.c_str());
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            if (std::strncmp(entry->d_name, "core", 4) == 0) {
                found.push_back(entry->d_name);
            }
        }
        if (dir) {
            closedir(dir);
        }
        return found;
    }

    std::string m_folder;
};

// Passes only when this process has no child at all. waitpid would return 0 for a child still
// running and its pid for one ended but not yet collected; only -1 with ECHILD means that the
// loader both ended and reaped its helper.
void ExpectNoChildLeft() {
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A binary STL with every facet normal set to 0 0 0.
std::string WithoutStlNormals(std::string stl) {
    // Facets start after the 80-byte header and the 4-byte count, 50 bytes apart, with the normal
    // in the first 12. In the 684-byte box the last one starts at 634, and 634 + 50 just meets the
    // bound.
    for (std::size_t facet = 84; facet + 50 <= stl.size(); facet += 50) {
        std::fill_n(stl.begin() + static_cast<std::ptrdiff_t>(facet), 12, '\0');
    }
    return stl;
}

TEST_F(ModelLoadTest, TheBoxArrivesAsItsTwelveTrianglesFromEveryFormat) {
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"box.stl", AsciiStl()}, {"box-binary.stl", BinaryStl()}, {"box.obj", Obj()},
        {"box.ply", Ply()},      {"box.off", Off()},
        // Many exporters leave an STL's facet normals at 0 0 0: the faces still get their normals.
        {"box-zero-normals.stl", WithoutStlNormals(BinaryStl())},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Write(f.name, f.content);
        const ModelLoadResult result = LoadModelFileWith(ZC_MODELLOAD_HELPER, path, DefaultModelLoadLimits());
        ASSERT_EQ(result.failure, ModelLoadFailure::kNone) << ModelLoadErrorLine(path, result);
        ASSERT_TRUE(result.model);
        const ModelMesh& mesh = result.model->mesh;
        EXPECT_EQ(result.model->file, path);
        EXPECT_EQ(mesh.triangles, 12u);
        ASSERT_EQ(mesh.positions.size(), 12u * 9);
        ASSERT_EQ(mesh.normals.size(), 12u * 9);
        EXPECT_EQ(mesh.boundsMin, (std::array<float, 3>{-1, -2, -3}));
        EXPECT_EQ(mesh.boundsMax, (std::array<float, 3>{1, 2, 3}));
        // Each triangle lies in a face of the box, its corners wound counter-clockwise seen from
        // outside, and every corner's normal points out of that face.
        for (std::size_t t = 0; t < 12; ++t) {
            // Triangles are stored without shared corners, nine floats each, and the normals use
            // the same layout.
            const float* p = &mesh.positions[9 * t];
            const float u[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
            const float v[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
            const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const float centre[3] = {(p[0] + p[3] + p[6]) / 3, (p[1] + p[4] + p[7]) / 3, (p[2] + p[5] + p[8]) / 3};
            // For an axis-aligned face the cross product has one non-zero component, so the sum
            // takes its sign from whether that component points the same way as the face's side of
            // the origin. On the top face, cross (0,0,8) and centre z = 3 give 8 * 3 / 9, about
            // 2.7; the opposite winding gives -2.7. The divisors are the squared half sizes and
            // change only the scale.
            const float outward = cross[0] * centre[0] / 1 + cross[1] * centre[1] / 4 + cross[2] * centre[2] / 9;
            EXPECT_GT(outward, 0.0f) << "triangle " << t << " is wound inward";
            for (int corner = 0; corner < 3; ++corner) {
                const float* n = &mesh.normals[9 * t + 3 * corner];
                // Unit length is checked first because the cosine below divides by the length of
                // the cross product alone.
                EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
                const float cosine = (n[0] * cross[0] + n[1] * cross[1] + n[2] * cross[2]) /
                                     std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
                EXPECT_NEAR(cosine, 1.0f, 1e-5f) << "triangle " << t << " corner " << corner;
            }
        }
        ExpectNoChildLeft();
    }
}

// The program run as a user runs it, without a display, in `folder` (where a crash's core file
// would land): its status and what it wrote on standard output and error.
struct ProgramRun {
    // Stays -1 when the program could not be started by fork or was ended by a signal, so a crash
    // cannot pass for an exit status.
    int status = -1;
    std::string out, err;
};

// Output goes to files and not pipes, so the parent can simply wait and read afterwards, with no
// pipe that could fill up and block the program. There is no time limit on the wait. The names
// .out and .err do not start with "core", and both files are removed before returning.
ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& args) {
    const std::string outPath = folder + "/.out", errPath = folder + "/.err";
    const pid_t pid = fork();
    if (pid == 0) {
        // From here to execv the child leaves only through _exit, so it neither runs the test
        // process's exit handlers nor flushes its copied buffers. The statuses 126 and 127 keep a
        // failed start apart from the 0 and 1 that the tests expect. The output paths are absolute
        // and so survive the change of folder.
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
            _exit(126);
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The pointers refer to the strings in args, which must stay alive until execv; the list
        // has to end with a null pointer.
        std::vector<char*> argv = {const_cast<char*>(ZC_PROGRAM)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZC_PROGRAM, argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = zentra::test::ReadWholeFile(outPath);
    run.err = zentra::test::ReadWholeFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

TEST_F(ModelLoadTest, EachBadFileEndsTheProgramWithItsLineAndStatusOne) {
    const std::string folder = m_folder;
    mkdir((folder + "/models").c_str(), 0700);
    // The first 200 characters hold the opening line, one whole facet (187 characters so far) and
    // the words "facet normal " of the second, so the text breaks off inside a facet.
    const std::string cutText = AsciiStl().substr(0, 200);
    // Several entries use the comma operator: Write creates the file while the table is built, and
    // the entry keeps the bare name. The truncated file's header claims 12 triangles but only 5
    // follow, 334 bytes instead of 684. In the last entry each control character becomes the three
    // bytes of U+FFFD; its literal is split before "fake.stl" because the f would otherwise be
    // read as part of the hex escape.
    const struct {
        const char* what;
        std::string file;  // as given on the command line, relative to the folder
        std::string line;  // standard error, whole
    } cases[] = {
        {"missing", "nothere.stl", "cannot load the model nothere.stl: No such file or directory"},
        {"a folder", "models", "cannot load the model models: it is a folder, not a model file"},
        {"not a regular file", "/dev/null", "cannot load the model /dev/null: it is not a regular file"},
        {"empty", (Write("empty.stl", ""), "empty.stl"), "cannot load the model empty.stl: the file is empty"},
        {"unsupported", (Write("notes.txt", "a shopping list\n"), "notes.txt"),
         "cannot load the model notes.txt: not a model format the loader reads"},
        {"damaged", (Write("cut.stl", cutText), "cut.stl"),
         "cannot load the model cut.stl: the file is damaged or cut short ("},
        {"truncated", (Write("truncated.stl", BinaryStl(12, 5)), "truncated.stl"),
         "cannot load the model truncated.stl: the file is damaged or cut short ("},
        {"no triangles",
         (Write("points.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                              "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n"),
          "points.ply"),
         "cannot load the model points.ply: the model has no triangles"},
        // A name from outside: its control characters cannot start a line or talk to the terminal.
        {"hostile name", "x\x1b]0;owned\x07\nfake.stl",
         "cannot load the model x\xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD" "fake.stl: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram(folder, {"--bench", "--model", c.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Compares the start only, since the lines for damaged files stop at the opening
        // parenthesis, before the detail.
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        // One newline in total, and the next check puts it at the very end: together they allow a
        // single line of output.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        EXPECT_TRUE(CoreFiles().empty());
    }
}

TEST_F(ModelLoadTest, AModelThatLoadsIsNamedBeforeTheFigures) {
    Write("box.stl", AsciiStl());
    // The model is given by its bare name, which works because the program runs in the test's
    // folder; the same bare name is expected back in the report. The compile time varies, so the
    // pattern accepts any number there.
    const ProgramRun run = RunProgram(m_folder, {"--bench", "--seconds", "1", "--size", "64x64", "--model", "box.stl"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The box's twelve edges are its feature edges; the diagonals of its faces are not.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^model: box.stl, 12 triangles, 12 edge lines, lists compiled in "
                                                      "[0-9]+ ms\nfirst frame: ")))
        << run.out;
}

TEST_F(ModelLoadTest, TheLimitsEndALoaderThatHangsCrashesOrOutgrowsItsMemory) {
    const std::string box = Write("box.stl", AsciiStl());
    // 100,000 triangles in 5 MB: more than the loader may read into 4 MB.
    const std::string big = Write("big.stl", BinaryStl(100000, 100000));
    // Each set of limits starts from the defaults and changes one value, so a case can only trip
    // over the limit it is about. The big file is 84 + 100000 * 50 = 5,000,084 bytes, against
    // 4,194,304 allowed here.
    ModelLoadLimits smallMemory = DefaultModelLoadLimits();
    smallMemory.memoryBytes = 4u << 20;
    // With no time at all even the real helper and a good file must give a timeout, not a model.
    ModelLoadLimits noTime = DefaultModelLoadLimits();
    noTime.time = milliseconds(0);
    ModelLoadLimits shortTime = DefaultModelLoadLimits();
    shortTime.time = milliseconds(1500);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator ends the process (its report, status 1) on a failed request
    // instead of answering it.
    const ModelLoadFailure outOfMemory = ModelLoadFailure::kHelperFailed;
#else
    const ModelLoadFailure outOfMemory = ModelLoadFailure::kOutOfMemory;
#endif
    // Failures are checked twice: by the kind that the loader returns and by the wording that
    // ModelLoadErrorLine makes of it, including how limits are printed (1500 ms as 1.5 s).
    const struct {
        const char* what;
        const char* helper;
        std::string file;
        ModelLoadLimits limits;
        ModelLoadFailure failure;
        std::string line;  // the end of the line
    } cases[] = {
        {"memory", ZC_MODELLOAD_HELPER, big, smallMemory, outOfMemory,
         outOfMemory == ModelLoadFailure::kOutOfMemory ? "too large for the loader's memory limit of 4 MB" : "status 1"},
        {"no time at all", ZC_MODELLOAD_HELPER, box, noTime, ModelLoadFailure::kTimedOut, "took longer than 0 s"},
        {"hangs", ZC_FAKE_MODEL_HELPER_HANG, box, shortTime, ModelLoadFailure::kTimedOut, "took longer than 1.5 s"},
        // The stand-in crashes only when it may not leave a core file.
        {"crashes", ZC_FAKE_MODEL_HELPER_CRASH, box, shortTime, ModelLoadFailure::kCrashed,
         "the loader ended with signal " + std::to_string(SIGSEGV)},
        {"not installed", "/nonexistent/zentra-modelload", box, shortTime, ModelLoadFailure::kHelperMissing,
         "zentra-modelload is not installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Clock::time_point start = Clock::now();
        const ModelLoadResult result = LoadModelFileWith(c.helper, c.file, c.limits);
        const auto took = Clock::now() - start;
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_FALSE(result.model);
        const std::string line = ModelLoadErrorLine(c.file, result);
        EXPECT_NE(line.find(c.line), std::string::npos) << line;
        // Only timeouts have a duration to keep: the 1.5 s case must take at least 1.5 s and less
        // than 6.5 s. The upper margin leaves room for ending the helper on a busy machine.
        if (c.failure == ModelLoadFailure::kTimedOut) {
            EXPECT_GE(took, c.limits.time) << "ended at its time limit, not before";
            EXPECT_LT(took, c.limits.time + milliseconds(5000));
        }
        // A helper that was stopped or crashed must also have been collected, or it would be left
        // as a zombie.
        ExpectNoChildLeft();
    }
}

// The children of `parent` that run `program` (their /proc/PID/exe).
std::vector<pid_t> ChildrenRunning(pid_t parent, const std::string& program) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc ? readdir(proc) : nullptr) {
        // atoi gives 0 for the entries of /proc that are not processes, such as "self", and those
        // are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        const std::string stat = zentra::test::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
        // The program name in the stat line stands in parentheses and may itself contain spaces or
        // a closing one, so the fields are read after the last ")". For "812 (a) b) S 700" that
        // yields state S and parent 700.
        const std::size_t close = stat.rfind(')');
        char exe[4096] = {};
        // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
        const ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
        int ppid = 0;
        char state = 0;
        // A process can vanish between the two reads, so a missing field or failed link means no
        // match. Comparing the executable also leaves out a child that has forked but not yet
        // started the helper, as it still shows its parent's program.
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent && length > 0 && program == exe) {
            found.push_back(pid);
        }
    }
    if (proc) {
        closedir(proc);
    }
    return found;
}

// Gone, or a zombie waiting for its new parent.
bool Ended(pid_t pid) {
    const std::string stat = zentra::test::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    // After the last ")" come a space and the state letter, hence the offset of 2 and the length
    // check before it.
    return close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'Z' || stat[close + 2] == 'X';
}

// A forked copy of the test plays the program: it starts the hanging helper and is then killed
// with SIGKILL, which it cannot catch, so no cleanup code of its own can end the helper.
TEST_F(ModelLoadTest, TheLoaderDiesWithTheProgram) {
    char program[4096] = {};
    // The links in /proc hold resolved paths, so the helper's path is resolved as well before the
    // two are compared.
    ASSERT_NE(realpath(ZC_FAKE_MODEL_HELPER_HANG, program), nullptr);
    const std::string box = Write("box.stl", AsciiStl());
    const pid_t tool = fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
        ModelLoadLimits limits = DefaultModelLoadLimits();
        // Longer than the 30 s and 5 s waits below together, so the loader's own time limit cannot
        // end the helper and make the test pass for the wrong reason.
        limits.time = milliseconds(60000);
        LoadModelFileWith(ZC_FAKE_MODEL_HELPER_HANG, box, limits);
        _exit(0);
    }
    std::vector<pid_t> helpers;
    // The helpers' pids are stored now because they can no longer be found through their parent
    // once it is dead.
    EXPECT_TRUE(zentra::test::WaitFor([&] { return !(helpers = ChildrenRunning(tool, program)).empty(); },
                                      milliseconds(30000)))
        << "the helper never started";
    kill(tool, SIGKILL);
    int status = 0;
    // Collects the killed copy, so that it does not count as a leftover child in a later test.
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    for (const pid_t helper : helpers) {
        EXPECT_TRUE(zentra::test::WaitFor([&] { return Ended(helper); }, milliseconds(5000)))
            << "helper " << helper << " outlived the program";
        kill(helper, SIGKILL);  // whatever the outcome, not left to the next test
    }
}

}  // namespace
