// The pixel-format list (dialog 4008) on the virtual display: its controls and columns, the rows of
// the display's real formats, the red row of the format the rule picks and its scroll position,
// what each way of closing stores, the report built after a choice, and a choice between two GL
// drivers. Each case runs the toolkit in a child process of its own.
// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include "app/GuiDriver.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/SettingsStore.h"
#include "pixelformat/CDlgSelectPixelFormat.h"
#include "pixelformat/PixelFormatList.h"
#include "support/GlTestContext.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "check/CheckReport.h"
#include "pixelformat/PixelFormatRule.h"
#include "platform/GlxPixelFormats.h"

#include <GL/glx.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <tuple>

// The list's GTK scrolled window (the toolkit's shared library; no headers needed).
extern "C" {
GtkWidget* gtk_scrolled_window_get_vscrollbar(GtkWidget* scrolledWindow);
int gtk_scrolled_window_get_overlay_scrolling(GtkWidget* scrolledWindow);
int gtk_widget_get_mapped(GtkWidget* widget);
int gtk_widget_get_allocated_width(GtkWidget* widget);
}

namespace {

using namespace zentra;
using zentra::test::All;
using zentra::test::ChildResult;
using zentra::test::Has;
using zentra::test::Record;
using zentra::test::Step;

std::string Utf8(const wxString& s) {
    return s.utf8_string();
}

std::string RectText(const wxRect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return out.str();
}

// The display's formats as the platform layer numbers them, read in the child beside the dialog.
struct LiveFormats {
    std::vector<PixelFormatDescriptor> descriptors;
    std::vector<int> listed;  // numbers of the RGBA window/OpenGL formats, ascending
    std::vector<std::string> renderers;  // unused unless filled by a case

    void Read(const platform::GlxPixelFormats& formats) {
        descriptors = formats.Descriptors();
        listed.clear();
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            const PixelFormatDescriptor& d = descriptors[i];
            if (d.iPixelType == PFD_TYPE_RGBA && (d.dwFlags & PFD_DRAW_TO_WINDOW) && (d.dwFlags & PFD_SUPPORT_OPENGL)) {
                listed.push_back(static_cast<int>(i) + 1);
            }
        }
    }
    int Count() const { return static_cast<int>(descriptors.size()); }
    // The format the tool's rule picks for a stored index.
    int Chosen(int storedIndex) const {
        check::PixelFormatRequest request;
        request.storedIndex = storedIndex;
        return check::ChoosePixelFormat(descriptors, request).number;
    }
    // `wanted` when it is listed, else the first listed format other than the automatic choice.
    int ListedOr(int wanted) const {
        if (std::find(listed.begin(), listed.end(), wanted) != listed.end()) return wanted;
        for (int n : listed) {
            if (n != Chosen(-1)) return n;
        }
        return 0;
    }
    const PixelFormatDescriptor& Describe(int number) const { return descriptors[static_cast<std::size_t>(number - 1)]; }
};

using Pick = std::function<int(const LiveFormats&)>;

CDlgSelectPixelFormat* AsList(wxDialog* d) {
    return dynamic_cast<CDlgSelectPixelFormat*>(d);
}

long RowOf(wxListCtrl* list, int number) {
    for (long i = 0; i < list->GetItemCount(); ++i) {
        if (static_cast<int>(list->GetItemData(i)) == number) return i;
    }
    return -1;
}

// Where rows show on screen: the client area of the list's row window (below the column
// headings, without the scroll bars), in screen coordinates.
wxRect RowArea(wxListCtrl* list) {
    // The toolkit's list is drawn by wx itself: a heading window and, below it, the taller row
    // window.
    wxWindow* rows = list;
    for (wxWindow* child : list->GetChildren()) {
        if (rows == list || child->GetSize().y > rows->GetSize().y) rows = child;
    }
    return wxRect(rows->ClientToScreen(wxPoint(0, 0)), rows->GetClientSize());
}

// A row's rectangle in screen coordinates.
wxRect RowOnScreen(wxListCtrl* list, long row) {
    wxRect r;
    list->GetItemRect(row, r);
    return wxRect(list->ClientToScreen(r.GetPosition()), r.GetSize());
}

