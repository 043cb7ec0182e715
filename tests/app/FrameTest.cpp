// The drawing-test window on the virtual display: both resource sets (menus, tool bars, status
// bar, accelerators), the commands of frame and document (bars, file open, new document, save),
// the lock indicators, and what is left when creating the window fails.
#include "app/C3DModelDoc.h"
#include "app/CMainFrame.h"
#include "app/GuiDriver.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/DocTemplate.h"
#include "framework/ResourceIds.h"
#include "view/C3DModelView.h"
#include "view/ViewSnapshot.h"

#include "support/SettingsFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <X11/XKBlib.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace zentra;
using app::CSingleDocTemplate;
using test::All;
using test::Has;
using test::Record;
using test::Step;

const char kCaption[] = "Zentra 動作チェックツール";

// Runs the toolkit's events for a while.
void Pump(int milliseconds) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// Runs the toolkit's events until the condition holds (false after `milliseconds`).
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 30000) {
    return test::WaitFor(condition, std::chrono::milliseconds(milliseconds), [] { wxTheApp->Yield(true); });
}

// The view of the drawing-test window with its clock running at a quarter of the real speed: the
// cubes still turn and the seconds still count, but the ten-second drawing test, whose result
// dialog would open in the middle of whatever a case is doing, cannot end while a case runs on a
// loaded machine (a case's child is ended after 45 s, the drawing test would end after 40 s).
class SlowClockView : public C3DModelView {
public:
    SlowClockView() : C3DModelView(SlowEnvironment()) {}

private:
    static view::ViewEnvironment SlowEnvironment() {
        view::ViewEnvironment environment;
        const std::uint32_t start = environment.clock();
        environment.clock = [real = environment.clock, start] { return start + (real() - start) / 4; };
        return environment;
    }
};

// A drawing-test window as start-up makes it: template, new document, caption, shown.
struct Window : public wxEvtHandler {
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    CMainFrame* frame = nullptr;
    C3DModelView* view = nullptr;
    C3DModelDoc* doc = nullptr;
    std::string initialStatus;  // the message pane right after the window was made

    explicit Window(bool debugMode) {
        CZentraChekerUtility::SetDebugMode(debugMode ? 1 : 0);
        docTemplate = std::make_unique<CSingleDocTemplate>(
            debugMode ? res::IDR_MAINFRAME_DEBUG : res::IDR_MAINFRAME,
            app::RuntimeClasses<C3DModelDoc, CMainFrame, SlowClockView>());
        doc = dynamic_cast<C3DModelDoc*>(docTemplate->OpenDocumentFile(wxString()));
        frame = dynamic_cast<CMainFrame*>(docTemplate->GetMainFrame());
        if (frame == nullptr) return;
        view = dynamic_cast<C3DModelView*>(frame->GetActiveView());
        initialStatus = frame->GetStatusBar()->GetStatusText(0).utf8_string();
        frame->SetTitle(wxString::FromUTF8(kCaption));
        frame->SetPosition(wxPoint(0, 0));
        frame->Show();
        if (view != nullptr) view::WaitUntilViewable(*view);
        // The application's New command, which the framework offers after the frame.
        wxTheApp->Bind(wxEVT_MENU, &Window::OnNew, this, res::ID_FILE_NEW);
        Pump(200);
    }
    ~Window() override {
        wxTheApp->Unbind(wxEVT_MENU, &Window::OnNew, this, res::ID_FILE_NEW);
        if (docTemplate->GetFrame() != nullptr) {
            docTemplate->GetFrame()->Destroy();
            Pump(100);
        }
    }

    void OnNew(wxCommandEvent&) { docTemplate->OpenDocumentFile(wxString()); }

    // Sends a command as a menu choice does.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // The check mark the update-UI route gives a command.
    std::string Checked(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event.GetSetChecked() ? (event.GetChecked() ? "checked" : "unchecked") : "no check";
    }
    // Gives the frame the keyboard focus and types a key with Ctrl.
    void CtrlKey(const char* keysym) {
        test::TopLevel t;
        if (!test::X().FindByTitle(kCaption, &t)) {
            Record("frame not mapped");
            return;
        }
        test::X().Focus(t);
        PumpUntil([&] { return frame->IsActive(); }, 30000);
        test::X().Key(keysym, true);
        test::DeliverInput();
    }
};

