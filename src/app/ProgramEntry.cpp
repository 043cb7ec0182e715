#include "app/ProgramEntry.h"

#include "app/CZentraCheckerApp.h"
#include "app/CommandLine.h"
#include "app/ReportEntry.h"
#include "framework/ToolkitWarnings.h"
#include "framework/CZentraChekerUtility.h"
#include "platform/DriverConnections.h"
#include "platform/X11DisplayLoss.h"
#include "platform/X11DisplayOpen.h"
#include "benchmark/BenchReport.h"
#include "benchmark/GlxPbufferSurface.h"
#include "benchmark/HeadlessBenchmark.h"
#include "benchmark/ModelLoad.h"
#include "benchmark/ViewBenchmark.h"

#include <wx/init.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zentra::app {

int RunZentraChecker(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineRequest request = ParseCommandLine(program, arguments);
    zentra::platform::ExitOnDisplayLoss(program.c_str());
    if (const int status = AnswerWithoutToolkit(request, program); status >= 0) {
        return status;
    }
    // Where --save-frames is to put its pictures must take them before the run is spent.
    if (request.action == CommandLineRequest::Action::Bench && !request.bench.saveFramesDir.empty() &&
        !zentra::benchmark::PrepareSaveFolder(request.bench.saveFramesDir)) {
        return 2;
    }
    // The user's model is read before anything opens: a file that cannot be used ends the run
    // with its one line, before a window or a context exists.
    zentra::benchmark::BenchOptions bench = request.bench;
    if (request.action == CommandLineRequest::Action::Bench && !bench.modelFile.empty()) {
        const zentra::benchmark::ModelLoadResult loaded = zentra::benchmark::LoadModelFile(bench.modelFile);
        if (!loaded.model) {
            std::fprintf(stderr, "%s\n", zentra::benchmark::ModelLoadErrorLine(bench.modelFile, loaded).c_str());
            return 1;
        }
        bench.model = loaded.model;
    }

    // The OpenGL view needs GLX: GTK is to use its X11 backend (XWayland in a Wayland session)
    // whatever the session prefers. Set before the toolkit starts.
    setenv("GDK_BACKEND", "x11", 1);
    // The check's connection stays open until the toolkit has its own: closing it first would let
    // a server that resets when its last client leaves refuse the toolkit in the middle of that.
    zentra::platform::HeldX11Display display;
    if (!display.IsOpen() && request.action == CommandLineRequest::Action::Bench) {
        // No display: the benchmark draws off screen through EGL, without starting the toolkit
        // (whose GUI needs a display; its images and strings do not).
        return zentra::benchmark::RunHeadlessBenchmark(bench);
    }
    if (!display.IsOpen()) {
        std::fprintf(stderr, "%s: no X display available (DISPLAY is not set or cannot be opened)\n",
                     program.c_str());
        return 2;
    }

    // Mesa's software rasterizers get their connections now, while this process has one thread:
    // their driver is chosen through the environment, which must not change once the toolkit's
    // or a driver's threads run. The pixel-format list (and a view on one of its software formats)
    // uses the software rasterizer's; the benchmark's picture check, its reference's.
    if (request.action == CommandLineRequest::Action::Bench) {
        zentra::platform::PrepareDriverConnections(
            nullptr, {zentra::platform::GlxDriver::kSoftware,
                      zentra::benchmark::GlxReferenceDriver(
                          zentra::benchmark::ReferenceRasterizerFor(std::getenv("GALLIUM_DRIVER")))});
    } else {
        zentra::platform::PrepareDriverConnections(nullptr, {zentra::platform::GlxDriver::kSoftware});
    }

    // The toolkit gets the arguments as the command line above read them: its own decoding would
    // drop one that is not UTF-8, with a warning on standard error.
    std::vector<std::wstring> wide;
    for (int i = 0; i < argc; ++i) {
        wide.push_back(DecodedArgument(argv[i]).ToStdWstring());
    }
    std::vector<wxChar*> wideArgv;
    for (std::wstring& w : wide) {
        wideArgv.push_back(w.data());
    }
    wideArgv.push_back(nullptr);
    int wxArgc = argc;
    if (!wxEntryStart(wxArgc, wideArgv.data())) {
        std::fprintf(stderr, "%s: the X display could not be used\n", program.c_str());
        return 2;
    }
    display.Release();
    // The toolkit has set its own handler for a lost display; ours says so in one line, and the
    // toolkit's warnings about windows torn down with the display stay out of standard error.
    zentra::platform::ExitOnDisplayLoss(program.c_str());
    Display* toolkitDisplay = wxGetX11Display();
    zentra::app::RouteToolkitTeardownWarnings(toolkitDisplay != nullptr ? ConnectionNumber(toolkitDisplay) : -1,
                                              toolkitDisplay != nullptr ? DisplayString(toolkitDisplay) : "");
    int status = 0;
    auto* app = static_cast<CZentraCheckerApp*>(wxTheApp);
    if (request.action == CommandLineRequest::Action::Bench) {
        // The drawing test's view alone: no greeting, no dialogs; the stored settings apply.
        CZentraChekerUtility::SetDebugMode(CZentraChekerUtility::ReadDebugModeSetting());
        status = zentra::benchmark::RunViewBenchmark(bench);
        wxEntryCleanup();
        return status;
    }
    app->SetCommandLineFile(request.file);
    if (app->CallOnInit()) {
        status = app->OnRun();
        app->OnExit();
    } else {
        app->SaveStdProfileSettings();
        status = app->GetStartupExitStatus();
    }
    wxEntryCleanup();
    return status;
}

}  // namespace zentra::app
