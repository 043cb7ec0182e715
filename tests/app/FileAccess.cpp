/*
 * Runs a test body in a forked child and carries its string result back to the parent through a
 * pipe. Where file modes must count, the child first gives up the two capabilities, and a probe
 * file, not the capability calls, decides whether that worked. The child reports a failed setup
 * with exit status 3, which the parent turns into an empty optional.
 */
#include "app/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentra::test {
namespace {

// A file of mode 000 that only a process ignoring modes can open.
bool ModesApply() {
    char name[] = "/tmp/zc-mode-probe.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        return false;
    }
    fchmod(fd, 0);
    close(fd);
    // Permissions are checked when a file is opened, so the probe needs a fresh open by name; the
    // descriptor from mkstemp would have kept its access.
    const int probe = open(name, O_RDONLY | O_CLOEXEC);
    const bool denied = probe < 0 && errno == EACCES;
    if (probe >= 0) {
        close(probe);
    }
    unlink(name);
    return denied;
}

}  // namespace

bool DropFileAccessOverride() {
    if (ModesApply()) {
        return true;  // not root, or root without the capabilities already
    }
    // The raw system call: the kernel's header is all it needs (no extra library for two bits).
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Each data element holds 32 capabilities: CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH
        // is 2, so both fall in data[0], as bits 0x2 and 0x4.
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    if (syscall(SYS_capset, &header, data) != 0) {
        return false;
    }
    return ModesApply();
}

namespace {

std::optional<std::string> RunForked(const std::function<std::string()>& body, bool applyModes) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    // Output still buffered here would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        if (applyModes && !DropFileAccessOverride()) {
            _exit(3);
        }
        const std::string result = body();
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(4);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // While the parent holds a write end, its read loop would never see end of file.
    close(fds[1]);
    std::string result;
    char buffer[4096];
    // Reading comes before waitpid because a child with more output than the pipe holds blocks
    // until it is drained.
    while (true) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status: exit code 4 appears as 1024, death by signal 9 as 9.
        return result + "\n[child ended with status " + std::to_string(status) + "]";
    }
    return result;
}

}  // namespace

std::optional<std::string> RunWithFileModesApplied(const std::function<std::string()>& body) {
    return RunForked(body, true);
}

std::string RunInForkedChild(const std::function<std::string()>& body) {
    return RunForked(body, false).value_or("[child could not be started]");
}

}  // namespace zentra::test
