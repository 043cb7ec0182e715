// The information dialog (102) and the About dialog (100) on the virtual display: controls, texts,
// positions and visibility in both forms, the generic-driver check box and its stored setting,
// the ways to close, the About entry, and pictures for the documentation.
#include "app/GuiDriver.h"
#include "check/CAboutDlg.h"
#include "check/CZentraCheckerDlg.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"
#include "framework/SettingsStore.h"

#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

using namespace zentra;
using zentra::test::ChildResult;
using zentra::test::Record;
using zentra::test::Step;

// Expected controls of dialog 102: id, text as shown, place in dialog units, shown in the full and
// in the information-only form.
struct ExpectedControl {
    int id;
    const char* text;
    int x, y, w, h;
    bool shownFull;
    bool shownInfoOnly;
};

const char kHintPicture[] =
    "チェックレポートに△や×がある場合は、描画テストもご確認下さい。"
    "正常に動作している場合は下記のような画面になります。";
const char kHintGrades[] =
    "チェックレポートが全て◎か○の場合は、推奨動作環境です。正常にZentraが動作します。\n"
    "チェックレポートに△や×がある場合は、推奨以外の動作環境です。"
    "Zentraの動作が不安定になるおそれがありますので、ご注意下さい。";

const ExpectedControl kControls[] = {
    {3, "OK", 515, 300, 50, 14, false, true},
    {1, "描画テスト", 505, 263, 50, 14, true, false},
    {2, "アプリケーション終了", 476, 300, 89, 14, true, false},
    // The report box shows the dialog's own report of this machine (see RecordControls).
    {1001, "the check report", 10, 65, 305, 220, true, true},
    {1005, kHintPicture, 335, 25, 215, 30, true, true},
    {1006, kHintGrades, 15, 25, 290, 32, true, true},
    {1000, "次回からこのダイアログを表示しない", 343, 265, 154, 10, false, false},
    {4, "デバッグモード(D)...", 380, 300, 90, 14, false, false},
    {4243, "汎用OpenGLドライバを優先する", 10, 301, 127, 12, true, false},
};

wxRect DialogUnits(wxWindow* dialog, int x, int y, int w, int h) {
    const wxPoint a = dialog->ConvertDialogToPixels(wxPoint(x, y));
    const wxPoint b = dialog->ConvertDialogToPixels(wxPoint(x + w, y + h));
    return wxRect(a, wxSize(b.x - a.x, b.y - a.y));
}

std::string Utf8(const wxString& s) {
    return s.utf8_string();
}

std::string RectText(const wxRect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return out.str();
}

// Lines a text needs in a width when it breaks between any two characters, as Japanese text does.
int WrappedLines(wxWindow* window, const wxString& text, int width) {
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    int lines = 0;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        int used = 0;
        ++lines;
        for (const wxUniChar ch : paragraph) {
            const int w = dc.GetTextExtent(wxString(ch)).x;
            if (used + w > width && used > 0) {
                ++lines;
                used = 0;
            }
            used += w;
        }
    }
    return lines;
}

// Records every text control's text-fitting facts: "fit <id> ok" or "fit <id> CLIPPED ...".
void RecordTextFit(wxWindow* dialog) {
    for (wxWindow* child : dialog->GetChildren()) {
        if (!child->IsShown()) continue;
        const wxSize size = child->GetSize();
        std::string verdict = "ok";
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            wxClientDC dc(label);
            dc.SetFont(label->GetFont());
            const int lineHeight = dc.GetTextExtent("あ").y;
            const int lines = WrappedLines(label, label->GetLabelText(), size.x);
            if (lines * lineHeight > size.y) {
                verdict = "CLIPPED needs " + std::to_string(lines) + " lines of " +
                          std::to_string(lineHeight) + " in " + std::to_string(size.y);
            }
        } else if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child)) {
            // The label plus the least room the toolkit draws around it: a small margin on both
            // sides of a button's label, the tick box and its gap before a check box's label.
            wxClientDC dc(child);
            dc.SetFont(child->GetFont());
            const wxSize text = dc.GetTextExtent(wxControl::RemoveMnemonics(child->GetLabel()));
            const int around = dynamic_cast<wxButton*>(child) ? 2 * 4 : 16 + 4;
            if (text.x + around > size.x || text.y > size.y) {
                verdict = "CLIPPED needs " + std::to_string(text.x + around) + "x" +
                          std::to_string(text.y) + " in " + std::to_string(size.x) + "x" +
                          std::to_string(size.y);
            }
        } else {
            continue;
        }
        Record("fit " + Utf8(wxControl::RemoveMnemonics(child->GetLabel())) + " " + verdict);
    }
}

