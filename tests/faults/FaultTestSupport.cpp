/*
 * Runs a program as a child process for the fault tests, with its own environment, its output
 * caught in files and a time limit, and starts a private X server for programs that need a
 * display. RunProgram ties the steps together: it makes a scratch folder, StartProgram sends the
 * child's output there, and FinishProgram waits for the child and reads the files back. A test may
 * also call the two halves itself, but both need the same folder, which must last until
 * FinishProgram returns. FinishProgram must only be given a pid above zero, since waitpid treats
 * other values as groups of children.
 */
#include "faults/FaultTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace zentra::test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Taken from the steady clock, so changes to the system time cannot stretch or cut a time limit.
// Only differences between two readings mean anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ScratchFolder::ScratchFolder() {
    char pattern[] = "/tmp/zc-fault.XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
        m_path = pattern;
    }
}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) {
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

// An entry in environment replaces the inherited variable, and one with an empty value removes it.
// Returns -1 if the program cannot be started.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment, const std::string& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : environment) {
            // The "=" belongs to the comparison: without it, replacing PATH would also drop a
            // variable such as PATH_EXTRA.
            replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) {
        if (!value.empty()) env.push_back(name + "=" + value);
    }
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These hold pointers into args and env, which must not grow or change until the spawn is
    // done.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ProgramRun FinishProgram(int pid, const std::string& folder, double seconds, double startedAt) {
    ProgramRun run;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) {
            // A status of -1 counts as neither exited nor signalled, so exitStatus comes out as
            // -1.
            status = -1;
            break;
        }
        if (Now() - startedAt > seconds) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, which leaves no zombie and fills status for
            // the code below.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = Now() - startedAt;
    // Follows the shell's convention for signals: a child ended by SIGKILL (9) gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    run.out = ReadFile(folder + "/out");
    run.err = ReadFile(folder + "/err");
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment, double seconds) {
    ScratchFolder folder;
    const double start = Now();
    const int pid = StartProgram(program, arguments, environment, folder.path());
    if (pid <= 0) {
        ProgramRun run;
        run.err = "could not start " + program;
        return run;
    }
    return FinishProgram(pid, folder.path(), seconds, start);
}

// Xvfb picks a free display number itself and writes it to descriptor 4 once it is ready, so
// reading the number also serves as the wait for startup.
PrivateXServer::PrivateXServer(const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        dup2(ready[1], 4);
        execlp("Xvfb", "Xvfb", "-displayfd", "4", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               "+extension", "GLX", static_cast<char*>(nullptr));
        // Reached only if Xvfb could not be run. _exit skips the exit handlers and stream buffers
        // copied from the test process.
        _exit(127);
    }
    // The parent must close its write end, or the read below would never see end of file if Xvfb
    // dies without writing a number.
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return;
    }
    m_pid = pid;
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    // No number leaves m_display empty, while m_pid stays set so that Stop still reaps the child.
    if (!number.empty()) m_display = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    Stop();
}

void PrivateXServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        // Makes a second call harmless, as when a test stops the server before the destructor
        // does.
        m_pid = -1;
    }
}

// Keeps the options already set: "detect_leaks=0" becomes
// "detect_leaks=0:verify_asan_link_order=0". The added option matters because AddressSanitizer
// otherwise refuses to start when a preloaded library comes before its runtime.
std::string AsanOptionsForPreload() {
    const char* current = std::getenv("ASAN_OPTIONS");
    std::string options = current != nullptr ? current : "";
    if (!options.empty()) options += ":";
    return options + "verify_asan_link_order=0";
}

}  // namespace zentra::test
