#include "check/GlProbe.h"

#include "check/GlProbeChild.h"
#include "check/GlProbeRecords.h"
#include "platform/DebugOutput.h"
#include "platform/SiblingProgram.h"
#include "platform/SystemFiles.h"
#include "platform/X11DisplayOpen.h"


#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace zentra::check {

namespace {

using Clock = std::chrono::steady_clock;

bool DisplayAvailable() {
    return platform::HeldX11Display().IsOpen();
}

// How the helper ended.
struct ChildEnd {
    bool killed = false;  // still running at the deadline: killed by us
    int status = 0;       // waitpid status, when not killed
    bool known = false;   // the status was read
};

// Waits for the child to end until `deadline`, then kills it; always reaps it.
ChildEnd ReapChild(pid_t pid, Clock::time_point deadline) {
    ChildEnd end;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            end.status = status;
            end.known = true;
            return end;
        }
        if (done < 0 && errno != EINTR) {
            return end;  // already reaped by someone else
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            end.killed = true;
            return end;
        }
        usleep(2000);
    }
}

// A failed step of the forked child: its errno goes to the status pipe.
[[noreturn]] void ExecFailed(int statusFd) {
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(statusFd, &error, sizeof error);
    _exit(127);
}

// The forked child's part: stdin from /dev/null, the record pipe on kGlProbeRecordFd, standard
// output and error to /dev/null (or both to this process's standard error while the debug output
// is on), nothing else inherited; then the helper. Only system calls here. On failure the errno
// goes to the status pipe.
[[noreturn]] void ExecHelper(const char* path, char* const* argv, int recordsFd, int statusFd, bool passOutput) {
    // Out of the way of the descriptors about to be set (0 to kGlProbeRecordFd).
    constexpr int kAbove = kGlProbeRecordFd + 1;
    if ((recordsFd = fcntl(recordsFd, F_DUPFD_CLOEXEC, kAbove)) < 0 ||
        (statusFd < kAbove && (statusFd = fcntl(statusFd, F_DUPFD_CLOEXEC, kAbove)) < 0)) {
        ExecFailed(statusFd);
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        ExecFailed(statusFd);
    }
    if (dup2(null, STDIN_FILENO) < 0 || (!passOutput && dup2(null, STDERR_FILENO) < 0) ||
        dup2(passOutput ? STDERR_FILENO : null, STDOUT_FILENO) < 0 || dup2(recordsFd, kGlProbeRecordFd) < 0) {
        ExecFailed(statusFd);
    }
    // Nothing else of this process (toolkit sockets, files) is handed to the helper; the status
    // pipe stays open until the exec closes it.
    if (close_range(kAbove, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = kAbove; fd < 65536; ++fd) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    execve(path, argv, environ);
    ExecFailed(statusFd);
}

}  // namespace

std::string FindGlProbeHelper() {
    std::vector<std::string> buildTree;
#ifdef ZC_GLPROBE_BUILD_PATH
    buildTree.push_back(ZC_GLPROBE_BUILD_PATH);
#endif
    return platform::FindSiblingProgram("zentra-glprobe", buildTree);
}