struct ExpectedBox {
    const char* kind;
    const char* text;
    int x, y, w, h;
};
const ExpectedBox kBoxes[] = {
    {"group", "描画テスト", 325, 10, 245, 285},
    {"group", "インフォメーション", 5, 10, 315, 285},
    {"group", "", 335, 60, 225, 225},
    {"picture", "", 343, 80, 210, 157},
};

// Writes the state of every control of dialog 102 as records: "control", "place" (actual and
// expected rectangle), "checked", "group"/"picture", "default", "report", "icons".
void RecordControls(wxDialog* dialog) {
    Record("caption " + Utf8(dialog->GetTitle()));
    Record("place client " + RectText(wxRect(dialog->GetClientSize())) + " " +
           RectText(DialogUnits(dialog, 0, 0, 577, 317)));
    for (const ExpectedControl& c : kControls) {
        wxWindow* w = dialog->FindWindow(c.id);
        if (w == nullptr) {
            Record("control " + std::to_string(c.id) + " missing");
            continue;
        }
        wxString text = wxControl::RemoveMnemonics(w->GetLabel());
        if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) text = edit->GetValue();
        if (auto* info = dynamic_cast<CZentraCheckerDlg*>(dialog); info != nullptr && c.id == 1001) {
            // The box holds the report with its "\r\n" shown as line feeds, and the report is the
            // graded check of this machine.
            wxString shown = wxString::FromUTF8(info->GetReport());
            shown.Replace("\r\n", "\n");
            const bool isReport =
                text == shown && info->GetReport().rfind("========================== チェックレポート", 0) == 0;
            if (isReport) text = "the check report";
        }
        Record("control " + std::to_string(c.id) + " shown=" + (w->IsShown() ? "1" : "0") +
               " text=" + Utf8(text));
        wxRect expected = DialogUnits(dialog, c.x, c.y, c.w, c.h);
        if (dynamic_cast<wxCheckBox*>(w)) {
            // A check box may be wider than its place, to the toolkit's least width, never less.
            expected.width = std::max(expected.width, w->GetBestSize().x);
        }
        Record("place " + std::to_string(c.id) + " " + RectText(w->GetRect()) + " " +
               RectText(expected));
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
            Record("checked " + std::to_string(c.id) + " " + (box->GetValue() ? "1" : "0"));
        }
    }
    for (wxWindow* child : dialog->GetChildren()) {
        const bool group = dynamic_cast<wxStaticBox*>(child) != nullptr;
        if (!group && !dynamic_cast<wxStaticBitmap*>(child)) continue;
        const std::string label = group ? Utf8(child->GetLabel()) : "";
        for (const ExpectedBox& b : kBoxes) {
            if ((group ? "group" : "picture") == std::string(b.kind) && label == b.text) {
                Record(std::string(b.kind) + " '" + label + "' " + RectText(child->GetRect()) + " " +
                       RectText(DialogUnits(dialog, b.x, b.y, b.w, b.h)));
            }
        }
    }
    if (wxWindow* def = dynamic_cast<wxWindow*>(dialog->GetDefaultItem())) {
        Record("default " + std::to_string(def->GetId()));
    }
    if (auto* report = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1001))) {
        const wxFont font = report->GetFont();
        Record(std::string("report multiline=") + (report->IsMultiLine() ? "1" : "0") +
               " editable=" + (report->IsEditable() ? "1" : "0") +
               " nowrap=" + (report->HasFlag(wxTE_DONTWRAP) ? "1" : "0") +
               " hscroll=" + (report->HasFlag(wxHSCROLL) ? "1" : "0") +
               " face=" + Utf8(font.GetFaceName()) + " fixed=" + (font.IsFixedWidth() ? "1" : "0"));
    }
    Record("icons " + std::to_string(dialog->GetIcons().GetIconCount()));
}

