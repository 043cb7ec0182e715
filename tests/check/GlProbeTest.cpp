// The report's OpenGL probe on the virtual display: what the helper reports is what a context of
// the chosen format really has, and a helper that misbehaves costs only the GL facts.
// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "check/GlProbe.h"
#include "check/GlProbeChild.h"
#include "pixelformat/PixelFormatRule.h"
#include "platform/GlxPixelFormats.h"
#include "platform/GlxWindowTarget.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zentra;
using namespace zentra::check;
using Clock = std::chrono::steady_clock;

std::optional<std::string> CurrentGlString(GLenum name) {
    const GLubyte* value = glGetString(name);
    return value ? std::optional<std::string>(reinterpret_cast<const char*>(value)) : std::nullopt;
}

class GlProbeOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
        m_formats = platform::GlxPixelFormats::Open();
        ASSERT_NE(m_formats, nullptr);
    }

    // What the rule picks for `index` on this display, as the helper must have picked it.
    int Expected(int index) const {
        return ChoosePixelFormat(m_formats->Descriptors(), {ZC_REQUESTED_FLAGS, true, index}).number;
    }

    std::unique_ptr<platform::GlxPixelFormats> m_formats;
};

TEST_F(GlProbeOnDisplay, ReportsWhatAContextOfTheChosenFormatHas) {
    const int preferGeneric = Expected(-2);
    ASSERT_GT(preferGeneric, 0);
    ASSERT_NE(preferGeneric, Expected(-1)) << "llvmpipe offers accumulation formats with alpha";
    for (int index : {-1, -2, 0, preferGeneric}) {
        SCOPED_TRACE("stored index " + std::to_string(index));
        const GlProbeFacts facts = RunGlProbeHelper(ZC_GLPROBE_HELPER, index, kGlProbeTimeLimit);
        EXPECT_EQ(glXGetCurrentContext(), nullptr) << "the probe must leave no context current here";
        ASSERT_TRUE(facts.windowReady);
        EXPECT_EQ(facts.formatCount, m_formats->Count());
        EXPECT_EQ(facts.currentFormat, Expected(index));
        ASSERT_GE(facts.currentFormat, 1);
        ASSERT_LE(facts.currentFormat, facts.formatCount);
        EXPECT_EQ(0, std::memcmp(&facts.descriptor, &m_formats->Format(facts.currentFormat)->descriptor,
                                 sizeof facts.descriptor));

        // A context of that format in this process says the same.
        platform::GlxWindowTarget target(*m_formats);
        ASSERT_TRUE(target.SetPixelFormat(facts.currentFormat));
        ASSERT_TRUE(target.MakeCurrent());
        EXPECT_EQ(facts.vendor, CurrentGlString(GL_VENDOR));
        EXPECT_EQ(facts.renderer, CurrentGlString(GL_RENDERER));
        EXPECT_EQ(facts.version, CurrentGlString(GL_VERSION));
        ASSERT_TRUE(facts.renderer);
        EXPECT_NE(facts.renderer->find("llvmpipe"), std::string::npos);
        target.ReleaseCurrent();
        EXPECT_EQ(glXGetCurrentContext(), nullptr);

        // llvmpipe reports the machine's memory as its own and is no PCI device.
        ASSERT_TRUE(facts.adapterMemoryBytes);
        EXPECT_GT(*facts.adapterMemoryBytes, 0u);
        EXPECT_EQ(*facts.adapterMemoryBytes % 1048576u, 0u);
        EXPECT_EQ(facts.pciVendorId, 0u);
        EXPECT_EQ(facts.pciDeviceId, 0u);
    }
}

TEST_F(GlProbeOnDisplay, ProbeInThisProcessClosesEverything) {
    std::vector<bool> announced;
    const GlProbeFacts facts = ProbeInThisProcess(-1, [&](bool ready) {
        announced.push_back(ready);
        EXPECT_EQ(glXGetCurrentContext(), nullptr) << "announced before any GL work";
    });
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_EQ(glXGetCurrentContext(), nullptr) << "closing the probe leaves no context current";
    EXPECT_EQ(facts.currentFormat, Expected(-1));
    ASSERT_TRUE(facts.renderer);
    EXPECT_NE(facts.renderer->find("llvmpipe"), std::string::npos);
}