RunningGlProbe StartGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                                  std::chrono::milliseconds timeLimit) {
    RunningGlProbe run;
    run.deadline = Clock::now() + timeLimit;
    if (helperPath.empty()) {
        run.startFailure = GlProbeFailure::kHelperMissing;
        return run;
    }
    // The records travel on a pipe of their own; the helper's standard output and error are the
    // driver's to print on (debug builds, loader messages) and never mix with them.
    int records[2] = {-1, -1};
    int execStatus[2] = {-1, -1};
    if (pipe2(records, O_CLOEXEC) != 0) {
        run.startFailure = GlProbeFailure::kHelperFailed;
        return run;
    }
    if (pipe2(execStatus, O_CLOEXEC) != 0) {
        close(records[0]);
        close(records[1]);
        run.startFailure = GlProbeFailure::kHelperFailed;
        return run;
    }
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // system calls (other threads of this process may hold the allocator's locks).
    const std::string index = std::to_string(pixelFormatIndex);
    const std::string recordsFd = std::to_string(kGlProbeRecordFd);
    std::vector<char*> argv = {const_cast<char*>(helperPath.c_str()), const_cast<char*>(index.c_str()),
                               const_cast<char*>(recordsFd.c_str()), nullptr};
    const bool passOutput = platform::DebugOutputEnabledBy(std::getenv("ZENTRA_CHECKER_DEBUG"));
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The helper dies with this process, however it ends (SIGKILL included). If this process
        // ended between the fork and here, the child was already handed to another parent.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        ExecHelper(helperPath.c_str(), argv.data(), records[1], execStatus[1], passOutput);
    }
    close(records[1]);
    close(execStatus[1]);
    if (pid < 0) {
        close(records[0]);
        close(execStatus[0]);
        run.startFailure = GlProbeFailure::kHelperFailed;
        return run;
    }
    // The status pipe closes at the exec; an errno on it means the exec failed.
    int execError = 0;
    ssize_t got = 0;
    while ((got = read(execStatus[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(execStatus[0]);
    if (got > 0) {
        close(records[0]);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        run.startFailure = GlProbeFailure::kHelperMissing;
        return run;
    }
    run.pid = pid;
    run.readFd = records[0];
    return run;
}

GlProbeFacts FinishGlProbeHelper(RunningGlProbe& run) {
    GlProbeFacts failed;
    if (run.pid <= 0) {
        failed.windowReady = DisplayAvailable();
        failed.source = failed.windowReady ? GlSource::kGlx : GlSource::kEgl;
        failed.failure = run.startFailure;
        return failed;
    }
    std::string stream;
    bool overflow = false;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(run.deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd waitFor{run.readFd, POLLIN, 0};
        const int ready = poll(&waitFor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0) {
            break;
        }
        char buffer[8192];
        const ssize_t got = read(run.readFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // end of the stream (or a broken pipe)
        }
        stream.append(buffer, static_cast<std::size_t>(got));
        if (stream.size() > kMaxGlProbeStreamBytes) {
            overflow = true;
            break;
        }
        // The "end" record is the last word: a helper whose driver then hangs on its way out is
        // not waited for.
        if (ParseGlProbeRecords(stream).complete) {
            break;
        }
    }
    close(run.readFd);
    run.readFd = -1;
    ParsedGlProbe parsed = ParseGlProbeRecords(overflow ? std::string_view() : std::string_view(stream));
    // A helper that has said everything has nothing left to do for us (it may still be taking
    // its driver down): it is ended at once, as is one that wrote too much; one that stopped
    // short gets what is left of the time limit.
    Clock::time_point reapBy = run.deadline;
    if (overflow || parsed.complete) {
        reapBy = Clock::now();
    }
    const ChildEnd end = ReapChild(run.pid, reapBy);
    run.pid = -1;
    if (parsed.complete) {
        GlProbeFacts& facts = parsed.facts;
        for (std::optional<std::string>* text : {&facts.vendor, &facts.renderer, &facts.version}) {
            if (*text) {
                **text = platform::ToValidUtf8(**text);
            }
        }
        if (facts.currentFormat > facts.formatCount) {
            facts.currentFormat = 0;
            facts.formatCount = 0;
            facts.descriptor = PixelFormatDescriptor{};
        }
        return facts;
    }
    failed.windowReady = parsed.windowReported ? parsed.facts.windowReady : DisplayAvailable();
    failed.source = parsed.sourceReported ? parsed.facts.source
                                          : (failed.windowReady ? GlSource::kGlx : GlSource::kEgl);
    if (overflow) {
        failed.failure = GlProbeFailure::kHelperFailed;  // said far too much: its output is not trusted
    } else if (end.known && WIFSIGNALED(end.status)) {
        failed.failure = GlProbeFailure::kSignal;
        failed.failureDetail = WTERMSIG(end.status);
    } else if (timedOut || end.killed) {
        failed.failure = GlProbeFailure::kTimedOut;
    } else {
        failed.failure = GlProbeFailure::kHelperFailed;
        failed.failureDetail = end.known && WIFEXITED(end.status) ? WEXITSTATUS(end.status) : 0;
    }
    return failed;
}

GlProbeFacts RunGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                              std::chrono::milliseconds timeLimit) {
    RunningGlProbe run = StartGlProbeHelper(helperPath, pixelFormatIndex, timeLimit);
    return FinishGlProbeHelper(run);
}

GlProbeFacts RunGlProbe(int pixelFormatIndex) {
    const std::string helper = FindGlProbeHelper();
    if (helper.empty()) {
        platform::DebugOutput("zentra-glprobe not found: the OpenGL facts are left out.\n");
    }
    return RunGlProbeHelper(helper, pixelFormatIndex, kGlProbeTimeLimit);
}

}  // namespace zentra::check