// The rectangles recorded as "place"/"group"/"picture" lines must match what they were expected
// to be; returns the mismatches.
std::vector<std::string> Misplaced(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const std::string& line : records) {
        if (line.rfind("place ", 0) != 0 && line.rfind("group ", 0) != 0 &&
            line.rfind("picture ", 0) != 0) {
            continue;
        }
        // "... <actual x,y wxh> <expected x,y wxh>": the last four words.
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() < 4 || words[words.size() - 4] + words[words.size() - 3] !=
                                    words[words.size() - 2] + words[words.size() - 1]) {
            out.push_back(line);
        }
    }
    return out;
}

// Asks for a client size and waits until the dialog has it (the window manager or the server may
// take a moment); a size the dialog cannot take is waited for in vain.
Step ResizeClientTo(std::function<wxSize(wxDialog*)> size) {
    auto asked = std::make_shared<bool>(false);
    return [size, asked](wxDialog* d) {
        if (!*asked) {
            d->SetClientSize(size(d));
            *asked = true;
        }
        return d->GetClientSize() == size(d);
    };
}

// The report box's horizontal scrolling: "<content width> <shown width>" of its text view, once the
// text view has laid the report out.
typedef struct _GtkAdjustment GtkAdjustment;
extern "C" GtkAdjustment* gtk_scrolled_window_get_hadjustment(GtkWidget* scrolledWindow);
extern "C" double gtk_adjustment_get_upper(GtkAdjustment* adjustment);
extern "C" double gtk_adjustment_get_page_size(GtkAdjustment* adjustment);

bool ReportWidths(wxDialog* d, double* content, double* shown) {
    auto* report = dynamic_cast<wxTextCtrl*>(d->FindWindow(1001));
    GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(static_cast<GtkWidget*>(report->GetHandle()));
    *content = gtk_adjustment_get_upper(h);
    *shown = gtk_adjustment_get_page_size(h);
    return *shown > 0 && *content > 0;
}

class InformationDialogTest : public zentra::test::SettingsFolderTest {
protected:
    static int StoredIndex() {
        return app::GetProfileInt("ModelView", "PixelFormatIndex", 12345);
    }

    // Runs dialog 102 in a child with the debug mode and the scripts given; the child records the
    // modal result as "result N" and the stored index as "stored N".
    ChildResult RunDialog(int debugMode, bool infoOnly, std::vector<std::vector<Step>> scripts) {
        return test::RunInChild([&] {
            return test::WithToolkit([&] {
                CZentraChekerUtility::SetDebugMode(debugMode);
                test::DialogScript script(std::move(scripts));
                CZentraCheckerDlg dialog;
                dialog.SetInfoOnly(infoOnly ? 1 : 0);
                const int result = dialog.DoModal();
                Record("result " + std::to_string(result));
                Record("stored " + std::to_string(StoredIndex()));
                Record("memory " + std::to_string(CZentraChekerUtility::GetPixelFormatIndex()));
                return 0;
            });
        });
    }

};

using test::All;
using test::Has;

