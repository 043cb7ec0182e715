// The whole program on the virtual display, from start-up to the drawing-test window: the
// information dialog answered with "描画テスト", the frame appearing with the view drawing the
// scene, and the exit command of the frame's menu ending the program with status 0. The frame is
// looked at and driven from outside the program, through the X server, as a user would.
#include "app/GuiDriver.h"
#include "app/ProgramEntry.h"

#include "support/SettingsFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/wfstream.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace zentra;
using test::Step;

const char kCaption[] = "Zentra 動作チェックツール";

bool WaitFor(const std::function<bool()>& condition, int seconds) {
    return test::WaitFor(condition, std::chrono::seconds(seconds));
}

struct Rgb {
    int r, g, b;
};

Rgb At(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// A pixel of the background gradient: grey-blue between (230, 230, 230) and (152, 152, 230).
bool IsBackground(const Rgb& c) {
    return std::abs(c.r - c.g) <= 3 && c.b >= 224 && c.b <= 236 && c.r >= 148 && c.r <= 234;
}

class DrawingTestStartupTest : public zentra::test::SettingsFolderTest {
public:
    // Starts the program in a child process with the dialogs answered by `scripts`.
    pid_t StartProgram(std::vector<std::vector<Step>> scripts, const std::string& file = std::string()) {
        const std::string errors = root_ + "/stderr.txt";
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            close(fd);
            int status = 0;
            {
                // The dialogs before the frame are answered here; the drawing test's result
                // dialog, which comes wherever the test has got after ten seconds, is answered by
                // the test's simulated user, the one who also chooses the exit command: two
                // typists would take the keyboard focus from each other.
                test::DialogScript script(std::move(scripts));
                std::string name = "zentra-checker";
                std::string argument = file;
                char* argv[] = {name.data(), argument.data(), nullptr};
                status = app::RunZentraChecker(file.empty() ? 1 : 2, argv);
            }
#if defined(__SANITIZE_ADDRESS__)
            if (__lsan_do_recoverable_leak_check() != 0) status = 23;
#endif
            std::fflush(nullptr);
            _exit(status & 0xff);
        }
        return pid;
    }

    // Waits for the child's end; -1 when it had to be killed.
    static int WaitForExit(pid_t pid, int seconds) {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // A window of the program other than the frame (the drawing test's result dialog), if one is
    // on the screen.
    static bool ProgramDialog(test::XSession& x, const test::TopLevel& frame, pid_t pid, test::TopLevel* dialog) {
        for (const test::TopLevel& t : x.MappedTopLevels()) {
            if (!t.overrideRedirect && t.id != frame.id && x.ProcessOf(t) == pid) {
                *dialog = t;
                return true;
            }
        }
        return false;
    }

    // Chooses the exit command of the frame's menu as a user would, answering the drawing test's
    // result dialog with Esc whenever it is on the screen, until the program has ended; its exit
    // status then, or -1 when it had to be killed after the bound.
    // With `quitKey`, the exit command is given with Ctrl+Q instead of the menu.
    static int ExitFromTheMenu(test::XSession& x, const test::TopLevel& frame, pid_t pid, bool quitKey = false) {
        int status = 0;
        bool ended = false;
        const auto programEnded = [&] {
            ended = ended || waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        };
        const auto dialogShown = [&](test::TopLevel* dialog) { return ProgramDialog(x, frame, pid, dialog); };
        // The frame as it is now: a window manager may have moved it since it was first seen (weston
        // places a window after it is mapped), and the keys go where the pointer is put inside it.
        const auto frameShown = [&](test::TopLevel* now) {
            for (const test::TopLevel& t : x.MappedTopLevels()) {
                if (t.id == frame.id) {
                    *now = t;
                    return true;
                }
            }
            return false;
        };
        WaitFor([&] {
            test::TopLevel dialog, now;
            if (programEnded()) return true;
            if (dialogShown(&dialog)) {
                x.Raise(dialog);
                x.Focus(dialog);
                if (WaitFor([&] { return programEnded() || x.HasFocus(dialog); }, 10) && !ended) x.Key("Escape");
                WaitFor([&] {
                    test::TopLevel still;
                    return programEnded() || !dialogShown(&still) || still.id != dialog.id;
                }, 10);
            } else if (!frameShown(&now)) {
                // The exit command was chosen and the program is on its way out.
                WaitFor(programEnded, 10);
            } else if (quitKey) {
                x.Raise(now);
                x.Focus(now);
                if (WaitFor([&] { return programEnded() || x.HasFocus(now); }, 10) && !ended) {
                    x.Key("q", true);
                    WaitFor(programEnded, 10);
                }
            } else {
                // A dialog that opens meanwhile takes the keys: the menu then does not open, or
                // the program does not end, and the loop comes round to the dialog.
                if (x.ChooseMenuItem(now, "f", "x", programEnded, std::chrono::seconds(10))) {
                    WaitFor(programEnded, 10);
                }
            }
            return programEnded();
        }, 120);
        if (!ended) {
            // What the user saw at the end: the program's windows and where the keyboard was.
            std::string seen;
            for (const test::TopLevel& t : x.MappedTopLevels()) {
                if (t.overrideRedirect || x.ProcessOf(t) != pid) continue;
                seen += "\n  window \"" + t.title + "\" " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                        " at " + std::to_string(t.x) + "," + std::to_string(t.y) +
                        (t.id == frame.id ? " (the frame, first seen at " + std::to_string(frame.x) + "," +
                                                std::to_string(frame.y) + ")"
                                          : "") +
                        (x.HasFocus(t) ? " with the focus" : "");
            }
            ADD_FAILURE() << "the program did not end after the exit command" << (seen.empty() ? " (no window)" : seen);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string Errors() const {
        std::ifstream in(root_ + "/stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

};

TEST_F(DrawingTestStartupTest, DrawingTestOpensTheFrameAndItsExitCommandEndsTheProgram) {
    const struct {
        const char* name;
        const char* settings;
        bool greeting;
        const char* screenshot;  // kept under docs/ (debug mode: the tool bar is shown)
        const char* file;        // named on the command line: opened as the (empty) document
        bool afterResult;        // the user waits for the drawing test's result dialog first
        bool quitKey;            // the exit comes from Ctrl+Q, not from the menu
    } cases[] = {
        {"debug mode", "[APP]\nDebugMode=1\n", false, "drawing-test-window.png", nullptr, false, false},
        {"normal mode", "[APP]\nDebugMode=0\n", true, nullptr, nullptr, false, false},
        {"normal mode, a file on the command line", "[APP]\nDebugMode=0\n", true, nullptr, "model.stl", false, false},
        {"normal mode, the exit chosen after the drawing test's result", "[APP]\nDebugMode=0\n", true, nullptr,
         nullptr, true, false},
        // Ctrl+Q in both modes (in debug mode the other keys the menus show do nothing)
        {"normal mode, Ctrl+Q", "[APP]\nDebugMode=0\n", true, nullptr, nullptr, false, true},
        {"debug mode, Ctrl+Q", "[APP]\nDebugMode=1\n", false, nullptr, nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mkdir((root_ + "/Norrik").c_str(), 0700);
        std::ofstream(root_ + "/Norrik/ZentraChecker.conf") << c.settings;

        std::vector<std::vector<Step>> scripts;
        if (c.greeting) scripts.push_back({test::WaitMapped(), test::TypeKey("Return")});
        scripts.push_back({test::WaitMapped(), test::ClickControl(1)});  // "描画テスト"
        const std::string file = c.file ? root_ + "/" + c.file : std::string();
        if (c.file) std::ofstream(file) << "solid nothing\nendsolid nothing\n";
        const pid_t pid = StartProgram(std::move(scripts), file);
        ASSERT_GT(pid, 0);

        // The frame: the caption of the tool on a window larger than the dialogs.
        test::XSession x;
        ASSERT_TRUE(x.ok());
        test::TopLevel frame;
        const bool shown = WaitFor([&] {
            for (const test::TopLevel& t : x.MappedTopLevels()) {
                if (t.title == kCaption && !t.overrideRedirect && t.width >= 600 && t.height >= 400) {
                    frame = t;
                    return true;
                }
            }
            return false;
        }, 60);
        if (!shown) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            FAIL() << "the frame did not appear\n" << Errors();
        }
        x.Raise(frame);
        x.Click(0, 0, 0);  // pointer out of the way

        // The view draws the scene: the background gradient at the left edge of the view, lighter
        // above than below, and the scene's objects in the middle.
        wxImage picture;
        auto sceneObjects = [&] {
            int count = 0;
            for (int y = frame.height / 4; y < frame.height * 3 / 4; ++y) {
                for (int xx = frame.width / 4; xx < frame.width * 3 / 4; ++xx) {
                    count += IsBackground(At(picture, xx, y)) ? 0 : 1;
                }
            }
            return count;
        };
        bool background = false;
        const bool drawn = WaitFor([&] {
            if (!x.Capture(frame, &picture)) return false;
            const Rgb upper = At(picture, 4, frame.height * 35 / 100);
            const Rgb lower = At(picture, 4, frame.height * 65 / 100);
            background = IsBackground(upper) && IsBackground(lower) && upper.r > lower.r + 10;
            return background && sceneObjects() > frame.width * frame.height / 50;
        }, 20);
        EXPECT_TRUE(background) << "no background gradient at the left edge";
        EXPECT_TRUE(drawn) << "the middle shows only background";
        if (c.screenshot != nullptr && drawn) {
            // Written through the handler itself: no handler registered in this process, whose
            // children start the toolkit and register their own.
            wxPNGHandler png;
            wxFileOutputStream out(wxString::FromUTF8(test::DocsFolder() + "/" + c.screenshot));
            EXPECT_TRUE(out.IsOk() && png.SaveFile(&picture, out, false));
        }

        // "ﾌｧｲﾙ(&F)" > "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)" (or Ctrl+Q) from the keyboard: the program ends with
        // status 0.
        // On a loaded machine the drawing test's ten seconds may be up by now, or run out while
        // the menu is being chosen: the user answers its result dialog with Esc (a new drawing
        // test starts) and chooses the exit command again.
        if (c.afterResult) {
            test::TopLevel dialog;
            EXPECT_TRUE(WaitFor([&] { return ProgramDialog(x, frame, pid, &dialog); }, 60))
                << "no result dialog after the drawing test's ten seconds";
        }
        EXPECT_EQ(ExitFromTheMenu(x, frame, pid, c.quitKey), 0) << Errors();
        // The server takes the windows of a program that has ended down once it reads the end of
        // its connection, in its own time.
        EXPECT_TRUE(WaitFor([&] { return !x.FindByTitle(kCaption, nullptr); }, 30))
            << "the frame is still on the screen after the program ended";
        // The opened file went to the recent-file list, saved at exit.
        std::ifstream conf(root_ + "/Norrik/ZentraChecker.conf");
        const std::string settings((std::istreambuf_iterator<char>(conf)), {});
        EXPECT_EQ(settings.find("File1=" + file) != std::string::npos, c.file != nullptr) << settings;
    }
}

// A file on the command line that cannot be opened: the framework says so, and start-up ends
// without a window, with status 1.
TEST_F(DrawingTestStartupTest, FileThatCannotBeOpenedEndsStartUp) {
    mkdir((root_ + "/Norrik").c_str(), 0700);
    std::ofstream(root_ + "/Norrik/ZentraChecker.conf") << "[APP]\nDebugMode=1\n";
    const struct {
        const char* name;
        std::string file;
        std::string shown;  // the name in the message
    } cases[] = {
        {"missing file", root_ + "/missing.stl", root_ + "/missing.stl"},
        {"a folder", root_ + "/Norrik", root_ + "/Norrik"},
        // a name that is not UTF-8 (a code beyond U+10FFFF) cannot be opened through the toolkit:
        // the message shows U+FFFD for each byte that is not UTF-8, and nothing fails on the way
        {"a name that is not UTF-8", root_ + "/\xf4\x90\x80\x80.stl",
         root_ + "/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.stl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = test::RunInChild([&] {
            test::X().MappedSinceStart();
            int status = 0;
            {
                test::DialogScript script(
                    {{test::WaitMapped(), test::ClickControl(1)},
                     {test::Do([](wxDialog* d) {
                          auto* box = dynamic_cast<wxMessageDialogBase*>(d);
                          test::Record("message " + (box ? box->GetCaption().utf8_string() + "|" +
                                                               box->GetMessage().utf8_string()
                                                         : std::string("?")));
                      }),
                      test::WaitMapped(), test::TypeKey("Return")}});
                std::string name = "zentra-checker";
                std::string argument = c.file;
                char* argv[] = {name.data(), argument.data(), nullptr};
                status = app::RunZentraChecker(2, argv);
            }
            test::Record("exit " + std::to_string(status));
            for (const std::string& title : test::X().MappedSinceStart()) test::Record("mapped " + title);
            return 0;
        });
        ASSERT_FALSE(r.timedOut) << test::All(r);
        EXPECT_EQ(r.exitStatus, 0) << test::All(r);
        EXPECT_TRUE(test::Has(r, "message ZentraChecker|ファイル " + c.shown + " を開けませんでした。")) << test::All(r);
        EXPECT_TRUE(test::Has(r, "exit 1")) << test::All(r);
        EXPECT_FALSE(test::Has(r, std::string("mapped ") + kCaption)) << test::All(r);
    }
}

}  // namespace