// Clicks the row of format `pick(live)` with real input (Ctrl held when asked).
Step ClickRow(std::shared_ptr<LiveFormats> live, Pick pick, bool ctrl = false) {
    return [live, pick, ctrl](wxDialog* d) {
        wxListCtrl* list = AsList(d)->GetFormatList();
        const long row = RowOf(list, pick(*live));
        if (row < 0) {
            Record("click: no row for format " + std::to_string(pick(*live)));
            return true;
        }
        list->EnsureVisible(row);
        list->Update();
        const wxRect r = RowOnScreen(list, row);
        const wxPoint p(r.x + 40, r.y + r.height / 2);
        if (ctrl) test::X().HoldCtrl(true);
        test::X().Click(p.x, p.y);
        if (ctrl) test::X().HoldCtrl(false);
        return true;
    };
}

// Records the state of the whole dialog: controls, columns, rows, red rows, scroll position and
// the pixels of the red row.
// The contrast of a row's text as it shows on screen, read in its first cell (the format number):
// the cell's background (the colour most of its pixels have) against the pixel that differs most
// from it (the cores of the glyphs' strokes). The grid lines at the cell's edges are left out.
double TextContrast(const wxImage& picture, const wxRect& row, const wxRect& area, int firstColumnWidth) {
    const wxRect cells = wxRect(row.x + 3, row.y + 3, firstColumnWidth - 6, row.height - 6).Intersect(area);
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = cells.y; y < cells.GetBottom(); ++y) {
        for (int x = cells.x; x < cells.GetRight(); ++x) {
            ++counts[{picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)}];
        }
    }
    if (counts.empty()) return 0;
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto rgb = [](const std::tuple<int, int, int>& c) {
        return pixelformat::Rgb{std::get<0>(c), std::get<1>(c), std::get<2>(c)};
    };
    const pixelformat::Rgb background = rgb(most->first);
    double best = 1;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, pixelformat::ContrastRatio(rgb(colour), background));
    }
    return best;
}