TEST_F(InformationDialogTest, ControlsTextsAndPlacesInBothForms) {
    for (bool infoOnly : {false, true}) {
        SCOPED_TRACE(infoOnly ? "information-only form" : "full form");
        const ChildResult r = RunDialog(0, infoOnly, {{
            test::WaitMapped(),
            test::Pause(3),
            test::Screenshot(infoOnly ? "information-dialog-info-only.png" : "information-dialog.png"),
            // The places are the dialog's at its least size, which the user can resize it to.
            ResizeClientTo([](wxDialog* d) { return d->GetMinClientSize(); }),
            test::Do([](wxDialog* d) {
                RecordControls(d);
                RecordTextFit(d);
            }),
            test::Do([](wxDialog* d) { d->EndModal(7); }),
        }});
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "caption Zentra 動作チェックツール - インフォメーション")) << All(r);
        for (const ExpectedControl& c : kControls) {
            const bool shown = infoOnly ? c.shownInfoOnly : c.shownFull;
            EXPECT_TRUE(Has(r, "control " + std::to_string(c.id) + " shown=" + (shown ? "1" : "0") +
                                   " text=" + c.text))
                << "control " << c.id << "\n" << All(r);
        }
        EXPECT_TRUE(Misplaced(r.records).empty()) << ::testing::PrintToString(Misplaced(r.records));
        for (const ExpectedBox& b : kBoxes) {
            bool found = false;
            for (const std::string& line : r.records) {
                found = found || line.rfind(std::string(b.kind) + " '" + b.text + "'", 0) == 0;
            }
            EXPECT_TRUE(found) << b.kind << " '" << b.text << "'\n" << All(r);
        }
        EXPECT_TRUE(Has(r, infoOnly ? "default 3" : "default 1")) << All(r);
        EXPECT_TRUE(Has(r, "report multiline=1 editable=0 nowrap=1 hscroll=1 face=IPAGothic fixed=1"))
            << All(r);
        EXPECT_TRUE(Has(r, "icons 3")) << All(r);
        EXPECT_TRUE(Has(r, "checked 4243 0")) << All(r);
        EXPECT_TRUE(Has(r, "checked 1000 0")) << All(r);
        for (const std::string& line : r.records) {
            EXPECT_EQ(line.find("CLIPPED"), std::string::npos) << line;
        }
        EXPECT_TRUE(Has(r, "result 7")) << All(r);
    }
}

// The dialog opens wide enough for the report's widest line (the screen has room for it); resized
// larger, the report box takes the room gained and the controls beside and below it keep their
// distance to the right and bottom edges; smaller than its own size it does not go.
TEST_F(InformationDialogTest, ResizesAndTheReportTakesTheRoom) {
    auto grown = std::make_shared<std::map<int, wxRect>>();
    const auto placesOf = [](wxDialog* d) {
        std::map<int, wxRect> places;
        for (int id : {1001, 1, 2, 1005, 1006, 4243}) places[id] = d->FindWindow(id)->GetRect();
        return places;
    };
    const ChildResult r = RunDialog(0, false, {{
        test::WaitMapped(),
        // The text view lays the report out in its own time.
        [](wxDialog* d) {
            double content = 0, shown = 0;
            return ReportWidths(d, &content, &shown);
        },
        test::Do([](wxDialog* d) {
            double content = 0, shown = 0;
            ReportWidths(d, &content, &shown);
            Record(std::string("sideways scrolling ") + (content > shown ? "needed" : "none"));
            Record("report text " + std::to_string(static_cast<int>(content)) + " px wide, shown " +
                   std::to_string(static_cast<int>(shown)) + " px");
            Record(std::string("opened wider ") + (d->GetClientSize().x > d->GetMinClientSize().x ? "1" : "0"));
        }),
        ResizeClientTo([](wxDialog* d) { return d->GetMinClientSize(); }),
        test::Do([grown, placesOf](wxDialog* d) { *grown = placesOf(d); }),
        ResizeClientTo([](wxDialog* d) { return d->GetMinClientSize() + wxSize(150, 80); }),
        test::Do([grown, placesOf](wxDialog* d) {
            const std::map<int, wxRect> now = placesOf(d);
            for (const auto& [id, before] : *grown) {
                const wxRect after = now.at(id);
                Record("moved " + std::to_string(id) + " " + std::to_string(after.x - before.x) + "," +
                       std::to_string(after.y - before.y) + " grew " + std::to_string(after.width - before.width) +
                       "," + std::to_string(after.height - before.height));
            }
            d->SetClientSize(wxSize(200, 150));  // below its own size
        }),
        [](wxDialog* d) { return d->GetClientSize() == d->GetMinClientSize(); },
        test::Do([](wxDialog* d) {
            Record("least " + RectText(d->FindWindow(1001)->GetRect()) + " " +
                   RectText(DialogUnits(d, 10, 65, 305, 220)));
            d->EndModal(7);
        }),
    }});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_TRUE(Has(r, "sideways scrolling none")) << All(r);
    EXPECT_TRUE(Has(r, "opened wider 1")) << All(r);
    for (const char* line : {"moved 1001 0,0 grew 150,80", "moved 1 150,80 grew 0,0", "moved 2 150,80 grew 0,0",
                             "moved 1005 150,0 grew 0,0", "moved 1006 0,0 grew 0,0", "moved 4243 0,80 grew 0,0"}) {
        EXPECT_TRUE(Has(r, line)) << line << "\n" << All(r);
    }
    bool least = false;
    for (const std::string& line : r.records) {
        if (line.rfind("least ", 0) != 0) continue;
        least = true;
        std::istringstream in(line.substr(6));
        std::string a, b, c, e;
        in >> a >> b >> c >> e;
        EXPECT_EQ(a + b, c + e) << line;
    }
    EXPECT_TRUE(least) << All(r);
}

