// The program's start-up on the virtual display: the greeting in normal mode only, the
// information dialog in its full form, and what each answer of it leads to; the settings it starts
// with, damaged or unwritable ones included; no display at all.
#include "app/FileAccess.h"
#include "app/GuiDriver.h"
#include "app/ProgramEntry.h"
#include "app/ProgramRun.h"
#include "check/GlProbe.h"
#include "framework/SettingsStore.h"

#include "support/OutputCapture.h"
#include "support/SettingsFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zentra;
using test::All;
using test::Has;
using test::Record;
using test::Step;

const char kCaption[] = "Zentra 動作チェックツール";
const char kDialogCaption[] = "Zentra 動作チェックツール - インフォメーション";
const char kGreeting[] =
    "Zentra の動作チェックを行います。\n"
    "インフォメーション確認後、描画テストが正常に描画されていることを確認して下さい。\n\n"
    "Zentra 動作チェックツールは、Zentraを実行するパソコンのハード的なスペックを検証するものです。\n"
    "他社のソフトウェアや、ドライバー等の影響により、動作が正常にできない場合があるなど、"
    "１００％の動作保障を確認するものではありません。";

// Records what a dialog is: "greeting <caption>|<text>|icon=<none or flags>" for a message box,
// "dialog <caption> box=<0/1>" for the information dialog.
Step Identify() {
    return test::Do([](wxDialog* d) {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
            const long icon = box->GetMessageDialogStyle() & (wxICON_MASK | wxICON_NONE);
            Record("greeting " + box->GetCaption().utf8_string() + "|" +
                   box->GetMessage().utf8_string() + "|icon=" +
                   (icon == wxICON_NONE ? std::string("none") : std::to_string(icon)) +
                   "|buttons=" + std::to_string(box->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO)));
            return;
        }
        auto* check = dynamic_cast<wxCheckBox*>(d->FindWindow(4243));
        Record("dialog " + d->GetTitle().utf8_string() + " box=" +
               (check && check->GetValue() ? "1" : "0") + " quit=" +
               (d->FindWindow(2) && d->FindWindow(2)->IsShown() ? "1" : "0"));
    });
}

// After "描画テスト" the drawing-test window opens; once the X server has it mapped and the test's
// own connection has seen it with its title, the exit command closes it. (Closing it as soon as the
// toolkit calls it shown raced the test: a window destroyed before its map was read has no title.)
Step ExitWhenTheFrameIsShown() {
    return test::Do([](wxDialog*) {
        static wxTimer* watch = new wxTimer();  // kept for the life of the child
        watch->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            wxWindow* top = wxTheApp->GetTopWindow();
            const std::vector<std::string> mapped = test::X().MappedSinceStart();
            if (dynamic_cast<wxFrame*>(top) != nullptr && top->IsShown() && !mapped.empty() &&
                mapped.back() == kCaption) {
                watch->Stop();
                test::TopLevel frame;
                if (test::X().FindByTitle(kCaption, &frame)) {
                    Record("identity " + frame.title + "|" + test::X().Identity(frame));
                }
                wxCommandEvent exit(wxEVT_MENU, 57665);
                wxPostEvent(top, exit);
            }
        });
        watch->Start(200);
    });
}

// How the message box lays out its text: "message lines <shown> for <written>, <n> inside a
// phrase", where a line broken by the box (not by the text) counts when the character before the
// break does not end a phrase ("、", "。", a space...).
Step RecordMessageLines() {
    return test::Do([](wxDialog* d) {
        auto* box = static_cast<GtkWidget*>(d->GetHandle());
        if (box == nullptr || !GTK_IS_MESSAGE_DIALOG(box)) {
            Record("message lines: not a message box");
            return;
        }
        int shown = 0, written = 0, inside = 0;
        GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))));
        for (GList* child = children; child != nullptr; child = child->next) {
            if (!GTK_IS_LABEL(child->data)) continue;
            const std::string text = gtk_label_get_text(GTK_LABEL(child->data));
            if (text.empty()) continue;
            written += 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(child->data));
            shown += pango_layout_get_line_count(layout);
            for (GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr; line = line->next) {
                const int start = static_cast<PangoLayoutLine*>(line->data)->start_index;
                if (start == 0 || text[static_cast<std::size_t>(start) - 1] == '\n') continue;
                const std::string before = text.substr(0, static_cast<std::size_t>(start));
                bool phraseEnd = false;
                for (const char* mark : {"、", "。", "，", "．", "！", "？", " "}) {
                    const std::string m = mark;
                    phraseEnd = phraseEnd || (before.size() >= m.size() && before.compare(before.size() - m.size(), m.size(), m) == 0);
                }
                if (!phraseEnd) ++inside;
            }
        }
        g_list_free(children);
        Record("message lines " + std::to_string(shown) + " for " + std::to_string(written) + ", " +
               std::to_string(inside) + " inside a phrase");
    });
}