void RecordList(wxDialog* d, const LiveFormats& live, int storedIndex) {
    CDlgSelectPixelFormat* dialog = AsList(d);
    Record("caption " + Utf8(d->GetTitle()));
    const struct {
        int id;
        int x, y, w, h;
    } places[] = {{4245, 7, 7, 302, 143}, {4246, 61, 157, 135, 12}, {1, 203, 155, 50, 14}, {2, 257, 155, 50, 14},
                  {4247, 15, 157, 41, 10}};
    auto units = [d](int x, int y, int w, int h) {
        const wxPoint a = d->ConvertDialogToPixels(wxPoint(x, y));
        const wxPoint b = d->ConvertDialogToPixels(wxPoint(x + w, y + h));
        return wxRect(a, wxSize(b.x - a.x, b.y - a.y));
    };
    Record("client " + RectText(wxRect(d->GetClientSize())) + " expected " + RectText(units(0, 0, 315, 175)));
    for (const auto& p : places) {
        wxWindow* w = d->FindWindow(p.id);
        if (w == nullptr) {
            Record("control " + std::to_string(p.id) + " missing");
            continue;
        }
        wxRect expected = units(p.x, p.y, p.w, p.h);
        if (dynamic_cast<wxCheckBox*>(w)) {
            // A check box may be larger than its place, to the toolkit's least size, about the
            // place's middle line.
            expected.width = std::max(expected.width, w->GetBestSize().x);
            const int grow = std::max(0, w->GetBestSize().y - expected.height);
            expected.y -= grow / 2;
            expected.height += grow;
        }
        Record("place " + std::to_string(p.id) + " " + RectText(w->GetRect()) + " expected " + RectText(expected));
        std::string text = Utf8(w->GetLabel());
        if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
            text = Utf8(edit->GetValue());
            Record(std::string("edit editable=") + (edit->IsEditable() ? "1" : "0") +
                   " multiline=" + (edit->IsMultiLine() ? "1" : "0"));
        }
        if (!dynamic_cast<wxListCtrl*>(w)) Record("text " + std::to_string(p.id) + " " + text);
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) Record(std::string("checked ") + (box->GetValue() ? "1" : "0"));
    }
    if (auto* def = dynamic_cast<wxWindow*>(d->GetDefaultItem())) Record("default " + std::to_string(def->GetId()));

    wxListCtrl* list = dialog->GetFormatList();
    Record(std::string("list report=") + (list->InReportView() ? "1" : "0") +
           " rules=" + (list->HasFlag(wxLC_HRULES) && list->HasFlag(wxLC_VRULES) ? "1" : "0") +
           " single=" + (list->HasFlag(wxLC_SINGLE_SEL) ? "1" : "0") + " enabled=" + (list->IsEnabled() ? "1" : "0") + " greyed=" +
           (list->GetTextColour() != wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT) ? "1" : "0"));
    // The other rows' text colour on the list's background (their thin antialiased strokes do not
    // reach the full colour on screen, the red row's check reads it there).
    const auto rgb = [](const wxColour& c) { return pixelformat::Rgb{c.Red(), c.Green(), c.Blue()}; };
    Record(std::string("list text contrast ") +
           (pixelformat::ContrastRatio(rgb(list->GetTextColour()), rgb(list->GetBackgroundColour())) >=
                    pixelformat::kReadableContrast
                ? "ok"
                : "LOW"));
    // The scroll bar is on screen whether or not the pointer is over the list.
    auto* scrolled = static_cast<GtkWidget*>(list->GetHandle());
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    Record(std::string("scroll bar overlay=") + (gtk_scrolled_window_get_overlay_scrolling(scrolled) ? "1" : "0") +
           " shown=" + (bar != nullptr && gtk_widget_get_mapped(bar) && gtk_widget_get_allocated_width(bar) > 0 ? "1" : "0"));
    // Columns: heading, alignment, width, and whether the heading and every text of the column fit
    // in it (with a few pixels to spare on each side).
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        list->GetColumn(c, column);
        int widest = dc.GetTextExtent(column.GetText()).x;
        for (long i = 0; i < list->GetItemCount(); ++i) {
            widest = std::max(widest, dc.GetTextExtent(list->GetItemText(i, c)).x);
        }
        Record("column " + std::to_string(c) + " " + Utf8(column.GetText()) + " " +
               (column.GetAlign() == wxLIST_FORMAT_RIGHT ? "right" : "left"));
        Record("column " + std::to_string(c) + " width " + std::to_string(column.GetWidth()) + " fits " +
               (widest + 8 <= column.GetWidth() ? "1" : "0"));
    }

    // Rows against the display's own formats.
    const int rows = list->GetItemCount();
    Record("rows " + std::to_string(rows) + " listed " + std::to_string(live.listed.size()) + " counted " +
           std::to_string(dialog->GetItemCount()));
    int mismatches = 0;
    std::string reds;
    for (long i = 0; i < rows; ++i) {
        const int number = static_cast<int>(list->GetItemData(i));
        const bool expectedNumber = static_cast<std::size_t>(i) < live.listed.size() && live.listed[i] == number;
        bool textsMatch = expectedNumber;
        if (expectedNumber) {
            const auto texts = pixelformat::FormatRowTexts(number, live.Describe(number));
            for (int c = 0; c < 6; ++c) {
                textsMatch = textsMatch && Utf8(list->GetItemText(i, c)) == texts[static_cast<std::size_t>(c)];
            }
        }
        if (!textsMatch && mismatches++ < 5) {
            Record("row mismatch " + std::to_string(i) + " data " + std::to_string(number) + " " +
                   Utf8(list->GetItemText(i, 0)) + "|" + Utf8(list->GetItemText(i, 5)));
        }
        if (list->GetItemBackgroundColour(i) == wxColour(255, 0, 0)) reds += " " + std::to_string(number);
    }
    Record("row mismatches " + std::to_string(mismatches));
    Record("red rows" + reds);
    Record("current " + std::to_string(dialog->GetCurrentFormat()) + " expected " +
           std::to_string(live.Chosen(storedIndex)));
    Record("renderer " + Utf8(dynamic_cast<wxTextCtrl*>(d->FindWindow(4246))->GetValue()));

    // The red row lies wholly in the visible rows, and is painted red.
    const long red = RowOf(list, dialog->GetCurrentFormat());
    if (red >= 0) {
        const wxRect r = RowOnScreen(list, red);
        const wxRect area = RowArea(list);
        // Wholly inside vertically; the row may be wider than the list (it scrolls sideways).
        const bool inside = r.y >= area.y && r.GetBottom() <= area.GetBottom();
        Record(std::string("red row visible ") + (inside ? "1" : "0") + " row " + std::to_string(red) + " top " +
               std::to_string(list->GetTopItem()) + " per page " + std::to_string(list->GetCountPerPage()) + " rect " + RectText(r) + " area " +
               RectText(area));
        // Column 1's right end holds no text: pure background there.
        const int x = area.x + list->GetColumnWidth(0) + list->GetColumnWidth(1) - 6;
        test::TopLevel screen;
        screen.width = wxGetDisplaySize().x;
        screen.height = wxGetDisplaySize().y;
        wxImage picture;
        if (inside && test::X().Capture(screen, &picture)) {
            auto pixel = [&](int px, int py) {
                return std::to_string(picture.GetRed(px, py)) + "," + std::to_string(picture.GetGreen(px, py)) + "," +
                       std::to_string(picture.GetBlue(px, py));
            };
            Record("red row pixel " + pixel(x, r.y + r.height / 2));
            Record("red row text contrast " + (TextContrast(picture, r, area, list->GetColumnWidth(0)) >= pixelformat::kReadableContrast ? std::string("ok")
                                                                                                           : "LOW " + std::to_string(TextContrast(picture, r, area, list->GetColumnWidth(0)))));
            // A neighbouring row is not red.
            const long other = red > list->GetTopItem() ? red - 1 : red + 1;
            const wxRect o = RowOnScreen(list, other);
            if (other < rows && o.y >= area.y && o.GetBottom() <= area.GetBottom()) {
                Record("other row pixel " + pixel(x, o.y + o.height / 2));
            }
        }
    }
}