// Every item of a menu bar as "popup > popup > id text [help] kind".
void FlattenMenu(wxMenu* menu, const std::string& path, std::vector<std::string>* out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            out->push_back(path + " ---");
        } else if (item->IsSubMenu()) {
            const std::string sub = path + " > " + item->GetItemLabel().utf8_string();
            out->push_back(sub);
            FlattenMenu(item->GetSubMenu(), sub, out);
        } else {
 out->push_back(path + " " + std::to_string(app::CommandFromToolkitId(item->GetId())) + " " + item->GetItemLabel().utf8_string() +
                           " [" + item->GetHelp().utf8_string() + "]" + (item->IsCheckable() ? " check" : ""));
        }
    }
}

std::vector<std::string> MenuLines(wxMenuBar* bar) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const std::string title = bar->GetMenuLabel(i).utf8_string();
        lines.push_back(title);
        FlattenMenu(bar->GetMenu(i), title, &lines);
    }
    return lines;
}

const std::vector<std::string> kCommonMenuLines = {
    "表示(&V)",
    "表示(&V) 59392 ﾂｰﾙ ﾊﾞｰ(&T) [ﾂｰﾙ ﾊﾞｰの 表示/非表示] check",
    "表示(&V) 59393 ｽﾃｰﾀｽ ﾊﾞｰ(&S) [ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示] check",
    "表示(&V) ---",
    "表示(&V) 32771 ｱﾆﾒｰﾄ(&A) [ｱﾆﾒｰﾄの 表示/非表示] check",
    "表示(&V) > 表示ﾏｽｸ",
    "表示(&V) > 表示ﾏｽｸ 32774 ﾊﾞｰﾃｯｸｽ [ﾊﾞｰﾃｯｸｽの 表示/非表示] check",
    "表示(&V) > 表示ﾏｽｸ 32775 ﾗｲﾝ [ﾗｲﾝの 表示/非表示] check",
    "表示(&V) > 表示ﾏｽｸ 32776 ﾌｪｲｽ [ﾌｪｲｽの 表示/非表示] check",
    "ｵﾌﾟｼｮﾝ(&O)",
    "ｵﾌﾟｼｮﾝ(&O) 32773 表示設定(&V)... [表示設定]",
    "ｵﾌﾟｼｮﾝ(&O) ---",
    "ｵﾌﾟｼｮﾝ(&O) 32777 描画ﾃｽﾄ(&T)... [描画ﾃｽﾄ]",
    "ｵﾌﾟｼｮﾝ(&O) 32772 ｲﾝﾌｫﾒｰｼｮﾝ(&I)... [ｲﾝﾌｫﾒｰｼｮﾝ表示]",
    "ﾍﾙﾌﾟ(&H)",
    "ﾍﾙﾌﾟ(&H) 57664 Zentra 動作チェックツール のﾊﾞｰｼﾞｮﾝ情報(&A)... [ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示]",
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pixels of a picture that differ clearly from the background gradient of their row.
int SceneCoverage(const wxImage& image) {
    int count = 0;
    const int h = image.GetHeight();
    for (int y = 0; y < h; ++y) {
        // The gradient goes from (230, 230, 230) at the top to (152, 152, 230) at the bottom.
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0.0;
        const int g = static_cast<int>(230 - 78 * t);
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int dr = std::abs(image.GetRed(x, y) - g), dg = std::abs(image.GetGreen(x, y) - g),
                      db = std::abs(image.GetBlue(x, y) - 230);
            if (dr + dg + db > 40) ++count;
        }
    }
    return count;
}

void NoAsserts(const test::ChildResult& r) {
    for (const std::string& line : r.records) {
        EXPECT_NE(line.rfind("assert", 0), 0u) << line;
        EXPECT_NE(line.rfind("script:", 0), 0u) << line;
    }
}

class FrameTest : public zentra::test::SettingsFolderTest {
public:

