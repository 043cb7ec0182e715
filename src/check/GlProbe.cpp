#include "check/GlProbe.h"

#include "check/GlProbeChild.h"
#include "check/GlProbeRecords.h"
#include "platform/DebugOutput.h"
#include "platform/SystemFiles.h"
#include "platform/X11DisplayOpen.h"


#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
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

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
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

}  // namespace

std::string FindGlProbeHelper() {
    const std::string own = OwnDirectory();
    std::vector<std::string> candidates;
    if (!own.empty()) {
        candidates.push_back(own + "/zentra-glprobe");
        candidates.push_back(own + "/../libexec/zentra-checker/zentra-glprobe");
    }
#ifdef ZC_GLPROBE_BUILD_PATH
    candidates.push_back(ZC_GLPROBE_BUILD_PATH);
#endif
    for (const std::string& candidate : candidates) {
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

RunningGlProbe StartGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                                  std::chrono::milliseconds timeLimit) {
    RunningGlProbe run;
    run.deadline = Clock::now() + timeLimit;
    int pipeFds[2] = {-1, -1};
    if (helperPath.empty()) {
        run.startFailure = GlProbeFailure::kHelperMissing;
        return run;
    }
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.startFailure = GlProbeFailure::kHelperFailed;
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Nothing else of this process (toolkit sockets, files) is handed to the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const std::string index = std::to_string(pixelFormatIndex);
    std::vector<char*> argv = {const_cast<char*>(helperPath.c_str()), const_cast<char*>(index.c_str()), nullptr};
    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, helperPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        run.startFailure = GlProbeFailure::kHelperMissing;
        return run;
    }
    run.pid = pid;
    run.readFd = pipeFds[0];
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