class SelectPixelFormatDialogTest : public zentra::test::SettingsFolderTest {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
        zentra::test::SettingsFolderTest::SetUp();
    }
    void ClearStore() { std::remove((root_ + "/Norrik/ZentraChecker.conf").c_str()); }

    static int StoredIndex() { return app::GetProfileInt("ModelView", "PixelFormatIndex", 12345); }

    struct Run {
        int debugMode = 0;
        Pick indexBefore;  // stored with SetPixelFormatIndex before the first dialog opens
        CDlgSelectPixelFormat::FormatSource source;  // null: the dialog's own
        std::function<void(const LiveFormats&)> after;  // runs after the last dialog
        int dialogs = 1;
    };

    // Runs the dialog `run.dialogs` times in a child; each script gets the display's formats
    // (filled in the child). Records "result N", "stored N", "memory N" after each dialog.
    ChildResult RunList(const Run& run, std::shared_ptr<LiveFormats> live, std::vector<std::vector<Step>> scripts) {
        return test::RunInChild([&] {
            // Mesa keeps its driver loaded while this connection lives (see GlTestContext).
            test::GlTestContext::KeepGlDriverLoaded();
            return test::WithToolkit([&] {
                CZentraChekerUtility::SetDebugMode(run.debugMode);
                {
                    std::unique_ptr<platform::GlxPixelFormats> formats =
                        run.source ? run.source() : platform::GlxPixelFormats::Open(nullptr);
                    if (!formats) {
                        Record("no formats");
                        return 1;
                    }
                    live->Read(*formats);
                }
                if (run.indexBefore) {
                    const int index = run.indexBefore(*live);
                    CZentraChekerUtility::SetPixelFormatIndex(index);
                    Record("index before " + std::to_string(index));
                }
                test::DialogScript script(std::move(scripts));
                for (int i = 0; i < run.dialogs; ++i) {
                    CDlgSelectPixelFormat dialog(nullptr, CZentraChekerUtility::GetPixelFormatIndex(), run.source);
                    const int result = dialog.DoModal();
                    Record("result " + std::to_string(result));
                    Record("stored " + std::to_string(StoredIndex()));
                    Record("memory " + std::to_string(CZentraChekerUtility::GetPixelFormatIndex()));
                    Record(std::string("context left current ") + (glXGetCurrentContext() ? "1" : "0"));
                }
                if (run.after) run.after(*live);
                return 0;
            });
        }, 90);
    }

};