    test::ChildResult InChild(const std::function<void()>& body, std::vector<std::vector<Step>> scripts = {}) {
        return test::RunInChild([&] {
            return test::WithToolkit([&] {
                // A failed check of the toolkit is a fault of ours: noted, never a dialog.
                wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                                      const wxString& msg) {
                    Record("assert " + file.utf8_string() + ":" + std::to_string(line) + " " + cond.utf8_string() +
                           " " + msg.utf8_string());
                });
                test::DialogScript script(std::move(scripts));
                body();
                Record("done");
                return 0;
            });
        }, 45);
    }

};

TEST_F(FrameTest, ResourceSetsBuildMenusBarsAndCaption) {
    const struct {
        const char* name;
        bool debugMode;
        std::vector<std::string> menu;
        bool toolBarShown;
        std::string tools;
        bool icon;
    } cases[] = {
        {"set 128, normal mode", false,
         Concat({"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(&F) 57665 ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)\tCtrl+Q [ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示]"},
                kCommonMenuLines),
         false, "57664 ﾊﾞｰｼﾞｮﾝ情報 ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示;", true},
        {"set 135, debug mode", true,
         Concat({"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(&F) 57600 新規作成(&N)\tCtrl+N [新規にﾌｧｲﾙを作成]",
                 "ﾌｧｲﾙ(&F) 57601 開く(&O)...\tCtrl+O [既存のﾌｧｲﾙを開く]", "ﾌｧｲﾙ(&F) ---",
                 "ﾌｧｲﾙ(&F) 57665 ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)\tCtrl+Q [ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示]"},
                kCommonMenuLines),
         true,
         "57600 新規ﾌｧｲﾙ 新規にﾌｧｲﾙを作成;57601 開く 既存のﾌｧｲﾙを開く;separator;"
         "57664 ﾊﾞｰｼﾞｮﾝ情報 ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示;",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = InChild([&] {
            Window w(c.debugMode);
            if (w.frame == nullptr || w.view == nullptr || w.doc == nullptr) {
                Record("no window");
                return;
            }
            for (const std::string& line : MenuLines(w.frame->GetMenuBar())) Record("menu " + line);

            // Tool bar: id, shown, button size, buttons with tool tip and prompt.
            wxToolBar* bar = w.frame->GetToolBar();
            Record("toolbar id=" + std::to_string(app::CommandFromToolkitId(bar->GetId())) + " shown=" + std::to_string(bar->IsShown()) +
                   " size=" + std::to_string(bar->GetToolBitmapSize().x) + "x" +
                   std::to_string(bar->GetToolBitmapSize().y));
            std::string tools;
            for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
                if (tool->IsSeparator()) {
                    tools += "separator;";
                } else {
                     tools += std::to_string(app::CommandFromToolkitId(tool->GetId())) + " " + tool->GetShortHelp().utf8_string() + " " +
                             tool->GetLongHelp().utf8_string() + ";";
                }
            }
            Record("tools " + tools);

            // Status bar: id, panes, the idle text; the accelerator-free caption; the icon.
            wxStatusBar* status = w.frame->GetStatusBar();
            Record("status id=" + std::to_string(app::CommandFromToolkitId(status->GetId())) + " panes=" +
                   std::to_string(status->GetFieldsCount()) + " text=" + w.initialStatus);
            // The drawing test counts its seconds in the message pane.
            PumpUntil([&] { return status->GetStatusText(0).StartsWith(wxString::FromUTF8("経過秒数=")); }, 4000);
            Record("status later " + status->GetStatusText(0).utf8_string().substr(0, 13));
            Record("icon=" + std::to_string(!w.frame->GetIcons().IsEmpty()));
            Record("title " + w.frame->GetTitle().utf8_string() + " doc=" + w.doc->GetTitle().utf8_string() +
                   " addtotitle=" + std::to_string((w.frame->GetFrameStyle() & app::FWS_ADDTOTITLE) != 0));

            // Show and hide both bars, with their check marks; the view takes the room.
            const int viewHeight = w.view->GetSize().y;
            for (int id : {res::ID_VIEW_TOOLBAR, res::ID_VIEW_STATUS_BAR}) {
                wxWindow* barWindow = id == res::ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(bar) : status;
                const bool before = barWindow->IsShown();
                const std::string checkBefore = w.Checked(id);
                w.Command(id);
                Pump(200);
                Record("bar " + std::to_string(id) + " " + std::to_string(before) + "->" +
                       std::to_string(barWindow->IsShown()) + " " + checkBefore + "->" + w.Checked(id));
                w.Command(id);
                Pump(200);
                Record("bar " + std::to_string(id) + " back=" + std::to_string(barWindow->IsShown() == before));
            }
            w.Command(res::ID_VIEW_STATUS_BAR);
            Pump(200);
            Record(std::string("hidden status bar gives the view room: ") +
                   (w.view->GetSize().y > viewHeight ? "yes" : "no"));
            w.Command(res::ID_VIEW_STATUS_BAR);

            // New documents leave the caption alone.
            w.Command(res::ID_FILE_NEW);
            w.Command(res::ID_FILE_NEW);
            Pump(100);
            Record("after new " + w.frame->GetTitle().utf8_string() + " doc=" + w.doc->GetTitle().utf8_string());
            Record("view is the document's: " + std::to_string(w.view->GetDocumentModel() == &w.doc->m_model));
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        ASSERT_TRUE(Has(r, "done")) << All(r);
        NoAsserts(r);
        std::vector<std::string> menu;
        for (const std::string& line : r.records) {
            if (line.rfind("menu ", 0) == 0) menu.push_back(line.substr(5));
        }
        EXPECT_EQ(menu, c.menu);
        EXPECT_TRUE(Has(r, "toolbar id=59392 shown=" + std::to_string(c.toolBarShown) + " size=16x15")) << All(r);
        EXPECT_TRUE(Has(r, "tools " + c.tools)) << All(r);
        EXPECT_TRUE(Has(r, "status id=59393 panes=5 text=ﾚﾃﾞｨ")) << All(r);
        EXPECT_TRUE(Has(r, "status later 経過秒数=")) << All(r);
        EXPECT_TRUE(Has(r, "icon=" + std::to_string(c.icon))) << All(r);
        EXPECT_TRUE(Has(r, std::string("title ") + kCaption + " doc=無題 addtotitle=0")) << All(r);
        const std::string toolBefore = c.toolBarShown ? "1->0 checked->unchecked" : "0->1 unchecked->checked";
        EXPECT_TRUE(Has(r, "bar 59392 " + toolBefore)) << All(r);
        EXPECT_TRUE(Has(r, "bar 59392 back=1")) << All(r);
        EXPECT_TRUE(Has(r, "bar 59393 1->0 checked->unchecked")) << All(r);
        EXPECT_TRUE(Has(r, "bar 59393 back=1")) << All(r);
        EXPECT_TRUE(Has(r, "hidden status bar gives the view room: yes")) << All(r);
        EXPECT_TRUE(Has(r, std::string("after new ") + kCaption + " doc=無題")) << All(r);
        EXPECT_TRUE(Has(r, "view is the document's: 1")) << All(r);
    }
}


// Scripts for the dialogs of the file commands.
Step IdentifyFileDialog() {
    return test::Do([](wxDialog* d) {
        auto* dialog = dynamic_cast<wxFileDialog*>(d);
        if (dialog == nullptr) {
            Record("not a file dialog: " + d->GetTitle().utf8_string());
            return;
        }
        const long style = dialog->GetWindowStyle();
        Record("file dialog " + dialog->GetMessage().utf8_string() + "|" + dialog->GetWildcard().utf8_string() +
               "|filter=" + std::to_string(dialog->GetFilterIndex()) +
               "|open=" + std::to_string((style & wxFD_OPEN) != 0) +
               "|must exist=" + std::to_string((style & wxFD_FILE_MUST_EXIST) != 0) +
               "|overwrite prompt=" + std::to_string((style & wxFD_OVERWRITE_PROMPT) != 0));
    });
}

// The toolkit's file dialog is a native window: found on the X server by its title.
Step WaitMappedTitle(const std::string& title) {
    return [title](wxDialog*) { return test::X().FindByTitle(title, nullptr); };
}
Step TypeKeyTo(const std::string& title, const char* keysym) {
    return [title, keysym](wxDialog*) {
        test::TopLevel t;
        if (!test::X().FindByTitle(title, &t)) return false;
        test::X().Focus(t);
        test::X().Key(keysym);
        return true;
    };
}

// Puts a path into the file dialog, waits until the dialog has taken it, and confirms with Enter.
std::vector<Step> ChooseFile(const std::string& title, const std::string& path) {
    return {test::Do([path](wxDialog* d) { dynamic_cast<wxFileDialog*>(d)->SetPath(wxString::FromUTF8(path)); }),
            [path](wxDialog* d) { return dynamic_cast<wxFileDialog*>(d)->GetPath().utf8_string() == path; },
            test::Pause(2), TypeKeyTo(title, "Return")};
}

// The file dialog enters the modal hook twice (its own run and the dialog run inside it): the
// outer entry waits, the inner one acts.
std::vector<std::vector<Step>> FileDialogScripts(std::vector<Step> steps) {
    return {{}, std::move(steps)};
}

std::vector<std::vector<Step>> Then(std::vector<std::vector<Step>> a, const std::vector<std::vector<Step>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Step IdentifyMessage() {
    return test::Do([](wxDialog* d) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(d);
        if (box == nullptr) {
            Record("not a message box: " + d->GetTitle().utf8_string());
            return;
        }
        const long style = box->GetMessageDialogStyle();
        Record("message " + box->GetCaption().utf8_string() + "|" + box->GetMessage().utf8_string() +
               "|ok only=" + std::to_string((style & (wxOK | wxCANCEL | wxYES_NO)) == wxOK));
    });
}

std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string ViewState(const C3DModelView& view) {
    return std::string("scene=") + (view.TestSceneMode() ? "1" : "0") + " animate=" +
           (view.AnimationEnabled() ? "1" : "0") + " test=" + (view.DrawingTestEnabled() ? "1" : "0");
}

// Whether the cubes turn: while the animation timer runs, the angle changes (waited for); without
// the timer it stays.
std::string Turning(C3DModelView& view) {
    const unsigned before = view.Angle();
    if (view.AnimationTimerRunning()) {
        return PumpUntil([&] { return view.Angle() != before; }) ? "turning" : "still";
    }
    Pump(200);
    return view.Angle() != before ? "turning" : "still";
}

// How much of the view the scene covers after the lists were compiled again.
int RenderedCoverage(C3DModelView& view) {
    view.SetRebuildLists(1);
    view::DrawFrameNow(view);
    view::DrawFrameNow(view);
    return SceneCoverage(view::ReadWindowPicture(view));
}

const char kOpenDialogLine[] =
    "file dialog 開く|STL ファイル (*.stl)|*.stl|OBJ ファイル (*.obj)|*.obj|All Files (*.*)|*|filter=0"
    "|open=1|must exist=1|overwrite prompt=0";
const char kUnsupportedLine[] = "message ZentraChecker|未対応の拡張子のデータファイルです。|ok only=1";

TEST_F(FrameTest, FileOpenLeavesTheTestSceneAndNewDocumentBringsItBack) {
    const struct {
        const char* name;
        const char* file;  // nullptr: the dialog is cancelled
    } cases[] = {
        {"STL file", "model.stl"},
        {"OBJ file in capitals", "MODEL.OBJ"},
        {"file without extension", "data"},
        {"cancelled", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root_ + "/" + (c.file ? c.file : "none");
        std::ofstream(path) << "solid cube\nendsolid cube\n";
        std::vector<std::vector<Step>> scripts;
        if (c.file) {
            scripts = Then(FileDialogScripts(Join({IdentifyFileDialog(), WaitMappedTitle("開く")}, ChooseFile("開く", path))),
                           {{IdentifyMessage(), test::WaitMapped(), test::TypeKey("Return")}});
        } else {
            scripts = FileDialogScripts({IdentifyFileDialog(), WaitMappedTitle("開く"), TypeKeyTo("開く", "Escape")});
        }
        const test::ChildResult r = InChild([&] {
            Window w(false);
            if (w.view == nullptr) {
                Record("no window");
                return;
            }
            Record("start " + ViewState(*w.view) + " " + Turning(*w.view));
            const int sceneCoverage = RenderedCoverage(*w.view);
            w.Command(res::ID_FILE_OPEN);
            Record("after open " + ViewState(*w.view) + " " + Turning(*w.view));
            const int openCoverage = RenderedCoverage(*w.view);
            Record(std::string("after open the view shows ") +
                   (openCoverage * 5 < sceneCoverage ? "only background and triad" : "the scene"));
            Record("model empty=" + std::to_string(w.doc->m_model.m_triangles.empty() && w.doc->m_model.m_groups.empty()));

            // A new document brings the test scene back; the animation stays as it was.
            w.Command(res::ID_FILE_NEW);
            Record("after new " + ViewState(*w.view) + " " + Turning(*w.view));
            const int newCoverage = RenderedCoverage(*w.view);
            Record(std::string("after new the view shows ") +
                   (newCoverage * 5 < sceneCoverage ? "only background and triad" : "the scene"));
            Record("caption " + w.frame->GetTitle().utf8_string());
        }, scripts);
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        ASSERT_TRUE(Has(r, "done")) << All(r);
        NoAsserts(r);
        EXPECT_TRUE(Has(r, "start scene=1 animate=1 test=1 turning")) << All(r);
        EXPECT_TRUE(Has(r, kOpenDialogLine)) << All(r);
        EXPECT_EQ(Has(r, kUnsupportedLine), c.file != nullptr) << All(r);
        if (c.file) {
            EXPECT_TRUE(Has(r, "after open scene=0 animate=0 test=0 still")) << All(r);
            EXPECT_TRUE(Has(r, "after open the view shows only background and triad")) << All(r);
            EXPECT_TRUE(Has(r, "after new scene=1 animate=0 test=0 still")) << All(r);
        } else {
            EXPECT_TRUE(Has(r, "after open scene=1 animate=1 test=1 turning")) << All(r);
            EXPECT_TRUE(Has(r, "after open the view shows the scene")) << All(r);
            EXPECT_TRUE(Has(r, "after new scene=1 animate=1 test=1 turning")) << All(r);
        }
        EXPECT_TRUE(Has(r, "model empty=1")) << All(r);
        EXPECT_TRUE(Has(r, "after new the view shows the scene")) << All(r);
        EXPECT_TRUE(Has(r, std::string("caption ") + kCaption)) << All(r);
    }
}

// Keys of accelerator table 128 act in normal mode only; in debug mode the menu's own key labels
// do nothing either. Save (Ctrl+S) writes an empty document through the save dialog.
TEST_F(FrameTest, AcceleratorsActInNormalModeOnly) {
    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "normal mode");
        const std::string saved = root_ + "/saved.zc";
        std::remove(saved.c_str());
        // In normal mode: the open dialog (cancelled), then the save dialog (answered). In debug
        // mode no dialog may open at all.
        std::vector<std::vector<Step>> scripts;
        const std::string saveTitle = "名前を付けて保存";
        if (!debugMode) {
            scripts = Then(FileDialogScripts({IdentifyFileDialog(), WaitMappedTitle("開く"), TypeKeyTo("開く", "Escape")}),
                           FileDialogScripts(Join({IdentifyFileDialog(), WaitMappedTitle(saveTitle)},
                                                  ChooseFile(saveTitle, saved))));
        } else {
            scripts = FileDialogScripts({IdentifyFileDialog(), WaitMappedTitle("開く"), TypeKeyTo("開く", "Escape")});
        }
        const test::ChildResult r = InChild([&] {
            Window w(debugMode);
            if (w.view == nullptr) {
                Record("no window");
                return;
            }
            // Keys bound to nothing that handles them.
            for (const char* key : {"c", "z", "x", "v"}) w.CtrlKey(key);
            Record("after edit keys " + ViewState(*w.view));
            // Ctrl+N: the new-document sequence brings the test scene back.
            w.view->SetTestSceneMode(0);
            w.CtrlKey("n");
            Record("after Ctrl+N " + ViewState(*w.view));
            w.CtrlKey("o");
            w.CtrlKey("s");
            Record("document file " + w.doc->GetPathName().utf8_string());
        }, scripts);
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        ASSERT_TRUE(Has(r, "done")) << All(r);
        NoAsserts(r);
        EXPECT_TRUE(Has(r, "after edit keys scene=1 animate=1 test=1")) << All(r);
        struct stat info {};
        if (!debugMode) {
            EXPECT_TRUE(Has(r, "after Ctrl+N scene=1 animate=0 test=0")) << All(r);
            EXPECT_TRUE(Has(r, kOpenDialogLine)) << All(r);
            EXPECT_TRUE(Has(r, "file dialog 名前を付けて保存|All Files (*.*)|*|filter=0|open=0|must exist=0"
                               "|overwrite prompt=1"))
                << All(r);
            ASSERT_EQ(stat(saved.c_str(), &info), 0) << All(r);
            EXPECT_EQ(info.st_size, 0);
            EXPECT_TRUE(Has(r, "document file " + saved)) << All(r);
        } else {
            EXPECT_TRUE(Has(r, "after Ctrl+N scene=0 animate=0 test=0")) << All(r);
            for (const std::string& line : r.records) EXPECT_NE(line.rfind("file dialog", 0), 0u) << line;
            EXPECT_NE(stat(saved.c_str(), &info), 0);
            EXPECT_TRUE(Has(r, "document file ")) << All(r);
        }
    }
}

// Lights a keyboard indicator through XKB, as the server does when its lock changes.
void SetIndicator(const char* name, bool on) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XkbSetNamedIndicator(display, XInternAtom(display, name, False), True, on ? True : False, False, nullptr);
    XSync(display, False);
    XCloseDisplay(display);
}