// The ways to close each form and the modal result each gives.
TEST_F(InformationDialogTest, EachWayOutGivesItsResult) {
    const struct {
        const char* name;
        bool infoOnly;
        Step action;
        int result;
    } cases[] = {
        {"描画テスト button", false, test::ClickControl(1), 1},
        {"quit button", false, test::ClickControl(2), 2},
        {"Esc", false, test::TypeKey("Escape"), 2},
        {"close box", false, test::CloseBox(), 2},
        {"Enter takes the default button", false, test::TypeKey("Return"), 1},
        {"OK of the information-only form", true, test::ClickControl(3), 1},
        {"Esc in the information-only form", true, test::TypeKey("Escape"), 2},
        {"close box of the information-only form", true, test::CloseBox(), 2},
        {"Enter in the information-only form", true, test::TypeKey("Return"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult r = RunDialog(0, c.infoOnly, {{test::WaitMapped(), test::Pause(2), c.action}});
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "result " + std::to_string(c.result))) << All(r);
        EXPECT_TRUE(Has(r, "stored 12345")) << All(r);  // nothing stored without the check box
    }
}

TEST_F(InformationDialogTest, HiddenDebugButtonDoesNothing) {
    const ChildResult r = RunDialog(0, false, {{
        test::WaitMapped(),
        test::Do([](wxDialog* d) {
            wxCommandEvent click(wxEVT_BUTTON, 4);
            click.SetEventObject(d->FindWindow(4));
            d->FindWindow(4)->ProcessWindowEvent(click);
        }),
        test::Pause(2),
        test::Do([](wxDialog* d) {
            Record(std::string("still open ") + (d->IsShown() ? "1" : "0"));
            Record(std::string("button 4 shown ") + (d->FindWindow(4)->IsShown() ? "1" : "0"));
        }),
        test::ClickControl(2),
    }});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "still open 1")) << All(r);
    EXPECT_TRUE(Has(r, "button 4 shown 0")) << All(r);
    EXPECT_TRUE(Has(r, "result 2")) << All(r);
}