// Value of a record "<prefix><value>".
std::string After(const ChildResult& r, const std::string& prefix) {
    for (const std::string& line : r.records) {
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    return "<none>";
}

// The opening state for several stored choices, one test each.
struct OpeningCase {
    const char* id;
    const char* name;
    int debugMode;
    Pick index;  // stored before opening
    const char* screenshot;
};
const OpeningCase kOpeningCases[] = {
    {"Automatic", "automatic", 0, [](const LiveFormats&) { return PFI_AUTOMATIC; }, "pixelformat-dialog.png"},
    {"LastFormatDebugMode", "last listed format chosen (debug mode)", 1,
     [](const LiveFormats& l) { return l.listed.back(); }, nullptr},
    {"MiddleFormat", "a middle format chosen", 0, [](const LiveFormats& l) { return l.listed[l.listed.size() / 2]; },
     nullptr},
    {"MissingFormat", "a format the display does not have", 1, [](const LiveFormats& l) { return l.Count() + 5; },
     nullptr},
    {"PreferGeneric", "generic driver preferred", 0, [](const LiveFormats&) { return PFI_PREFER_GENERIC; }, nullptr},
};

// Test listings name a case by its description.
void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

class OpeningState : public SelectPixelFormatDialogTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningState, RulesFormatInRedScrolledIntoView) {
    const OpeningCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ClearStore();
    auto live = std::make_shared<LiveFormats>();
    std::vector<Step> steps = {test::WaitMapped(), test::Pause(3)};
    if (c.screenshot) steps.push_back(test::Screenshot(c.screenshot));
    const Pick index = c.index;
    steps.push_back(test::Do([live, index](wxDialog* d) { RecordList(d, *live, index(*live)); }));
    steps.push_back(test::ClickControl(2));
    Run run;
    run.debugMode = c.debugMode;
    run.indexBefore = c.index;
    const ChildResult r = RunList(run, live, {steps});
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_EQ(r.exitStatus, 0) << All(r);

    EXPECT_TRUE(Has(r, "caption OpenGLフォーマット")) << All(r);
    for (const std::string& line : r.records) {
        if (line.rfind("place ", 0) == 0 || line.rfind("client ", 0) == 0) {
            // "<what> <x,y wxh> expected <x,y wxh>"
            const std::size_t cut = line.find(" expected ");
            const std::string head = line.substr(0, cut);
            EXPECT_EQ(head.substr(head.rfind(' ', head.rfind(' ') - 1) + 1), line.substr(cut + 10)) << line;
        }
    }
    for (const char* line : {"text 1 OK", "text 2 キャンセル", "text 4247 自動判断", "checked 1", "default 1",
                             "edit editable=0 multiline=0", "list report=1 rules=1 single=0 enabled=0 greyed=1",
                             "scroll bar overlay=0 shown=1", "red row text contrast ok", "list text contrast ok",
                             "column 0 ID right", "column 1 汎用 left", "column 2 RGBA left",
                             "column 3 ZS left", "column 4 バッファ left", "column 5 特性 left",
                             "row mismatches 0"}) {
        EXPECT_TRUE(Has(r, line)) << line << "\n" << All(r);
    }
    // The given widths, widened only where the texts need it (three-digit numbers).
    const int leastWidths[] = {30, 50, 90, 70, 50, 250};
    for (int c = 0; c < 6; ++c) {
        const std::string width = After(r, "column " + std::to_string(c) + " width ");
        EXPECT_GE(std::atoi(width.c_str()), leastWidths[c]) << width;
        EXPECT_NE(width.find(" fits 1"), std::string::npos) << "column " << c << " " << width;
    }
    // Every listed format has its row, and the dialog counted them.
    const std::string rows = After(r, "rows ");
    std::istringstream rowWords(rows);
    std::string n1, w1, n2, w2, n3;
    rowWords >> n1 >> w1 >> n2 >> w2 >> n3;
    EXPECT_EQ(n1, n2) << rows;
    EXPECT_EQ(n1, n3) << rows;
    EXPECT_GT(std::atoi(n1.c_str()), 0) << rows;

    // The rule's format: in the dialog, in red (that row only), named in the edit, visible.
    const std::string current = After(r, "current ");
    const std::string number = current.substr(0, current.find(' '));
    EXPECT_EQ(current, number + " expected " + number) << All(r);
    EXPECT_GT(std::atoi(number.c_str()), 0) << All(r);
    EXPECT_TRUE(Has(r, "red rows " + number)) << All(r);
    const std::string renderer = After(r, "renderer ");
    EXPECT_EQ(renderer.rfind("llvmpipe", 0), 0u) << renderer;
    EXPECT_EQ(renderer.substr(renderer.size() - number.size() - 2), "  " + number) << renderer;
    EXPECT_EQ(After(r, "red row visible ").substr(0, 1), "1") << All(r);
    EXPECT_EQ(After(r, "red row pixel "), "255,0,0") << All(r);
    const std::string other = After(r, "other row pixel ");
    EXPECT_NE(other, "255,0,0") << All(r);
    EXPECT_NE(other, "<none>") << All(r);