TEST_F(GlProbeOnDisplay, AStoredFormatWithoutAWindowVisualLeavesTheGlFactsOut) {
    int pbufferOnly = 0;
    for (int n = 1; n <= m_formats->Count() && pbufferOnly == 0; ++n) {
        if ((m_formats->Format(n)->descriptor.dwFlags & PFD_DRAW_TO_WINDOW) == 0) {
            pbufferOnly = n;
        }
    }
    ASSERT_GT(pbufferOnly, 0);
    // The helper's standard error reaches ours only with the debug output on; the rule's
    // diagnostic comes through it then, and nothing otherwise.
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug output on" : "debug output off");
        if (debug) {
            setenv("ZENTRA_CHECKER_DEBUG", "1", 1);
        } else {
            unsetenv("ZENTRA_CHECKER_DEBUG");
        }
        testing::internal::CaptureStderr();
        const GlProbeFacts facts = RunGlProbeHelper(ZC_GLPROBE_HELPER, pbufferOnly, kGlProbeTimeLimit);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), debug ? "SetPixelFormat Failed.\n" : "");
        EXPECT_TRUE(facts.windowReady);
        EXPECT_FALSE(facts.vendor || facts.renderer || facts.version);
        EXPECT_EQ(facts.currentFormat, 0);
        EXPECT_EQ(facts.formatCount, 0);
        // And says why, naming the format.
        EXPECT_EQ(facts.failure, GlProbeFailure::kPixelFormatNotSet);
        EXPECT_EQ(facts.failureDetail, pbufferOnly);
    }
}

TEST_F(GlProbeOnDisplay, RunGlProbeFindsItsHelper) {
    EXPECT_FALSE(FindGlProbeHelper().empty());
    const GlProbeFacts facts = RunGlProbe(-1);
    EXPECT_TRUE(facts.windowReady);
    EXPECT_EQ(facts.currentFormat, Expected(-1));
    EXPECT_TRUE(facts.renderer);
}

TEST_F(GlProbeOnDisplay, AMisbehavingHelperCostsOnlyTheGlFacts) {
    using std::chrono::milliseconds;
    // Only the hanging helper may use up its time limit; the others must be done long before
    // theirs. The margins allow for a busy machine.
    struct Case {
        const char* name;
        const char* helper;
        bool expectGl;
        milliseconds limit;
        milliseconds maxTime;
        GlProbeFailure failure;  // why the GL facts are missing
        int failureDetail;
    };
    const Case cases[] = {
        {"hangs", ZC_FAKE_HELPER_HANG, false, milliseconds(1500), milliseconds(4500), GlProbeFailure::kTimedOut, 0},
        {"crashes", ZC_FAKE_HELPER_CRASH, false, milliseconds(10000), milliseconds(5000), GlProbeFailure::kSignal,
         SIGSEGV},
        {"writes nonsense", ZC_FAKE_HELPER_GARBAGE, false, milliseconds(10000), milliseconds(5000),
         GlProbeFailure::kHelperFailed, 0},
        {"floods the pipe", ZC_FAKE_HELPER_FLOOD, false, milliseconds(10000), milliseconds(5000),
         GlProbeFailure::kHelperFailed, 0},
        {"does not exist", "/nonexistent/zentra-glprobe", false, milliseconds(10000), milliseconds(5000),
         GlProbeFailure::kHelperMissing, 0},
        {"never exits after a complete answer", ZC_FAKE_HELPER_LINGER, true, milliseconds(10000), milliseconds(5000),
         GlProbeFailure::kNone, 0},
        {"prints on standard output and error", ZC_FAKE_HELPER_NOISY, true, milliseconds(10000), milliseconds(5000),
         GlProbeFailure::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point start = Clock::now();
        const GlProbeFacts facts = RunGlProbeHelper(c.helper, -1, c.limit);
        const auto took = Clock::now() - start;
        EXPECT_LT(took, c.maxTime);
        if (c.limit < c.maxTime) {
            EXPECT_GE(took, c.limit) << "killed at the time limit, not before";
        }
        EXPECT_TRUE(facts.windowReady);
        EXPECT_EQ(facts.renderer.has_value(), c.expectGl);
        EXPECT_EQ(facts.failure, c.failure);
        EXPECT_EQ(facts.failureDetail, c.failureDetail);
        if (c.expectGl) {
            EXPECT_EQ(facts.vendor, "Ven\xEF\xBF\xBD" "dor");  // the invalid byte arrives replaced
            EXPECT_EQ(facts.currentFormat, 2);
        } else {
            EXPECT_FALSE(facts.vendor || facts.version);
            EXPECT_EQ(facts.currentFormat, 0);
        }
        // The helper was reaped: this process has no child left.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

// The process `pid`'s parent and state (R, S, Z, ...), from /proc; nullopt when it is gone.
std::optional<std::pair<pid_t, char>> ParentAndState(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (file == nullptr) {
        return std::nullopt;
    }
    char line[1024] = {};
    const std::size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    // "pid (comm) state ppid ...": comm may hold anything, so the fields start after its last ')'.
    const char* close = std::strrchr(line, ')');
    char state = 0;
    int parent = 0;
    if (length == 0 || close == nullptr || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<pid_t>(parent), state);
}

// The children of `parent` that have run `program` (their /proc/PID/exe is it).
std::vector<pid_t> ChildrenRunning(pid_t parent, const std::string& program) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        const auto parentAndState = ParentAndState(pid);
        char exe[4096] = {};
        const ssize_t length =
            readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
        if (parentAndState && parentAndState->first == parent && length > 0 && program == exe) {
            found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

// Waits (up to `limit`) for `condition`; returns its last value.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) {
            return condition();
        }
        usleep(10000);
    }
    return true;
}

TEST_F(GlProbeOnDisplay, AHelperDiesWithTheProgramWhateverEndsIt) {
    char program[4096] = {};
    ASSERT_NE(realpath(ZC_FAKE_HELPER_HANG, program), nullptr);
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        // The "program": a process of its own that runs the probe with a helper that hangs.
        const pid_t tool = fork();
        ASSERT_GE(tool, 0);
        if (tool == 0) {
            RunGlProbeHelper(ZC_FAKE_HELPER_HANG, -1, std::chrono::milliseconds(60000));
            _exit(0);
        }
        std::vector<pid_t> helpers;
        EXPECT_TRUE(WaitFor([&] { return !(helpers = ChildrenRunning(tool, program)).empty(); },
                            std::chrono::milliseconds(30000)))
            << "the helper never started";
        kill(tool, signal);
        int status = 0;
        ASSERT_EQ(waitpid(tool, &status, 0), tool);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        // A helper left behind would hang for the whole minute; a dead one is gone or a zombie
        // waiting for its new parent.
        for (const pid_t helper : helpers) {
            EXPECT_TRUE(WaitFor(
                [&] {
                    const auto parentAndState = ParentAndState(helper);
                    return !parentAndState || parentAndState->second == 'Z' || parentAndState->second == 'X';
                },
                std::chrono::milliseconds(5000)))
                << "helper " << helper << " outlived the program";
            kill(helper, SIGKILL);  // whatever the outcome, not left to the next test
        }
    }
}

