#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A helper program run for work that can crash or hang on outside input (a driver, a user's file):
// it talks to this process over a pipe of its own, dies with this process, and is killed at its
// time limit. The records it writes are this module's callers' business (FramedRecords.h).
namespace zentra::platform {

struct HelperCommand {
    std::string path;                    // the helper program (FindSiblingProgram)
    std::vector<std::string> arguments;  // after argv[0], which is `path`
    // The descriptor number the helper finds the write end of its record pipe on. Its standard
    // input is /dev/null, its standard output and error go to /dev/null, or both to this process's
    // standard error when `passOutput` is set; nothing else of this process is inherited.
    int recordFd = 3;
    bool passOutput = false;
    std::chrono::milliseconds timeLimit{10000};
    // RLIMIT_CORE 0 in the helper: a helper that crashes on a damaged input leaves no core file.
    bool noCoreFile = false;
    // When not 0, the pipe is asked to hold this many bytes (F_SETPIPE_SZ; the system may give
    // less): fewer switches between the two processes for a helper that sends much.
    std::size_t pipeBytes = 0;
};

enum class HelperStartFailure {
    kNone,
    kMissing,  // the program is not there or cannot be executed
    kFailed,   // no pipe or no process could be made
};

// A helper started by StartHelper and not yet ended by EndHelper.
struct RunningHelper {
    pid_t pid = -1;   // -1 when the helper could not be started
    int readFd = -1;  // the read end of the helper's record pipe
    std::chrono::steady_clock::time_point deadline;
    HelperStartFailure startFailure = HelperStartFailure::kNone;
};

// Starts the helper. It dies with this process, however that ends (PR_SET_PDEATHSIG, SIGKILL), so
// the thread that starts it must live as long as the process. Between the fork and the exec the
// child only makes system calls: everything it needs is made before.
RunningHelper StartHelper(const HelperCommand& command);

enum class HelperRead {
    kData,      // `*got` bytes arrived (at least one)
    kEnd,       // the helper closed its end of the pipe
    kTimedOut,  // the deadline passed first
    kError,     // the pipe failed
};

// Waits until bytes arrive or the helper's deadline passes, and reads up to `size` of them into
// `buffer`.
HelperRead ReadFromHelper(RunningHelper& run, char* buffer, std::size_t size, std::size_t* got);

// How the helper ended.
struct HelperEnd {
    bool killed = false;  // still running at `reapBy`: killed by this process
    bool known = false;   // `status` was read
    int status = 0;       // waitpid status
};

// Closes the pipe, waits for the helper to end until `reapBy`, kills it then, and reaps it.
// Idempotent: a helper never started or already ended gives an empty HelperEnd.
HelperEnd EndHelper(RunningHelper& run, std::chrono::steady_clock::time_point reapBy);

}  // namespace zentra::platform