    // Cancel stores nothing, and no GL context is left current.
    EXPECT_TRUE(Has(r, "result 2")) << All(r);
    EXPECT_TRUE(Has(r, "context left current 0")) << All(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningState, ::testing::ValuesIn(kOpeningCases),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.id); });

// Without the display's formats (no GLX) the dialog still opens, with neither columns nor rows and
// the box unticked; OK then stores nothing.
TEST_F(SelectPixelFormatDialogTest, WithoutFormatsOpensEmptyAndOkStoresNothing) {
    auto live = std::make_shared<LiveFormats>();
    Run run;
    bool first = true;
    // The first call reads the formats for the test itself; the dialog's own call gets none.
    run.source = [first]() mutable -> std::unique_ptr<platform::GlxPixelFormats> {
        if (!first) return nullptr;
        first = false;
        return platform::GlxPixelFormats::Open(nullptr);
    };
    const ChildResult r = RunList(run, live, {{
        test::WaitMapped(),
        test::Do([](wxDialog* d) {
            CDlgSelectPixelFormat* dialog = AsList(d);
            wxListCtrl* list = dialog->GetFormatList();
            Record("columns " + std::to_string(list->GetColumnCount()) + " rows " +
                   std::to_string(list->GetItemCount()));
            Record("checked " + std::string(dynamic_cast<wxCheckBox*>(d->FindWindow(4247))->GetValue() ? "1" : "0"));
            Record("renderer '" + dialog->GetRendererText() + "' current " +
                   std::to_string(dialog->GetCurrentFormat()));
        }),
        test::ClickControl(1),
    }});
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "columns 0 rows 0")) << All(r);
    EXPECT_TRUE(Has(r, "checked 0")) << All(r);
    EXPECT_TRUE(Has(r, "renderer '' current -1")) << All(r);
    EXPECT_TRUE(Has(r, "result 1")) << All(r);
    EXPECT_TRUE(Has(r, "stored 12345")) << All(r);
    EXPECT_TRUE(Has(r, "memory -1")) << All(r);
}

// Each way out of the dialog and what it stores, one test each. The steps click real rows, so the
// table is built for the display's formats (read in the child before the dialog opens).
struct WayOutCase {
    const char* id;
    const char* name;
    std::vector<Step> steps;
    int result;
    Pick stored;  // null: nothing stored
};

std::vector<WayOutCase> WayOutCases(const std::shared_ptr<LiveFormats>& live) {
    const Pick seven = [](const LiveFormats& l) { return l.ListedOr(7); };
    const Pick upper = [](const LiveFormats& l) { return l.listed[2]; };
    const Pick lower = [](const LiveFormats& l) { return l.listed[5]; };
    const Step untick = test::ClickControl(4247);
    return {
        {"OkAtOnce", "OK at once: automatic", {test::ClickControl(1)}, 1, [](const LiveFormats&) { return 0; }},
        {"EnterAtOnce", "Enter at once: automatic", {test::TypeKey("Return")}, 1, [](const LiveFormats&) { return 0; }},
        {"SelectAndOk", "untick, select a format (7 when listed), OK", {untick, test::Pause(1), ClickRow(live, seven), test::Pause(1), test::ClickControl(1)},
         1, seven},
        {"SeveralRowsFirstCounts", "several rows: the first in the list counts",
         {untick, test::Pause(1), ClickRow(live, lower), test::Pause(1), ClickRow(live, upper, true), test::Pause(1),
          test::Do([](wxDialog* d) {
              Record("selected " + std::to_string(AsList(d)->GetFormatList()->GetSelectedItemCount()));
          }),
          test::ClickControl(1)},
         1, upper},
        {"NothingSelectedOk", "untick, nothing selected, OK: nothing stored", {untick, test::Pause(1), test::ClickControl(1)}, 1, nullptr},
        {"TickAgainOk", "select, tick again, OK: automatic",
         {untick, test::Pause(1), ClickRow(live, seven), test::Pause(1), test::ClickControl(4247), test::Pause(1),
          test::ClickControl(1)},
         1, [](const LiveFormats&) { return 0; }},
        {"SelectAndCancel", "untick, select, Cancel", {untick, test::Pause(1), ClickRow(live, seven), test::Pause(1), test::ClickControl(2)}, 2,
         nullptr},
        {"Escape", "Esc", {untick, test::Pause(1), ClickRow(live, seven), test::TypeKey("Escape")}, 2, nullptr},
        {"CloseBox", "close box", {test::CloseBox()}, 2, nullptr},
    };
}