// The generic-driver check box: its state at opening, what it stores at once, and what closing
// keeps.
TEST_F(InformationDialogTest, GenericDriverCheckBoxStoresTheChoiceAtOnce) {
    auto storedNow = [](const char* label) {
        return test::Do([label](wxDialog* d) {
            auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(4243));
            Record(std::string(label) + " stored " + std::to_string(StoredIndex()) + " box " +
                   (box->GetValue() ? "1" : "0"));
        });
    };
    const struct {
        const char* name;
        int debugMode;
        const char* file;
        bool infoOnly;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        std::vector<Step> listSteps = {};  // for the pixel-format list, when a Ctrl+click opens it
    } cases[] = {
        {"normal mode: tick stores -2, untick stores -1, Cancel keeps -1", 0, "", false,
         {test::WaitMapped(), storedNow("open"), test::ClickControl(4243), test::Pause(2),
          storedNow("ticked"), test::ClickControl(4243), test::Pause(2), storedNow("unticked"),
          test::ClickControl(2)},
         {"open stored 12345 box 0", "ticked stored -2 box 1", "unticked stored -1 box 0",
          "result 2", "stored -1", "memory -1"}},
        {"normal mode: Cancel after ticking keeps -2", 0, "", false,
         {test::WaitMapped(), test::ClickControl(4243), test::Pause(2), test::ClickControl(2)},
         {"result 2", "stored -2", "memory -2"}},
        {"normal mode: a stored -2 is not read back", 0, "[ModelView]\nPixelFormatIndex=-2\n", false,
         {test::WaitMapped(), storedNow("open"), test::ClickControl(1)},
         {"open stored -2 box 0", "result 1", "stored -2", "memory -1"}},
        {"debug mode: a stored -2 ticks the box", 1, "[ModelView]\nPixelFormatIndex=-2\n", false,
         {test::WaitMapped(), storedNow("open"), test::ClickControl(2)},
         {"open stored -2 box 1", "result 2", "stored -2", "memory -2"}},
        {"debug mode: untick and OK stores -1", 1, "[ModelView]\nPixelFormatIndex=-2\n", false,
         {test::WaitMapped(), test::ClickControl(4243), test::Pause(2), storedNow("unticked"),
          test::ClickControl(1)},
         {"unticked stored -1 box 0", "result 1", "stored -1", "memory -1"}},
        {"debug mode: a format number leaves the box unticked", 1, "[ModelView]\nPixelFormatIndex=5\n",
         false, {test::WaitMapped(), storedNow("open"), test::ClickControl(1)},
         {"open stored 5 box 0", "result 1", "stored 5", "memory 5"}},
        {"information-only form: OK never changes the stored index", 1,
         "[ModelView]\nPixelFormatIndex=-2\n", true,
         {test::WaitMapped(), test::ClickControl(3)},
         {"result 1", "stored -2", "memory -2"}},
        {"Ctrl+click leads to the pixel-format list; its Cancel stores nothing", 0, "", false,
         {test::WaitMapped(), test::ClickControl(4243, true), test::Pause(2), test::ReleaseCtrl(),
          storedNow("ctrl-clicked"), test::ClickControl(2)},
         {"list opened", "ctrl-clicked stored 12345 box 1", "result 2", "stored 12345", "memory -1"},
         {test::WaitMapped(), test::Do([](wxDialog*) { Record("list opened"); }), test::ClickControl(2)}},
        {"OK in the list stores its choice; a plain click and OK afterwards keep it", 0, "", false,
         {test::WaitMapped(), test::ClickControl(4243, true), test::Pause(2), test::ReleaseCtrl(),
          storedNow("chosen"), test::ClickControl(4243), test::Pause(2), storedNow("plain click"),
          test::ClickControl(1)},
         {"chosen stored 0 box 1", "plain click stored 0 box 0", "result 1", "stored 0", "memory 0"},
         {test::WaitMapped(), test::Pause(2), test::ClickControl(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((root_ + "/Norrik/ZentraChecker.conf").c_str());
        if (c.file[0] != '\0') Prepare(c.file);
        const ChildResult r = RunDialog(c.debugMode, c.infoOnly, {c.steps, c.listSteps});
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        for (const std::string& e : c.expected) {
            EXPECT_TRUE(Has(r, e)) << e << "\n" << All(r);
        }
    }
}

// A right-click on the report gives the text view's own menu (cut, copy, paste, delete, select
// all...), not the dialog's one-entry About menu; a right-click elsewhere gives the About menu.
TEST_F(InformationDialogTest, ReportKeepsItsOwnContextMenu) {
    auto rightClickOn = [](int id) {
        return test::Do([id](wxDialog* d) {
            int x, y;
            test::ScreenCentre(d->FindWindow(id), &x, &y);
            test::X().Click(x, y, 3);
        });
    };
    auto recordMenu = [](const char* where) {
        return test::Do([where](wxDialog*) {
            int tallest = 0;
            for (const test::TopLevel& t : test::X().MappedTopLevels()) {
                if (t.overrideRedirect && t.width > 20) tallest = std::max(tallest, t.height);
            }
            // One entry is a short menu; the text view's menu has six.
            Record(std::string("menu ") + where + (tallest > 100 ? " long" : tallest > 0 ? " short" : " none"));
            test::X().Key("Escape");
        });
    };
    const ChildResult r = RunDialog(0, false, {{
        test::WaitMapped(), test::Pause(2),
        rightClickOn(1001), test::Pause(4), recordMenu("report"), test::Pause(3),
        rightClickOn(1005), test::Pause(4), recordMenu("text"), test::Pause(3),
        test::ClickControl(2)}});
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "menu report long")) << All(r);
    EXPECT_TRUE(Has(r, "menu text short")) << All(r);
    EXPECT_TRUE(Has(r, "result 2")) << All(r);
}