struct MessageLines {
    int shown = -1, written = -1, insidePhrase = -1;
};
MessageLines ReadMessageLines(const test::ChildResult& r) {
    MessageLines lines;
    for (const std::string& line : r.records) {
        std::sscanf(line.c_str(), "message lines %d for %d, %d inside a phrase", &lines.shown, &lines.written,
                    &lines.insidePhrase);
    }
    return lines;
}

// The greeting, answered with Enter (after a picture of it for the documentation).
std::vector<Step> Greeting(bool screenshot = false) {
    std::vector<Step> steps{Identify(), test::WaitMapped(), test::Pause(2), RecordMessageLines()};
    if (screenshot) steps.push_back(test::Screenshot("greeting.png"));
    steps.push_back(test::TypeKey("Return"));
    return steps;
}

class StartupTest : public zentra::test::SettingsFolderTest {
public:

    // Runs the whole program in a child; records "exit N", "mapped <title>" for every top-level
    // window it showed, and "stderr <text>".
    // With applyFileModes, the program runs without the capabilities that let root ignore file
    // modes (see FileAccess.h).
    test::ChildResult RunProgram(std::vector<std::vector<Step>> scripts, bool withDisplay = true,
                                 bool applyFileModes = false, std::vector<std::string> args = {}) {
        const std::string errors = root_ + "/stderr.txt";
        return test::RunInChild([&] {
            if (applyFileModes && !test::DropFileAccessOverride()) {
                Record("file modes not applied");
                return 3;
            }
            std::optional<test::OutputCapture> capture(std::in_place, std::string(), errors);
            if (!withDisplay) unsetenv("DISPLAY");
            if (withDisplay) test::X().MappedSinceStart();  // start watching before the program
            test::DialogScript script(std::move(scripts));
            args.insert(args.begin(), "zentra-checker");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int status = app::RunZentraChecker(static_cast<int>(args.size()), argv.data());
            Record("exit " + std::to_string(status));
            if (withDisplay) {
                for (const std::string& title : test::X().MappedSinceStart()) Record("mapped " + title);
                // The program's windows (this process's: the program ran in it) are destroyed on
                // its way out, but the server handles those requests in its own time: wait until
                // it shows none of them, read after a round trip. Whatever is still there after the
                // bound is left on screen. Other tests' windows on the same display do not count.
                const auto programWindows = [] {
                    std::vector<test::TopLevel> shown;
                    for (const test::TopLevel& t : test::X().MappedTopLevels()) {
                        if (!t.overrideRedirect && test::X().ProcessOf(t) == getpid()) shown.push_back(t);
                    }
                    return shown;
                };
                test::WaitFor([&] { return programWindows().empty(); }, std::chrono::seconds(30));
                for (const test::TopLevel& t : programWindows()) Record("still mapped " + t.title);
            }
            capture.reset();
            Record("stderr " + test::ReadWholeFile(errors));
            return 0;
        });
    }
    static std::vector<std::string> Mapped(const test::ChildResult& r) {
        std::vector<std::string> out;
        for (const std::string& line : r.records) {
            if (line.rfind("mapped ", 0) == 0) out.push_back(line.substr(7));
        }
        return out;
    }

};