TEST(GlProbeWithoutDisplay, TheProbeGoesThroughEglWhenNoDisplayOpens) {
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    setenv("DISPLAY", ":32760", 1);  // no server listens there
    for (const char* helper : {ZC_GLPROBE_HELPER, ZC_FAKE_HELPER_CRASH, "/nonexistent/zentra-glprobe"}) {
        SCOPED_TRACE(helper);
        const GlProbeFacts facts = RunGlProbeHelper(helper, -1, std::chrono::milliseconds(5000));
        if (std::string(helper) == ZC_FAKE_HELPER_CRASH) {
            EXPECT_TRUE(facts.windowReady) << "the stand-in claims a window before it crashes";
            EXPECT_EQ(facts.source, GlSource::kGlx) << "the stand-in says nothing of EGL";
            EXPECT_FALSE(facts.renderer);
            continue;
        }
        EXPECT_FALSE(facts.windowReady);
        EXPECT_EQ(facts.source, GlSource::kEgl);
        if (std::string(helper) != ZC_GLPROBE_HELPER) {
            EXPECT_EQ(facts.failure, GlProbeFailure::kHelperMissing);
            EXPECT_FALSE(facts.renderer);
            EXPECT_EQ(facts.formatCount, 0);
            continue;
        }
        // Mesa's surfaceless platform on llvmpipe (this machine has no render node): a desktop
        // OpenGL compatibility context on a single-buffered 8-bit RGBA config with depth.
        EXPECT_EQ(facts.failure, GlProbeFailure::kNone);
        ASSERT_TRUE(facts.renderer);
        EXPECT_NE(facts.renderer->find("llvmpipe"), std::string::npos) << *facts.renderer;
        ASSERT_TRUE(facts.version);
        EXPECT_NE(facts.version->find("Compatibility Profile"), std::string::npos) << *facts.version;
        EXPECT_EQ(facts.eglDevice, "surfaceless");
        EXPECT_GE(facts.currentFormat, 1);
        EXPECT_LE(facts.currentFormat, facts.formatCount);
        const PixelFormatDescriptor& d = facts.descriptor;
        EXPECT_EQ(d.dwFlags, PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT);
        EXPECT_EQ(d.cRedBits, 8);
        EXPECT_EQ(d.cGreenBits, 8);
        EXPECT_EQ(d.cBlueBits, 8);
        EXPECT_EQ(d.cAlphaBits, 8);
        EXPECT_EQ(d.cDepthBits, 24);
        EXPECT_EQ(facts.pciVendorId, 0u);  // not a PCI device
    }
    if (saved) {
        setenv("DISPLAY", display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
