// The whole program while the OpenGL driver faults or hangs as the view sets up its context or
// draws a frame: the warning about the rendering context comes up once, the frame stays, the
// information dialog still opens from its menu and the exit command ends the program normally.
// A driver that merely refuses (no context, no configurations) leaves an empty view and no
// warning. The faults come from the preloaded fault library; this binary starts itself again with
// it preloaded, and each case sets ZC_GL_FAULT in the child that runs the program.
#include "app/GuiDriver.h"
#include "app/ProgramEntry.h"
#include "faults/FaultTestSupport.h"
#include "support/WaitFor.h"
#include "view/CDlgResult.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

__attribute__((constructor)) void PreloadFaultLibrary(int, char** argv, char**) {
    if (std::getenv("ZC_FAULT_PRELOADED") != nullptr) {
        return;
    }
    setenv("ZC_FAULT_PRELOADED", "1", 1);
    const char* current = std::getenv("LD_PRELOAD");
    std::string preload = ZC_GL_FAULT_LIBRARY;
    if (current != nullptr && current[0] != '\0') preload += std::string(":") + current;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("ASAN_OPTIONS", zentra::test::AsanOptionsForPreload().c_str(), 1);
    execv("/proc/self/exe", argv);
}

using namespace zentra;
using test::Step;

const char kCaption[] = "Zentra 動作チェックツール";
const char kWarning[] =
    "レンダリングコンテキストの初期化中に致命的エラーが発生しました。\n"
    "ツール-システム設定、情報タブの『汎用OpenGLドライバを優先する』\n"
    "を変更してみて下さい。";

Step RecordDialog(const char* what) {
    return test::Do([what](wxDialog* d) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(d);
        test::Record(std::string(what) + " " +
                     (box != nullptr ? box->GetMessage().utf8_string() : d->GetTitle().utf8_string()));
    });
}

bool FindFrame(test::XSession& x, test::TopLevel* frame) {
    for (const test::TopLevel& t : x.MappedTopLevels()) {
        if (t.title == kCaption && !t.overrideRedirect && t.width >= 600 && t.height >= 400) {
            *frame = t;
            return true;
        }
    }
    return false;
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
    return test::WaitFor(condition, std::chrono::seconds(seconds));
}

TEST(ViewUnderDriverFaults, TheProgramWarnsOnceAndStaysUsable) {
    const struct {
        const char* name;
        const char* fault;
        bool warning;
    } cases[] = {
        {"access fault in the first frame's display list", "glCallList=segv", true},
        {"the driver hangs in the first frame's display list", "glCallList=hang", true},
        {"access fault while the view reads the driver's strings", "glGetString=segv", true},
        {"the driver hangs while the view reads its strings", "glGetString=hang", true},
        {"access fault while the view makes its context current", "glXMakeCurrent=segv", true},
        {"access fault in a later frame's display list", "glCallList=segv@8", true},
        {"no context can be made", "glXCreateNewContext=fail,glXCreateContext=fail", false},
        {"no framebuffer configurations", "glXGetFBConfigs=empty,glXChooseFBConfig=empty", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder config;
        mkdir((config.path() + "/Norrik").c_str(), 0700);
        // Debug mode: no greeting; the information dialog comes first.
        std::ofstream(config.path() + "/Norrik/ZentraChecker.conf") << "[APP]\nDebugMode=1\n";
        const test::ChildResult r = test::RunInChild(
            [&] {
                setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
                setenv("ZC_GL_FAULT", c.fault, 1);
                std::atomic<bool> warned{false};
                std::atomic<bool> ended{false};
                std::atomic<bool> informed{false};
                std::vector<std::vector<Step>> scripts;
                scripts.push_back({RecordDialog("dialog"), test::WaitMapped(), test::ClickControl(1)});
                if (c.warning) {
                    scripts.push_back({RecordDialog("warning"), test::WaitMapped(),
                                       test::Do([&](wxDialog*) { warned = true; }), test::TypeKey("Return")});
                }
                scripts.push_back({RecordDialog("dialog"), test::WaitMapped(),
                                   test::Do([&](wxDialog*) { informed = true; }), test::CloseBox()});

                // The user, from outside: once the warning is answered (or the frame has been up a
                // while when none is expected), the information dialog from the frame's menu, then
                // the exit command. Its X connection is opened here, before the thread starts:
                // opening one reads the environment, which the program changes as it starts
                // (GDK_BACKEND), and a read at the moment another thread adds a variable reads
                // freed memory (the child then crashed or hung before its first dialog, in about
                // half of the runs of the whole suite on a loaded machine).
                test::XSession x;
                std::thread user([&] {
                    test::TopLevel frame;
                    if (!WaitFor([&] { return ended || (FindFrame(x, &frame) && (!c.warning || warned)); }, 60)) {
                        test::Record("no frame");
                        return;
                    }
                    if (ended) return;
                    // Without a warning there is nothing to wait for: the frame is given a moment
                    // in which a warning that should not come could.
                    if (!c.warning) std::this_thread::sleep_for(std::chrono::seconds(2));
                    // Each step waits for what the user would see before the next key: the frame
                    // alone on the screen with the keyboard focus, then the menu open.
                    const auto onlyTheFrame = [&] {
                        int shown = 0;
                        for (const test::TopLevel& t : x.MappedTopLevels()) shown += !t.overrideRedirect;
                        return shown == 1;
                    };
                    const auto menuItem = [&](const char* menuKey, const char* itemKey) {
                        if (!WaitFor([&] { return ended || (onlyTheFrame() && FindFrame(x, &frame)); }, 60) ||
                            ended) {
                            return false;
                        }
                        return x.ChooseMenuItem(frame, menuKey, itemKey, [&] { return ended.load(); },
                                                std::chrono::seconds(60));
                    };
                    if (!menuItem("o", "i")) {
                        test::Record("no information from the menu");
                        return;
                    }
                    // The dialog builds its report first (a hanging driver holds the probe for
                    // its time limit).
                    WaitFor([&] { return ended || informed; }, 60);
                    if (!menuItem("f", "x")) test::Record("no exit from the menu");
                });
                int status = 0;
                {
                    test::DialogScript script(std::move(scripts));
                    // Frames were drawn before a later fault, so the drawing test's result may
                    // come up after its ten seconds, whenever the steps above have got to.
                    script.AnswerWhenever([](wxDialog* d) { return dynamic_cast<CDlgResult*>(d) != nullptr; },
                                          {test::WaitMapped(), test::TypeKey("Escape")});
                    std::string name = "zentra-checker";
                    char* argv[] = {name.data(), nullptr};
                    status = app::RunZentraChecker(1, argv);
                }
                ended = true;
                user.join();
                test::Record("exit " + std::to_string(status));
                return 0;
            },
            120);
        ASSERT_FALSE(r.timedOut) << test::All(r);
        EXPECT_EQ(r.exitStatus, 0) << test::All(r);
        EXPECT_TRUE(test::Has(r, "exit 0")) << test::All(r);
        int warnings = 0, dialogs = 0;
        for (const std::string& line : r.records) {
            warnings += line == std::string("warning ") + kWarning;
            dialogs += line.rfind("dialog ", 0) == 0;
        }
        EXPECT_EQ(warnings, c.warning ? 1 : 0) << test::All(r);
        EXPECT_EQ(dialogs, 2) << "the information dialog at start and again from the frame's menu\n" << test::All(r);
    }
}

}  // namespace