TEST_F(StartupTest, GreetingThenDialogAndEachAnswer) {
    const std::string greeting = std::string("greeting ") + kCaption + "|" + kGreeting +
                                 "|icon=none|buttons=" + std::to_string(wxOK);
    const struct {
        const char* name;
        const char* file;
        std::vector<std::vector<Step>> scripts;
        bool greeted;
        bool continues;  // "描画テスト": goes on to where the frame is created
    } cases[] = {
        {"normal mode, quit button", nullptr,
         {Greeting(true), {Identify(), test::WaitMapped(), test::ClickControl(2)}}, true, false},
        {"normal mode, DebugMode=0, Esc", "[APP]\nDebugMode=0\n",
         {Greeting(), {Identify(), test::WaitMapped(), test::TypeKey("Escape")}}, true, false},
        {"normal mode, close box", nullptr,
         {Greeting(), {Identify(), test::WaitMapped(), test::CloseBox()}}, true, false},
        {"normal mode, 描画テスト", nullptr,
         {Greeting(), {Identify(), test::WaitMapped(), ExitWhenTheFrameIsShown(), test::ClickControl(1)}}, true, true},
        {"debug mode, quit button: no greeting", "[APP]\nDebugMode=1\n",
         {{Identify(), test::WaitMapped(), test::ClickControl(2)}}, false, false},
        {"debug mode -5, 描画テスト", "[APP]\nDebugMode=-5\n",
         {{Identify(), test::WaitMapped(), ExitWhenTheFrameIsShown(), test::ClickControl(1)}}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((root_ + "/Norrik/ZentraChecker.conf").c_str());
        if (c.file) Prepare(c.file);
        const test::ChildResult r = RunProgram(c.scripts);
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "exit 0")) << All(r);
        EXPECT_EQ(Has(r, greeting), c.greeted) << All(r);
        // Wide enough for its lines as written: none is broken by the box.
        if (c.greeted) {
            const MessageLines lines = ReadMessageLines(r);
            EXPECT_EQ(lines.shown, lines.written) << All(r);
            EXPECT_GT(lines.written, 1) << All(r);
            EXPECT_EQ(lines.insidePhrase, 0) << All(r);
        }
        EXPECT_TRUE(Has(r, std::string("dialog ") + kDialogCaption + " box=0 quit=1")) << All(r);
        // The greeting and the dialog, then the frame after "描画テスト" only; nothing left on screen.
        std::vector<std::string> expected;
        if (c.greeted) expected.push_back(kCaption);
        expected.push_back(kDialogCaption);
        if (c.continues) expected.push_back(kCaption);
        EXPECT_EQ(Mapped(r), expected) << All(r);
        for (const std::string& line : r.records) {
            EXPECT_NE(line.rfind("still mapped", 0), 0u) << line;
            EXPECT_NE(line.rfind("script:", 0), 0u) << line;
        }
    }
}

// A document named in bytes that are not UTF-8 (a Latin-1 name): the toolkit gets the arguments as
// the program read them and has nothing to warn about on standard error.
TEST_F(StartupTest, ANameThatIsNotUtf8StartsTheProgramWithoutAWarning) {
    Prepare("[APP]\nDebugMode=1\n");
    const test::ChildResult r =
        RunProgram({{Identify(), test::WaitMapped(), test::ClickControl(2)}}, true, false, {"caf\xe9.stl"});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_TRUE(Has(r, "exit 0")) << All(r);
    EXPECT_TRUE(Has(r, std::string("dialog ") + kDialogCaption + " box=0 quit=1")) << All(r);
    for (const std::string& line : r.records) {
        EXPECT_EQ(line.find("Unicode"), std::string::npos) << line;
    }
}

// Every window of the program, the toolkit's native greeting box included, carries the program's
// window class and icons, so that a task bar groups them and shows the program's picture.
TEST_F(StartupTest, EveryWindowCarriesTheProgramsClassAndIcons) {
    const test::ChildResult r = RunProgram(
        {{test::WaitMapped(), test::RecordIdentity(), test::TypeKey("Return")},
         {test::WaitMapped(), test::RecordIdentity(), ExitWhenTheFrameIsShown(), test::ClickControl(1)}});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_TRUE(Has(r, "exit 0")) << All(r);
    const std::string identity = "|class=zentra-checker,ZentraChecker icons=16x16,32x32,48x48";
    std::vector<std::string> identities;
    for (const std::string& line : r.records) {
        if (line.rfind("identity ", 0) == 0) identities.push_back(line);
    }
    const std::vector<std::string> expected{std::string("identity ") + kCaption + identity,
                                            std::string("identity ") + kDialogCaption + identity,
                                            std::string("identity ") + kCaption + identity};
    EXPECT_EQ(identities, expected) << All(r);
}