// The About entry: Alt+A and the context menu both open the About dialog over the dialog.
TEST_F(InformationDialogTest, AboutEntryOpensTheAboutDialog) {
    auto recordAbout = test::Do([](wxDialog* d) {
        Record("about caption " + Utf8(d->GetTitle()));
        Record("place about-client " + RectText(wxRect(d->GetClientSize())) + " " +
               RectText(DialogUnits(d, 0, 0, 235, 55)));
        Record("about parent " + (d->GetParent() ? Utf8(d->GetParent()->GetLabel()) : std::string("none")));
        // The controls of dialog 100 and their places in dialog units; the icon keeps its
        // picture's own size at its place.
        const struct {
            std::string text;
            int x, y, w, h;
        } expected[] = {
            {check::kAboutVersionText, 40, 10, 136, 8},
            {check::kAboutNoticeText, 40, 25, 182, 8},
            {"OK", 178, 7, 50, 14},
        };
        for (wxWindow* child : d->GetChildren()) {
            if (dynamic_cast<wxStaticBitmap*>(child)) {
                const wxRect place = DialogUnits(d, 11, 17, 20, 20);
                Record("place about-icon " + RectText(child->GetRect()) + " " +
                       RectText(wxRect(place.GetPosition(), wxSize(32, 32))));
                continue;
            }
            if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxButton*>(child)) continue;
            const std::string text = Utf8(wxControl::RemoveMnemonics(child->GetLabel()));
            Record("about text " + text + " id=" + std::to_string(child->GetId()));
            for (const auto& e : expected) {
                if (e.text == text) {
                    Record("place about-" + std::to_string(e.x) + " " + RectText(child->GetRect()) +
                           " " + RectText(DialogUnits(d, e.x, e.y, e.w, e.h)));
                }
            }
        }
        if (wxWindow* def = dynamic_cast<wxWindow*>(d->GetDefaultItem())) {
            Record("about default " + std::to_string(def->GetId()));
        }
        Record("about icons " + std::to_string(d->GetIcons().GetIconCount()));
        RecordTextFit(d);
    });
    const ChildResult r = RunDialog(0, false, {
        // dialog 102: Alt+A, then the context menu's entry, then quit
        {test::WaitMapped(), test::Pause(2), test::TypeKey("a", true), test::Pause(2),
         test::Do([](wxDialog* d) {
             int x, y;
             test::ScreenCentre(d->FindWindow(1005), &x, &y);
             test::X().Click(x, y, 3);
         }),
         test::Pause(4), test::Do([](wxDialog*) {
             test::X().Key("Down");
             test::X().Key("Return");
         }),
         test::Pause(2), test::ClickControl(2)},
        // About, through Alt+A
        {test::WaitMapped(), test::Pause(2), test::Screenshot("about-dialog.png"), recordAbout,
         test::ClickControl(1)},
        // About, through the context menu
        {test::WaitMapped(), test::Do([](wxDialog*) { Record("about again"); }),
         test::TypeKey("Return")},
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "about caption Zentra 動作チェックツール")) << All(r);
    EXPECT_TRUE(Has(r, "about parent Zentra 動作チェックツール - インフォメーション")) << All(r);
    EXPECT_TRUE(Has(r, "about icons 3")) << All(r);
    EXPECT_TRUE(Misplaced(r.records).empty()) << ::testing::PrintToString(Misplaced(r.records));
    for (const char* place : {"place about-client ", "place about-icon ", "place about-40 ",
                              "place about-178 "}) {
        bool found = false;
        for (const std::string& line : r.records) found = found || line.rfind(place, 0) == 0;
        EXPECT_TRUE(found) << place << "\n" << All(r);
    }
    EXPECT_TRUE(Has(r, "about default 1")) << All(r);
    bool version = false, notice = false, ok = false;
    for (const std::string& line : r.records) {
        version = version || line.rfind("about text Zentra 動作チェックツール Version 1.23 id=", 0) == 0;
        notice = notice || line.rfind(std::string("about text ") + check::kAboutNoticeText + " id=", 0) == 0;
        ok = ok || line == "about text OK id=1";
        EXPECT_EQ(line.find("CLIPPED"), std::string::npos) << line;
    }
    EXPECT_TRUE(version && notice && ok) << All(r);
    EXPECT_TRUE(Has(r, "about again")) << All(r);
    EXPECT_TRUE(Has(r, "result 2")) << All(r);
}

}  // namespace