class WayOut : public SelectPixelFormatDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(WayOut, StoresWhatItShould) {
    auto live = std::make_shared<LiveFormats>();
    const std::vector<WayOutCase> cases = WayOutCases(live);
    const WayOutCase& c = cases[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ClearStore();
    std::vector<Step> steps = {test::WaitMapped(), test::Pause(2)};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    Run run;
    const Pick stored = c.stored;
    run.after = [stored](const LiveFormats& l) {
        Record("expected stored " + (stored ? std::to_string(stored(l)) : std::string("12345")));
        Record("expected memory " + (stored ? std::to_string(stored(l)) : std::string("-1")));
    };
    const ChildResult r = RunList(run, live, {steps});
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "result " + std::to_string(c.result))) << All(r);
    EXPECT_EQ(After(r, "stored "), After(r, "expected stored ")) << All(r);
    EXPECT_EQ(After(r, "memory "), After(r, "expected memory ")) << All(r);
    EXPECT_EQ(After(r, "click: "), "<none>") << All(r);
    if (std::string(c.name).rfind("several", 0) == 0) {
        EXPECT_TRUE(Has(r, "selected 2")) << All(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WayOut,
                         ::testing::Range(0, static_cast<int>(WayOutCases(nullptr).size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(WayOutCases(nullptr)[static_cast<std::size_t>(info.param)].id);
                         });

// After a choice in the list the report's probe uses that format: its index line shows it of the
// display's count, and its characteristics line describes it. In normal mode the in-memory choice
// counts, in debug mode the stored one.
TEST_F(SelectPixelFormatDialogTest, ReportDescribesTheChosenFormat) {
    // A listed format that the automatic choice would not give, with other depth or alpha bits.
    const Pick distinct = [](const LiveFormats& l) {
        const PixelFormatDescriptor& automatic = l.Describe(l.Chosen(-1));
        for (auto it = l.listed.rbegin(); it != l.listed.rend(); ++it) {
            const PixelFormatDescriptor& d = l.Describe(*it);
            if (d.cDepthBits != automatic.cDepthBits && d.cAlphaBits != automatic.cAlphaBits) return *it;
        }
        return l.listed.back();
    };
    for (int debugMode : {0, 1}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "normal mode");
        ClearStore();
        auto live = std::make_shared<LiveFormats>();
        Run run;
        run.debugMode = debugMode;
        run.after = [distinct](const LiveFormats& l) {
            const int n = distinct(l);
            const PixelFormatDescriptor& d = l.Describe(n);
            char expected[160];
            std::snprintf(expected, sizeof expected, "特性:            | %sRGBA %d/%d/%d/%d, Z深度 %d, %s",
                          (d.dwFlags & PFD_GENERIC_FORMAT) ? "汎用  " : "", d.cRedBits, d.cGreenBits, d.cBlueBits,
                          d.cAlphaBits, d.cDepthBits,
                          (d.dwFlags & PFD_DOUBLEBUFFER) ? "DOUBLE_BUFFER" : "SINGLE_BUFFER");
            Record("expected index インデックス :   | " + std::to_string(n) + " of " + std::to_string(l.Count()));
            Record(std::string("expected traits ") + expected);
            std::string report;
            Record("report built " + std::to_string(check::BuildCheckReport(CZentraChekerUtility::GetPixelFormatIndex(), report)));
            std::istringstream lines(report);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.rfind("インデックス", 0) == 0) Record("index " + line);
                if (line.rfind("特性:", 0) == 0) Record("traits " + line);
            }
        };
        const ChildResult r = RunList(run, live, {{test::WaitMapped(), test::Pause(2), test::ClickControl(4247),
                                                   test::Pause(1), ClickRow(live, distinct), test::Pause(1),
                                                   test::ClickControl(1)}});
        ASSERT_FALSE(r.timedOut) << All(r);
        ASSERT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "result 1")) << All(r);
        EXPECT_TRUE(Has(r, "report built 1")) << All(r);
        EXPECT_EQ(After(r, "index "), After(r, "expected index ")) << All(r);
        const std::string traits = After(r, "traits ");
        const std::string expected = After(r, "expected traits ");
        EXPECT_EQ(traits.substr(0, expected.size()), expected) << All(r);
    }
}