// The settings the program starts with, whatever state the store is in.
TEST_F(StartupTest, StartsWithDefaultsOnDamagedOrUnwritableSettings) {
    const struct {
        const char* name;
        std::function<void(StartupTest&)> prepare;
        const char* storedAfter;  // the value of PixelFormatIndex in the file afterwards
    } cases[] = {
        {"binary garbage", [](StartupTest& t) { t.Prepare(std::string("\x00\xff\xfe\x01[APP\x80]\n\x00", 11)); },
         "-2"},
        {"values that are not numbers",
         [](StartupTest& t) { t.Prepare("[APP]\nDebugMode=on\n[ModelView]\nPixelFormatIndex=x\n"); }, "-2"},
        {"empty file", [](StartupTest& t) { t.Prepare(""); }, "-2"},
        {"folder cannot be made",
         [](StartupTest& t) { std::ofstream(t.root_ + "/Norrik") << "not a folder"; }, ""},
        // Lines that trip wxFileConfig's own assertions: their report would stop start-up.
        {"a value without a name, a section twice",
         [](StartupTest& t) { t.Prepare("[APP]\n=1\n[ModelView]\nSetDrawBuffer=2\n[APP]\n  = x\n"); }, "-2"},
        {"zero-filled after a crash", [](StartupTest& t) { t.Prepare(std::string(4096, '\0')); }, "-2"},
        {"settings file is a folder",
         [](StartupTest& t) { t.Prepare(""); std::remove((t.root_ + "/Norrik/ZentraChecker.conf").c_str());
                              mkdir((t.root_ + "/Norrik/ZentraChecker.conf").c_str(), 0700); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cmd = "rm -rf '" + root_ + "'/*";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        c.prepare(*this);
        // Normal mode: the greeting, the box unticked; ticking it stores -2 at once; quit.
        const test::ChildResult r = RunProgram(
            {Greeting(), {Identify(), test::WaitMapped(), test::ClickControl(4243), test::Pause(2),
                          test::ClickControl(2)}});
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "exit 0")) << All(r);
        EXPECT_TRUE(Has(r, std::string("dialog ") + kDialogCaption + " box=0 quit=1")) << All(r);
        const std::optional<std::string> stored = app::ReadProfileString("ModelView", "PixelFormatIndex");
        EXPECT_EQ(stored.value_or(""), c.storedAfter);
    }
}

// A settings file the user cannot read (or change) does not stop the program either: it starts
// with the defaults that apply to what it could read, and the file stays as it was. The program runs
// without the capabilities that let root ignore file modes.
TEST_F(StartupTest, StartsWhenTheSettingsCannotBeReadOrWritten) {
    const auto probe = test::RunWithFileModesApplied([] { return std::string(); });
    if (!probe) {
        GTEST_SKIP() << "cannot run a child in which file modes apply";
    }
    const std::string stored = "[APP]\nDebugMode=1\n[ModelView]\nPixelFormatIndex=5\n";
    const struct {
        const char* name;
        mode_t fileMode, folderMode;
        bool greeted;  // normal mode: the debug mode stored in the file was not read
    } cases[] = {
        {"file mode 000", 0000, 0700, true},
        {"folder mode 000", 0600, 0000, true},
        {"read-only file and folder", 0400, 0500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = root_ + "/Norrik", file = folder + "/ZentraChecker.conf";
        chmod(folder.c_str(), 0700);
        std::remove(file.c_str());
        Prepare(stored);
        chmod(file.c_str(), c.fileMode);
        chmod(folder.c_str(), c.folderMode);
        // Ticking the box tries to store -2 at once; then quit.
        std::vector<std::vector<Step>> scripts;
        if (c.greeted) scripts.push_back(Greeting());
        scripts.push_back({Identify(), test::WaitMapped(), test::ClickControl(4243), test::Pause(2),
                           test::ClickControl(2)});
        const test::ChildResult r = RunProgram(scripts, true, true);
        chmod(folder.c_str(), 0700);
        chmod(file.c_str(), 0600);
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "exit 0")) << All(r);
        EXPECT_EQ(Has(r, std::string("greeting ") + kCaption + "|" + kGreeting + "|icon=none|buttons=" +
                             std::to_string(wxOK)),
                  c.greeted)
            << All(r);
        EXPECT_TRUE(Has(r, std::string("dialog ") + kDialogCaption + " box=0 quit=1")) << All(r);
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
    }
}

// A session that prefers Wayland still gets the X11 backend the OpenGL view needs.
// On a desktop at 200 % the greeting's lines are wider than most of the screen: the box breaks them,
// but only between phrases.
TEST_F(StartupTest, AtTwiceTheScaleTheGreetingBreaksOnlyBetweenPhrases) {
    setenv("GDK_SCALE", "2", 1);
    // (The information dialog is wider than this small screen at 200 %: Esc quits it.)
    const test::ChildResult r = RunProgram({Greeting(), {Identify(), test::WaitMapped(), test::TypeKey("Escape")}});
    unsetenv("GDK_SCALE");
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_TRUE(Has(r, "exit 0")) << All(r);
    const MessageLines lines = ReadMessageLines(r);
    EXPECT_GT(lines.shown, lines.written) << "the screen is narrower than the lines\n" << All(r);
    EXPECT_EQ(lines.insidePhrase, 0) << All(r);
}

