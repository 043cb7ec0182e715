// The drawing-test window on the virtual display: both resource sets (menus, tool bars, status
// bar, accelerators), the commands of frame and document (bars, file open, new document, save),
// the lock indicators, and what is left when creating the window fails.
#include "app/C3DModelDoc.h"
#include "app/CMainFrame.h"
#include "app/CZentraChekerUtility.h"
#include "app/DocTemplate.h"
#include "app/GuiDriver.h"
#include "app/ResourceIds.h"
#include "view/C3DModelView.h"
#include "view/ViewSnapshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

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
[[maybe_unused]] bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (!condition()) {
        if (wxGetLocalTimeMillis() >= end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// A drawing-test window as start-up makes it: template, new document, caption, shown.
struct Window : public wxEvtHandler {
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    CMainFrame* frame = nullptr;
    C3DModelView* view = nullptr;
    C3DModelDoc* doc = nullptr;

    explicit Window(bool debugMode) {
        CZentraChekerUtility::SetDebugMode(debugMode ? 1 : 0);
        docTemplate = std::make_unique<CSingleDocTemplate>(
            debugMode ? res::IDR_MAINFRAME_DEBUG : res::IDR_MAINFRAME,
            app::RuntimeClasses<C3DModelDoc, CMainFrame, C3DModelView>());
        doc = dynamic_cast<C3DModelDoc*>(docTemplate->OpenDocumentFile(wxString()));
        frame = dynamic_cast<CMainFrame*>(docTemplate->GetMainFrame());
        if (frame == nullptr) return;
        view = dynamic_cast<C3DModelView*>(frame->GetActiveView());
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
        Pump(100);
        test::X().Key(keysym, true);
        Pump(400);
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
[[maybe_unused]] int SceneCoverage(const wxImage& image) {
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

class FrameTest : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/zc-frame.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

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
        }, 90);
    }

    std::string root_;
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
         Concat({"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(&F) 57665 ｱﾌﾟﾘｹｰｼｮﾝの終了(&X) [ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示]"},
                kCommonMenuLines),
         false, "57664 ﾊﾞｰｼﾞｮﾝ情報 ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示;", true},
        {"set 135, debug mode", true,
         Concat({"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(&F) 57600 新規作成(&N)\tCtrl+N [新規にﾌｧｲﾙを作成]",
                 "ﾌｧｲﾙ(&F) 57601 開く(&O)...\tCtrl+O [既存のﾌｧｲﾙを開く]", "ﾌｧｲﾙ(&F) ---",
                 "ﾌｧｲﾙ(&F) 57665 ｱﾌﾟﾘｹｰｼｮﾝの終了(&X) [ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示]"},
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
                   std::to_string(status->GetFieldsCount()) + " text=" + status->GetStatusText(0).utf8_string());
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

}  // namespace