// The indicators follow the keyboard's lock states: Caps and Num Lock pressed on the keyboard; the
// kana and scroll locks, which this server's keymap binds to no lock, through their indicators.
TEST_F(FrameTest, StatusBarIndicatorsShowTheLockKeys) {
    const test::ChildResult r = InChild([&] {
        Window w(false);
        if (w.frame == nullptr) {
            Record("no window");
            return;
        }
        wxStatusBar* status = w.frame->GetStatusBar();
        auto panes = [&] {
            std::string text;
            for (int i = 1; i < status->GetFieldsCount(); ++i) text += "[" + status->GetStatusText(i).utf8_string() + "]";
            return text;
        };
        Record("start " + panes());
        const struct {
            const char* name;
            std::function<void(bool)> set;
        } locks[] = {
            {"Kana", [](bool on) { SetIndicator("Kana", on); }},
            {"Caps_Lock", [](bool) { test::X().Key("Caps_Lock"); }},
            {"Num_Lock", [](bool) { test::X().Key("Num_Lock"); }},
            {"Scroll Lock", [](bool on) { SetIndicator("Scroll Lock", on); }},
        };
        for (const auto& lock : locks) {
            lock.set(true);
            PumpUntil([&] { return panes() != "[][][][]"; }, 2000);
            Record(std::string(lock.name) + " on " + panes());
            lock.set(false);
            PumpUntil([&] { return panes() == "[][][][]"; }, 2000);
            Record(std::string(lock.name) + " off " + panes());
        }
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_TRUE(Has(r, "done")) << All(r);
    NoAsserts(r);
    const std::vector<std::string> expected = {
        "start [][][][]",
        "Kana on [ｶﾅ][][][]",
        "Kana off [][][][]",
        "Caps_Lock on [][CAP][][]",
        "Caps_Lock off [][][][]",
        "Num_Lock on [][][NUM][]",
        "Num_Lock off [][][][]",
        "Scroll Lock on [][][][SCRL]",
        "Scroll Lock off [][][][]",
    };
    for (const std::string& line : expected) EXPECT_TRUE(Has(r, line)) << line << "\n" << All(r);
}

// Commands of the frame's menus reach the view first: the mask toggles with its check mark, and
// About, which the view answers with the About dialog over the frame.
TEST_F(FrameTest, ViewCommandsAreAnsweredByTheView) {
    const test::ChildResult r = InChild([&] {
        Window w(false);
        if (w.view == nullptr) {
            Record("no window");
            return;
        }
        const std::string before = w.Checked(res::ID_MASK_VERTEX);
        w.Command(res::ID_MASK_VERTEX);
        Record("vertex mask " + before + "->" + w.Checked(res::ID_MASK_VERTEX) + " " +
               std::to_string(w.view->Masks().showVertex));
        w.Command(res::ID_APP_ABOUT);
        Record("after about");
    }, {{test::Do([](wxDialog* d) {
             Record("dialog " + d->GetTitle().utf8_string() + " over the frame: " +
                    std::to_string(dynamic_cast<CMainFrame*>(d->GetParent()) != nullptr));
         }),
         test::WaitMapped(), test::TypeKey("Return")}});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    ASSERT_TRUE(Has(r, "done")) << All(r);
    NoAsserts(r);
    EXPECT_TRUE(Has(r, "vertex mask checked->unchecked 0")) << All(r);
    EXPECT_TRUE(Has(r, std::string("dialog ") + kCaption + " over the frame: 1")) << All(r);
    EXPECT_TRUE(Has(r, "after about")) << All(r);
}

// A highlighted menu item shows its prompt in the message pane; closing the menu brings the idle
// text back.
TEST_F(FrameTest, MenuPromptsInTheMessagePane) {
    const test::ChildResult r = InChild([&] {
        Window w(false);
        if (w.view == nullptr) {
            Record("no window");
            return;
        }
        // The drawing test writes nothing into the pane from now on; what it may already have
        // written ("経過秒数= …") is replaced by the idle prompt, so that the only change left to
        // wait for is the menu's.
        w.view->SetDrawingTest(false);
        wxStatusBar* status = w.frame->GetStatusBar();
        status->SetStatusText(wxString::FromUTF8("ﾚﾃﾞｨ"), 0);
        test::TopLevel t;
        if (!test::X().FindByTitle(kCaption, &t)) {
            Record("frame not mapped");
            return;
        }
        test::X().Focus(t);
        PumpUntil([&] { return w.frame->IsActive(); }, 30000);  // the keys must reach the frame
        // Opening a menu from the keyboard selects its first item, whose prompt the pane shows.
        const wxString prompt = wxString::FromUTF8("ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示");
        test::X().Key("f", false, true);  // "ﾌｧｲﾙ(&F)"
        PumpUntil([&] { return status->GetStatusText(0) == prompt; }, 30000);
        Record("menu open: " + status->GetStatusText(0).utf8_string());
        test::X().Key("Escape");
        test::X().Key("Escape");
        PumpUntil([&] { return status->GetStatusText(0) == wxString::FromUTF8("ﾚﾃﾞｨ"); }, 30000);
        Record("menu closed: " + status->GetStatusText(0).utf8_string());
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_TRUE(Has(r, "done")) << All(r);
    NoAsserts(r);
    EXPECT_TRUE(Has(r, "menu open: ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示")) << All(r);
    EXPECT_TRUE(Has(r, "menu closed: ﾚﾃﾞｨ")) << All(r);
}

// Creating the window fails in any of its steps: nothing of it is left.
class FrameFailingInOnCreate : public CMainFrame {
protected:
    int OnCreate() override {
        CMainFrame::OnCreate();
        return -1;
    }
};
class ViewFailingToCreate : public C3DModelView {
public:
    bool Create(wxWindow*, wxWindowID) { return false; }
};
class DocumentFailingToStart : public C3DModelDoc {
public:
    bool OnNewDocument() override { return false; }
};

TEST_F(FrameTest, FailedCreationLeavesNothingBehind) {
    const struct {
        const char* name;
        std::function<app::DocTemplateClasses()> classes;
    } cases[] = {
        {"frame creation fails", [] { return app::RuntimeClasses<C3DModelDoc, FrameFailingInOnCreate, C3DModelView>(); }},
        {"view creation fails", [] { return app::RuntimeClasses<C3DModelDoc, CMainFrame, ViewFailingToCreate>(); }},
        {"new document fails", [] { return app::RuntimeClasses<DocumentFailingToStart, CMainFrame, C3DModelView>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = InChild([&] {
            CSingleDocTemplate docTemplate(res::IDR_MAINFRAME, c.classes());
            Record("result " + std::string(docTemplate.OpenDocumentFile(wxString()) == nullptr ? "null" : "document"));
            Pump(300);
            Record("left: frame=" + std::to_string(docTemplate.GetFrame() != nullptr) +
                   " document=" + std::to_string(docTemplate.GetDocument() != nullptr) +
                   " windows=" + std::to_string(wxTopLevelWindows.GetCount()));
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        NoAsserts(r);
        EXPECT_TRUE(Has(r, "result null")) << All(r);
        EXPECT_TRUE(Has(r, "left: frame=0 document=0 windows=0")) << All(r);
    }
}

}  // namespace