// Two GL drivers on one display: the display's own (llvmpipe) and, listed after it, a software
// rasterizer of a second connection (softpipe). Choosing a format of the second changes the
// renderer the list names and the row in red.
TEST_F(SelectPixelFormatDialogTest, ChoosingAFormatOfTheSecondDriverChangesTheRenderer) {
    auto live = std::make_shared<LiveFormats>();
    auto mainConnection = std::make_shared<Display*>(nullptr);
    Run run;
    run.dialogs = 2;
    run.source = [mainConnection]() -> std::unique_ptr<platform::GlxPixelFormats> {
        if (*mainConnection == nullptr) {
            // The display's "own" driver: Mesa picks it at this connection's first GLX request.
            const char* old = std::getenv("GALLIUM_DRIVER");
            const std::string saved = old ? old : "";
            setenv("GALLIUM_DRIVER", "llvmpipe", 1);
            *mainConnection = XOpenDisplay(nullptr);
            if (*mainConnection != nullptr) glXQueryExtensionsString(*mainConnection, DefaultScreen(*mainConnection));
            if (old) setenv("GALLIUM_DRIVER", saved.c_str(), 1); else unsetenv("GALLIUM_DRIVER");
        }
        if (*mainConnection == nullptr) return nullptr;
        // The second driver: softpipe's connection, kept since the toolkit started.
        return platform::GlxPixelFormats::Attach(*mainConnection, DefaultScreen(*mainConnection),
                                                 platform::SoftwareFormats::kAlways, platform::GlxDriver::kSoftpipe);
    };
    // The first listed format of the second connection, read in the child from a fresh list.
    const Pick second = [run](const LiveFormats&) {
        auto formats = run.source();
        for (int n = 1; formats && n <= formats->Count(); ++n) {
            const platform::GlxFormat& f = *formats->Format(n);
            if (f.fromSoftwareConnection && pixelformat::IsListedFormat(f.descriptor) &&
                (f.descriptor.dwFlags & PFD_DOUBLEBUFFER)) {
                return n;
            }
        }
        return 0;
    };
    auto recordState = [](const char* label) {
        return test::Do([label](wxDialog* d) {
            CDlgSelectPixelFormat* dialog = AsList(d);
            std::string reds;
            wxListCtrl* list = dialog->GetFormatList();
            for (long i = 0; i < list->GetItemCount(); ++i) {
                if (list->GetItemBackgroundColour(i) == wxColour(255, 0, 0)) {
                    reds += " " + std::to_string(list->GetItemData(i));
                }
            }
            Record(std::string(label) + " renderer " + dialog->GetRendererText());
            Record(std::string(label) + " current " + std::to_string(dialog->GetCurrentFormat()) + " red" + reds);
        });
    };
    run.after = [second](const LiveFormats& l) {
        Record("second driver format " + std::to_string(second(l)));
        Record("first listed " + std::to_string(l.listed.front()));
    };
    const ChildResult r = RunList(run, live, {
        {test::WaitMapped(), recordState("first"), test::ClickControl(4247), test::Pause(1), ClickRow(live, second),
         test::Pause(1), test::ClickControl(1)},
        {test::WaitMapped(), recordState("second"), test::ClickControl(2)},
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    ASSERT_EQ(r.exitStatus, 0) << All(r);
    const std::string k = After(r, "second driver format ");
    ASSERT_GT(std::atoi(k.c_str()), 0) << All(r);
    EXPECT_EQ(After(r, "first renderer ").rfind("llvmpipe", 0), 0u) << All(r);
    const std::string firstCurrent = After(r, "first current ");
    EXPECT_LT(std::atoi(firstCurrent.c_str()), std::atoi(k.c_str())) << All(r);
    EXPECT_EQ(After(r, "stored "), k) << All(r);
    const std::string renderer = After(r, "second renderer ");
    EXPECT_EQ(renderer.rfind("softpipe", 0), 0u) << All(r);
    EXPECT_EQ(renderer.substr(renderer.size() - k.size() - 2), "  " + k) << All(r);
    EXPECT_EQ(After(r, "second current "), k + " red " + k) << All(r);
}

}  // namespace
