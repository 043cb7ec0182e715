#pragma once

// Running the program as a separate process for the fault tests: its output, how it ended and
// how long it took; a private X server that a test may shut down; a scratch folder.
#include <string>
#include <utility>
#include <vector>

namespace zentra::test {

struct ProgramRun {
    int exitStatus = -1;  // exit status, or 128 + signal
    bool timedOut = false;  // killed at the time limit
    double seconds = 0;
    std::string out, err;
};

// A folder under /tmp removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Starts `program` with `arguments`, the environment of the test plus `environment` (NAME, value;
// an empty value removes the variable), standard output and error to files of `folder`.
// Returns the child's pid.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment, const std::string& folder);
// Waits for a started program for at most `seconds` (killing it then) and collects its output.
ProgramRun FinishProgram(int pid, const std::string& folder, double seconds, double startedAt);
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment, double seconds);

// Seconds on the monotonic clock.
double Now();

// An Xvfb of the test's own (display number chosen by the server), stopped on Stop or at the end.
// `screen` is Xvfb's WxHxD of its one screen.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1024x768x24");
    ~PrivateXServer();
    bool ok() const { return m_pid > 0 && !m_display.empty(); }
    const std::string& display() const { return m_display; }  // ":N"
    void Stop();

private:
    int m_pid = -1;
    std::string m_display;
};

// The sanitizer options a preloaded library needs: the sanitizer runtime does not come first in
// the list of loaded libraries then.
std::string AsanOptionsForPreload();

}  // namespace zentra::test