namespace {

// The sample picture the dialog hands to the toolkit, against the original scaled straight to the
// picture's physical size (its place times the desktop's scale): a record "picture <scale>
// <width>x<height> scale=<the bitmap's> diff=<mean difference of the channels>". (At 200 % the
// dialog is larger than the virtual screen, so the screen itself cannot show the whole picture.)
void RecordPictureAgainstOriginal(wxDialog* d) {
    wxStaticBitmap* control = nullptr;
    for (wxWindow* child : d->GetChildren()) {
        if (auto* b = dynamic_cast<wxStaticBitmap*>(child); b != nullptr && b->IsShown()) control = b;
    }
    if (control == nullptr) {
        Record("picture: not found");
        return;
    }
    const double scale = d->GetContentScaleFactor();
    const wxSize physical(wxRound(control->GetSize().x * scale), wxRound(control->GetSize().y * scale));
    const wxBitmap bitmap = control->GetBitmap();
    const wxImage shown = bitmap.ConvertToImage();
    if (shown.GetSize() != physical) {
        Record("picture " + std::to_string(shown.GetWidth()) + "x" + std::to_string(shown.GetHeight()) +
               " pixels, not " + std::to_string(physical.x) + "x" + std::to_string(physical.y));
        return;
    }
    const wxImage source = zentra::res::SampleScenePicture(scale).ConvertToImage();
    const wxImage original = source.Scale(physical.x, physical.y, wxIMAGE_QUALITY_HIGH);
    long total = 0;
    for (int y = 0; y < physical.y; ++y) {
        for (int x = 0; x < physical.x; ++x) {
            total += std::abs(shown.GetRed(x, y) - original.GetRed(x, y)) +
                     std::abs(shown.GetGreen(x, y) - original.GetGreen(x, y)) +
                     std::abs(shown.GetBlue(x, y) - original.GetBlue(x, y));
        }
    }
    const double mean = static_cast<double>(total) / (3.0 * physical.x * physical.y);
    std::ostringstream line;
    line << "picture " << scale << " " << physical.x << "x" << physical.y << " scale=" << bitmap.GetScaleFactor()
         << " diff=" << (mean == 0.0 ? "none" : std::to_string(mean)) << " source=" << source.GetWidth();
    Record(line.str());
}

}  // namespace

// On a desktop scaled to 200 % the sample picture is made from the picture drawn at twice the size,
// at the screen's own pixels, and shown at the desktop's scale, not made at its logical size and
// enlarged by the toolkit.
TEST_F(InformationDialogTest, SamplePictureHasThePhysicalPixelsOfAScaledDesktop) {
    std::map<std::string, int> widths;  // the picture's physical width at each scale
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("GDK_SCALE=") + scale);
        const ChildResult r = test::RunInChild([&] {
            setenv("GDK_SCALE", scale, 1);
            return test::WithToolkit([&] {
                test::DialogScript script({{test::WaitMapped(), test::Pause(3), test::Do(RecordPictureAgainstOriginal),
                                            test::Do([](wxDialog* d) { d->EndModal(7); })}});
                CZentraCheckerDlg dialog;
                dialog.DoModal();
                return 0;
            });
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        bool found = false;
        for (const std::string& line : r.records) {
            if (line.rfind("picture ", 0) != 0) continue;
            found = true;
            EXPECT_EQ(line.rfind(std::string("picture ") + scale + " ", 0), 0u) << line;
            EXPECT_NE(line.find(std::string(" scale=") + scale + " diff=none"), std::string::npos) << line;
            widths[scale] = std::atoi(line.c_str() + line.find(' ', 8) + 1);
            // Crisp: made from a picture with about as many pixels as shown, not blown up.
            const int source = std::atoi(line.c_str() + line.find(" source=") + 8);
            EXPECT_GE(source * 10, widths[scale] * 9) << line;
        }
        EXPECT_TRUE(found) << All(r);
    }
    EXPECT_GT(widths["1"], 100);
    EXPECT_EQ(widths["2"], 2 * widths["1"]);
}