TEST_F(StartupTest, UsesTheX11BackendWhateverTheSessionPrefers) {
    Prepare("[APP]\nDebugMode=1\n");
    setenv("GDK_BACKEND", "wayland", 1);
    const test::ChildResult r =
        RunProgram({{Identify(), test::WaitMapped(), test::ClickControl(2)}});
    unsetenv("GDK_BACKEND");
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "exit 0")) << All(r);
    EXPECT_TRUE(Has(r, std::string("dialog ") + kDialogCaption + " box=0 quit=1")) << All(r);
}

// What the program answers before the toolkit starts: --help and --version need no display, a
// wrong option gives the usage line, no display (or one that cannot be opened) says so, except to
// --report, which is answered through EGL; each with its exit status.
TEST_F(StartupTest, AnswersBeforeTheToolkitStarts) {
    const std::string usage = "Usage: zentra-checker [-h] [--version] [--report] [--bench] [--seconds <num>] [--size <str>] [--ladder] [--json] [--save-frames <str>] [--model <str>] [--verbose] [file]\n";
    const std::string noDisplay =
        "zentra-checker: no X display available (DISPLAY is not set or cannot be opened)\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* display;  // nullptr: unset; "": the test's own virtual display
        int status;
        std::string out;  // start of standard output
        std::string err;  // standard error, exactly
    } cases[] = {
        {"--version without display", {"--version"}, nullptr, 0, "zentra-checker 1.2.4\n", ""},
        {"--help without display", {"--help"}, nullptr, 0, usage, ""},
        {"unknown option", {"--frobnicate"}, nullptr, 2, "",
         "zentra-checker: Unknown long option 'frobnicate'\n" + usage},
        {"two files", {"a.stl", "b.stl"}, nullptr, 2, "",
         "zentra-checker: Unexpected parameter 'b.stl'\n" + usage},
        {"no display", {}, nullptr, 2, "", noDisplay},
        {"a display that is not there", {}, ":4711", 2, "", noDisplay},
        // The report needs no display: its OpenGL facts then come from EGL.
        {"--report without display", {"--report"}, nullptr, 0,
         "========================== チェックレポート ========================\n", ""},
        {"--report with a display that is not there", {"--report"}, ":4711", 0,
         "========================== チェックレポート ========================\n", ""},
        {"--report on the display", {"--report"}, "", 0,
         "========================== チェックレポート ========================\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun run = test::RunProgramInChild(root_, c.args, [&] {
            if (c.display == nullptr) {
                unsetenv("DISPLAY");
            } else if (*c.display != '\0') {
                setenv("DISPLAY", c.display, 1);
            }
        });
        ASSERT_FALSE(run.child.timedOut) << All(run.child);
        EXPECT_EQ(run.child.exitStatus, 0) << All(run.child);
        EXPECT_EQ(run.status, c.status) << All(run.child);
        const std::string& outText = run.out;
        const std::string& errText = run.err;
        EXPECT_EQ(outText.substr(0, c.out.size()), c.out) << outText;
        if (c.out.empty()) {
            EXPECT_EQ(outText, "");
        }
        EXPECT_EQ(errText, c.err);
        EXPECT_EQ(outText.find('\r'), std::string::npos) << "report lines end with a plain line feed";
    }
}

// --report prints the dialog's report of this machine: its GL lines name what a context on this
// display really reports.
TEST_F(StartupTest, ReportNamesTheDisplaysRenderer) {
    const zentra::check::GlProbeFacts gl = zentra::check::RunGlProbe(-1);
    ASSERT_TRUE(gl.renderer.has_value());
    const test::ProgramRun run = test::RunProgramInChild(root_, {"--report"});
    ASSERT_FALSE(run.child.timedOut) << All(run.child);
    EXPECT_EQ(run.status, 0) << All(run.child) << run.err;
    const std::string& text = run.out;
    EXPECT_NE(text.find("\nGL レンダラー:   | " + *gl.renderer + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nGL ベンダー:     | " + *gl.vendor + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nGL バージョン:   | " + *gl.version + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("=========================== システム情報 ==========================="), std::string::npos);
}

}  // namespace
