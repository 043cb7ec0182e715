// Cost of one check report compared with the least any report must do: open an X connection,
// create a GLX context on a window and read the three GL strings.
// Run on a display: scripts/with-xvfb.sh build/bench/report_bench
#include "framework/CZentraChekerUtility.h"
#include "check/CheckReport.h"
#include "check/CheckReportFormat.h"
#include "check/GatherCheckFacts.h"
#include "check/GlProbe.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The floor: a minimal program (report_floor, built beside this benchmark) that opens an X
// connection, creates a GLX context on a window and reads the three GL strings. It runs as a
// process of its own, as the report's probe does, so both pay the start of a GL client.
std::string FloorProgramPath() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "report_floor";
    }
    self[length] = '\0';
    std::string path(self);
    return path.substr(0, path.rfind('/') + 1) + "report_floor";
}

bool RunFloorProgram(const std::string& path) {
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_GlStringsFloor(benchmark::State& state) {
    const std::string path = FloorProgramPath();
    for (auto _ : state) {
        if (!RunFloorProgram(path)) {
            state.SkipWithError("the floor program failed (no X display or no GLX context)");
            break;
        }
    }
}
BENCHMARK(BM_GlStringsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_FullReport(benchmark::State& state) {
    std::string report;
    for (auto _ : state) {
        if (zentra::check::BuildCheckReport(CZentraChekerUtility::GetPixelFormatIndex(), report) != 1) {
            state.SkipWithError("no X display");
            break;
        }
        benchmark::DoNotOptimize(report.data());
    }
}
BENCHMARK(BM_FullReport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The OpenGL probe alone (the stored pixel-format choice "automatic").
void BM_GlProbeOnly(benchmark::State& state) {
    for (auto _ : state) {
        const zentra::check::GlProbeFacts gl = zentra::check::RunGlProbe(-1);
        if (!gl.windowReady) {
            state.SkipWithError("no X display");
            break;
        }
        benchmark::DoNotOptimize(gl.formatCount);
    }
}
BENCHMARK(BM_GlProbeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The part of the report that is not the probe: files, sysfs, DMI, X screen mode, formatting.
void BM_GatherAndFormat(benchmark::State& state) {
    const zentra::check::GlProbeFacts gl;
    for (auto _ : state) {
        zentra::check::CheckSources sources;
        sources.screenMode = zentra::check::ReadVideoMode();
        std::string report = zentra::check::FormatCheckReport(zentra::check::GatherCheckFacts(sources, -1, gl));
        benchmark::DoNotOptimize(report.data());
    }
}
BENCHMARK(BM_GatherAndFormat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the console table and, at the end, the full report's time over the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio() const {
        const auto full = seconds_.find("BM_FullReport");
        const auto floor = seconds_.find("BM_GlStringsFloor");
        if (full == seconds_.end() || floor == seconds_.end() || floor->second <= 0) {
            std::printf("ratio: not measured (needs both the full report and the floor)\n");
            return;
        }
        const double ratio = full->second / floor->second;
        std::printf("full report / GL strings floor = %.2f (goal <= 1.50)\n", ratio);
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The report is built inside a running GUI program, which holds its own X connection. Held
    // here too, so that the X server does not reset itself whenever its last client goes (which
    // would add a server restart to every measured connection).
    Display* application = XOpenDisplay(nullptr);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    if (application != nullptr) {
        XCloseDisplay(application);
    }
    benchmark::Shutdown();
    return 0;
}
