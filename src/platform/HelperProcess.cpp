#include "platform/HelperProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zentra::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A failed step of the forked child: its errno goes to the status pipe.
[[noreturn]] void ExecFailed(int statusFd) {
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(statusFd, &error, sizeof error);
    _exit(127);
}

// The forked child's part: stdin from /dev/null, the record pipe on `targetFd`, standard output and
// error to /dev/null (or both to this process's standard error), nothing else inherited; then the
// helper. Only system calls here. On failure the errno goes to the status pipe.
[[noreturn]] void ExecHelper(const char* path, char* const* argv, int recordsFd, int targetFd, int statusFd,
                             bool passOutput, bool noCoreFile) {
    // Out of the way of the descriptors about to be set (0 to targetFd).
    const int above = (targetFd > STDERR_FILENO ? targetFd : STDERR_FILENO) + 1;
    if ((recordsFd = fcntl(recordsFd, F_DUPFD_CLOEXEC, above)) < 0 ||
        (statusFd < above && (statusFd = fcntl(statusFd, F_DUPFD_CLOEXEC, above)) < 0)) {
        ExecFailed(statusFd);
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        ExecFailed(statusFd);
    }
    if (dup2(null, STDIN_FILENO) < 0 || (!passOutput && dup2(null, STDERR_FILENO) < 0) ||
        dup2(passOutput ? STDERR_FILENO : null, STDOUT_FILENO) < 0 || dup2(recordsFd, targetFd) < 0) {
        ExecFailed(statusFd);
    }
    if (noCoreFile) {
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_CORE, &none) != 0) {
            ExecFailed(statusFd);
        }
    }
    // Nothing else of this process (toolkit sockets, files) is handed to the helper; the status
    // pipe stays open until the exec closes it.
    if (close_range(static_cast<unsigned>(above), ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = above; fd < 65536; ++fd) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    execve(path, argv, environ);
    ExecFailed(statusFd);
}

}  // namespace

RunningHelper StartHelper(const HelperCommand& command) {
    RunningHelper run;
    run.deadline = Clock::now() + command.timeLimit;
    if (command.path.empty()) {
        run.startFailure = HelperStartFailure::kMissing;
        return run;
    }
    int records[2] = {-1, -1};
    int execStatus[2] = {-1, -1};
    if (pipe2(records, O_CLOEXEC) != 0) {
        run.startFailure = HelperStartFailure::kFailed;
        return run;
    }
    if (pipe2(execStatus, O_CLOEXEC) != 0) {
        close(records[0]);
        close(records[1]);
        run.startFailure = HelperStartFailure::kFailed;
        return run;
    }
    if (command.pipeBytes > 0) {
        fcntl(records[0], F_SETPIPE_SZ, static_cast<int>(command.pipeBytes));  // a smaller pipe still works
    }
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // system calls (other threads of this process may hold the allocator's locks).
    std::vector<std::string> strings;
    strings.reserve(command.arguments.size() + 1);
    strings.push_back(command.path);
    strings.insert(strings.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The helper dies with this process, however it ends (SIGKILL included). If this process
        // ended between the fork and here, the child was already handed to another parent.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        ExecHelper(command.path.c_str(), argv.data(), records[1], command.recordFd, execStatus[1],
                   command.passOutput, command.noCoreFile);
    }
    close(records[1]);
    close(execStatus[1]);
    if (pid < 0) {
        close(records[0]);
        close(execStatus[0]);
        run.startFailure = HelperStartFailure::kFailed;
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
        run.startFailure = HelperStartFailure::kMissing;
        return run;
    }
    run.pid = pid;
    run.readFd = records[0];
    return run;
}

HelperRead ReadFromHelper(RunningHelper& run, char* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    if (run.readFd < 0) {
        return HelperRead::kError;
    }
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(run.deadline - Clock::now()).count();
        if (left <= 0) {
            return HelperRead::kTimedOut;
        }
        pollfd waitFor{run.readFd, POLLIN, 0};
        const int ready = poll(&waitFor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return HelperRead::kTimedOut;
        }
        if (ready < 0) {
            return HelperRead::kError;
        }
        const ssize_t n = read(run.readFd, buffer, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return HelperRead::kError;
        }
        if (n == 0) {
            return HelperRead::kEnd;
        }
        *got = static_cast<std::size_t>(n);
        return HelperRead::kData;
    }
}

HelperEnd EndHelper(RunningHelper& run, Clock::time_point reapBy) {
    HelperEnd end;
    if (run.readFd >= 0) {
        close(run.readFd);
        run.readFd = -1;
    }
    if (run.pid <= 0) {
        return end;
    }
    const pid_t pid = run.pid;
    run.pid = -1;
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
        if (Clock::now() >= reapBy) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            end.killed = true;
            return end;
        }
        usleep(2000);
    }
}

}  // namespace zentra::platform
