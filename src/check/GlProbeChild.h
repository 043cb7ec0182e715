#pragma once

#include "check/GlProbe.h"
#include "platform/HelperProcess.h"

#include <chrono>
#include <functional>
#include <string>

namespace zentra::check {

// The probe itself, in the calling process: opens the display, chooses the format for
// `pixelFormatIndex` with the selection rule (flags 37) on an unmapped 1x1 window, creates the
// context from it and makes it current, reads the facts, then destroys context and window, leaving
// no context current. `windowReady` is called once the display is open (or known not to open),
// before any GL work. Without a display the context comes from EGL: a hardware EGL device with a
// render node first, else Mesa's surfaceless platform (OrderEglCandidates), on a 1x1 pbuffer. Used by the helper process; a driver fault here takes the caller down.
// `factsReady`, when given, is called with the facts once they are complete: on the EGL path
// before the context is taken down, on the GLX path when everything is closed.
GlProbeFacts ProbeInThisProcess(int pixelFormatIndex, const std::function<void(bool windowReady)>& windowReady = {},
                                const std::function<void(const GlProbeFacts&)>& factsReady = {});

// Entry point of the probe helper program: `argv[1]` is the pixel-format index (decimal), `argv[2]`
// (optional) the descriptor to write the facts on as records (GlProbeRecords.h), standard output
// without it. Returns the exit status: 0 after a complete probe, 2 for a bad argument, 1 when the
// output could not be written.
int RunGlProbeChild(int argc, char** argv);

// Runs the probe in the helper program `helperPath` and waits at most `timeLimit` for it. The
// records come on a pipe of their own (kGlProbeRecordFd in the helper); what the helper or its
// driver prints on standard output or error is dropped (passed to standard error while the debug
// output is on). The helper dies with this process, whatever ends it, so the thread that starts it
// must live as long as the process. A helper that crashes, hangs, writes nonsense or too much
// yields facts without the GL part; it is killed and reaped either way, at once after its "end"
// record. windowReady then comes from the helper's first record, or - when it did
// not get that far - from whether this process can open the X display.
GlProbeFacts RunGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                              std::chrono::milliseconds timeLimit);

// A helper started by StartGlProbeHelper and not yet finished. The caller gathers other facts
// while the helper runs, then calls FinishGlProbeHelper exactly once.
struct RunningGlProbe {
    platform::RunningHelper helper;  // pid -1 when the helper could not be started
    GlProbeFailure startFailure = GlProbeFailure::kNone;
};
RunningGlProbe StartGlProbeHelper(const std::string& helperPath, int pixelFormatIndex,
                                  std::chrono::milliseconds timeLimit);
// Reads the helper's facts until its end or the deadline, kills it after the deadline, reaps it.
// Without GL facts, `failure` says why: the helper missing, timed out, ended by a signal, failed.
GlProbeFacts FinishGlProbeHelper(RunningGlProbe& run);

// Where RunGlProbe looks for the helper: "zentra-glprobe" beside the running program, then
// ../libexec/zentra-checker/ relative to it (the installed layout, which the build tree has too),
// then - only in builds with the tests, for the test programs - the build tree's copy. Empty when
// none is an executable file.
std::string FindGlProbeHelper();

// Time limit of RunGlProbe.
constexpr std::chrono::milliseconds kGlProbeTimeLimit{kGlProbeTimeLimitSeconds * 1000};

}  // namespace zentra::check
