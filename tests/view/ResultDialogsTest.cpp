// The drawing test's dialogs on the virtual display, answered with real input: the result dialogs
// 131 and 136 (texts, buttons, check box, results) and the display settings 134 (trackbar).
#include "app/GuiDriver.h"
#include "view/CDlgDispSet.h"
#include "view/DrawingTestRules.h"
#include "view/CDlgResult.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <cstdlib>

namespace {

using namespace zentra;
using test::All;
using test::Has;
using test::Record;
using test::Step;

// Records every control whose text does not fit its place ("clipped <label>").
Step CheckNothingClipped() {
    // Runs against the open dialog and looks at its direct children only. It writes a record just
    // for a control that fails, so a test passes this check when the word "clipped" is absent from
    // the child's output.
    return test::Do([](wxDialog* d) {
        for (wxWindow* child : d->GetChildren()) {
            // Hidden controls take up no visible place: dialog 136 hides button 1 and the check
            // box, and their sizes must not count against it.
            if (!child->IsShown() || dynamic_cast<wxSlider*>(child) != nullptr) continue;
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetId() == view::IDC_RESULT_TEXT) {
                // several lines: the text's extent in the dialog's font
                wxCoord w = 0, h = 0;
                // A fresh device context does not necessarily carry the control's font, so the
                // font is set before measuring; otherwise the extent could belong to other glyph
                // sizes.
                wxClientDC dc(text);
                dc.SetFont(text->GetFont());
                dc.GetMultiLineTextExtent(text->GetLabel(), &w, &h);
                if (w > text->GetSize().x || h > text->GetSize().y) Record("clipped result text");
                continue;
            }
            if (auto* button = dynamic_cast<wxButton*>(child)) {
                // The toolkit asks a button for a default width; the label itself is what must fit.
                const wxSize text = button->GetTextExtent(button->GetLabelText());
                // The width needs 12 pixels beyond the label, the height none: a label 60 pixels
                // wide passes in a button of 72 and is recorded at 71.
                if (text.x + 12 > button->GetSize().x || text.y > button->GetSize().y) {
                    Record("clipped " + button->GetLabel().utf8_string());
                }
                continue;
            }
            // Other controls are compared by width only, with one pixel of tolerance: a best width
            // of 101 in a place of 100 passes, 102 is recorded.
            const wxSize best = child->GetBestSize();
            if (best.x > child->GetSize().x + 1) Record("clipped " + child->GetLabel().utf8_string());
        }
    });
}

// Fixed text, not a measurement. The same constant is given to the dialog and looked for in its
// record, so the padding spaces and the blank line must come back unchanged.
const char kText[] = "テスト結果 = [ 0.016 ]spf\n             [    63 ]fps\n\n"
                     "お使いの環境では、1フレームを0.016秒で描画できます。\n1秒間に63フレームを描画できます。";

class ResultDialogsTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running. Only the presence of the
    // variable is checked, not whether the display answers.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
    }
};

// Each row opens its dialog in a child run, and what happened there comes back as recorded text
// that the parent compares. For "131 box ticked, Esc" the closing record must read "result 2 box
// 1": Esc counts as button 2, yet the tick is kept.
TEST_F(ResultDialogsTest, EachWayOutOfTheResultDialogs) {
    const struct {
        const char* name;
        bool withChoice;  // dialog 131 (else 136)
        std::vector<Step> answer;
        // What DoModal returns: 1 for quitting the application, 2 for every other way out,
        // including Esc and the close box.
        int result;
        int dontShowAgain;
    } cases[] = {
        {"131 アプリケーション終了", true, {test::ClickControl(1)}, 1, 0},
        {"131 Enter takes アプリケーション終了", true, {test::TypeKey("Return")}, 1, 0},
        {"131 描画テスト", true, {test::ClickControl(2)}, 2, 0},
        {"131 box ticked, 描画テスト", true, {test::ClickControl(1000), test::Pause(2), test::ClickControl(2)}, 2, 1},
        {"131 box ticked, Esc", true, {test::ClickControl(1000), test::Pause(2), test::TypeKey("Escape")}, 2, 1},
        {"131 box ticked, close box", true, {test::ClickControl(1000), test::Pause(2), test::CloseBox()}, 2, 1},
        {"131 box ticked, quit", true, {test::ClickControl(1000), test::Pause(2), test::ClickControl(1)}, 1, 1},
        {"136 OK", false, {test::ClickControl(2)}, 2, 0},
        {"136 Enter", false, {test::TypeKey("Return")}, 2, 0},
        {"136 Esc", false, {test::TypeKey("Escape")}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog has to be on the screen before its controls are measured and read, and all
        // this must come before the answer, which closes it.
        std::vector<Step> steps{test::WaitMapped(), test::Pause(2), CheckNothingClipped(), test::Do([](wxDialog* d) {
                                    auto* one = d->FindWindow(1);
                                    auto* two = d->FindWindow(2);
                                    auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(1000));
                                    auto* text = d->FindWindow(1001);
                                    // One record holds title, text, button 1, button 2 and check
                                    // box, separated by "|", with "-" for a hidden control. Dialog
                                    // 136 thus ends in "-|OK|-".
                                    Record(d->GetTitle().utf8_string() + "|" + text->GetLabel().utf8_string() + "|" +
                                           (one->IsShown() ? one->GetLabel().utf8_string() : "-") + "|" +
                                           two->GetLabel().utf8_string() + "|" +
                                           (box->IsShown() ? box->GetLabel().utf8_string() : "-"));
                                })};
        // The row's name decides here: among the rows for dialog 131 only "131 box ticked, Esc"
        // matches, so renaming it would lose the picture. The picture is taken before the answer,
        // with the box not yet ticked.
        if (std::string(c.name).find("Esc") != std::string::npos && c.withChoice) {
            steps.push_back(test::Screenshot("drawing-test-result.png"));
        }
        steps.insert(steps.end(), c.answer.begin(), c.answer.end());
        const test::ChildResult r = test::RunInChild([&] {
            return test::WithToolkit([&] {
                // The script must exist before DoModal, which does not return until the dialog is
                // closed.
                test::DialogScript script({steps});
                CDlgResult dialog = c.withChoice ? CDlgResult(kText, 0, nullptr) : CDlgResult(kText, nullptr);
                const int result = dialog.DoModal();
                // The box state is read after the dialog has closed, while the dialog object still
                // exists.
                Record("result " + std::to_string(result) + " box " + std::to_string(dialog.GetDontShowAgain()));
                return 0;
            });
        });
        // A timeout ends the whole test, so the remaining rows are not tried.
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        const std::string caption = "Zentra 動作チェックツール - 描画テスト結果";
        EXPECT_TRUE(Has(r, caption + "|" + kText + "|" +
                               (c.withChoice ? "アプリケーション終了|描画テスト|次回からこのダイアログを表示しない"
                                             : "-|OK|-")))
            << All(r);
        EXPECT_TRUE(Has(r, "result " + std::to_string(c.result) + " box " + std::to_string(c.dontShowAgain))) << All(r);
        // An absence check would also pass on empty output; the records required above rule that
        // out.
        EXPECT_EQ(All(r).find("clipped"), std::string::npos) << All(r);
        EXPECT_EQ(All(r).find("script:"), std::string::npos) << All(r);
    }
}

// The value beside the slider's label, as the user reads it now.
Step RecordSpeedValue() {
    // The label is read when the step runs, not when the list is built, so the same step can serve
    // before and after the slider moves.
    return test::Do([](wxDialog* d) { Record("value " + d->FindWindow(view::IDC_SPEED_VALUE)->GetLabel().utf8_string()); });
}

// The dialog works on a period passed by address. Rows ending in 1 expect the slider's value in
// it, rows ending in 2 expect the starting value, however far the slider was moved.
TEST_F(ResultDialogsTest, DisplaySettingsTrackbar) {
    const struct {
        const char* name;
        int start;
        std::vector<Step> answer;
        int result;
        int stored;
        // The expected texts fit 2000 / period: 10 ms gives 200°, 500 ms gives 4° per second.
        const char* valueShown;  // beside the label once the slider has moved ("" when it does not)
    } cases[] = {
        {"OK keeps the period", 50, {test::ClickControl(1)}, 1, 50, ""},
        {"Home key, OK: fastest", 50, {test::ClickControl(1220), test::TypeKey("Home"), test::Pause(2), RecordSpeedValue(), test::ClickControl(1)}, 1, 10, "10 ms (200°/秒)"},
        {"End key, Cancel: nothing stored", 120, {test::ClickControl(1220), test::TypeKey("End"), test::Pause(2), RecordSpeedValue(), test::ClickControl(2)}, 2, 120, "500 ms (4°/秒)"},
        {"End key, Esc", 120, {test::ClickControl(1220), test::TypeKey("End"), test::Pause(2), test::TypeKey("Escape")}, 2, 120, ""},
        {"End key, Enter: slowest", 120, {test::ClickControl(1220), test::TypeKey("End"), test::Pause(2), test::TypeKey("Return")}, 1, 500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps{test::WaitMapped(), test::Pause(2), CheckNothingClipped(), RecordSpeedValue(), test::Do([](wxDialog* d) {
                                    auto* slider = dynamic_cast<wxSlider*>(d->FindWindow(1220));
                                    const wxRect s = slider->GetRect();
                                    const wxRect fast = d->FindWindow(1228)->GetRect();
                                    const wxRect slow = d->FindWindow(1229)->GetRect();
                                    Record(d->GetTitle().utf8_string() + " " + std::to_string(slider->GetMin()) + ".." +
                                           std::to_string(slider->GetMax()) + " ticks " +
                                           std::to_string(slider->GetTickFreq()) + " at " +
                                           std::to_string(slider->GetValue()));
                                    // GetRight is the last pixel inside a rectangle, so a label at
                                    // x 10 with width 30 ends at 39 and passes if the slider
                                    // starts at 39 or later.
                                    Record(std::string("fast left ") + (fast.GetRight() <= s.GetLeft() ? "1" : "0") +
                                           " slow right " + (slow.GetLeft() >= s.GetRight() ? "1" : "0") + " " +
                                           d->FindWindow(1228)->GetLabel().utf8_string() + "/" +
                                           d->FindWindow(1229)->GetLabel().utf8_string() + "/" +
                                           d->FindWindow(1227)->GetLabel().utf8_string() + "/" +
                                           d->FindWindow(2)->GetLabel().utf8_string());
                                })};
        // These three values together single out the first row, whose slider is never touched.
        if (c.start == 50 && c.result == 1 && c.stored == 50) steps.push_back(test::Screenshot("display-settings.png"));
        steps.insert(steps.end(), c.answer.begin(), c.answer.end());
        const test::ChildResult r = test::RunInChild([&] {
            return test::WithToolkit([&] {
                test::DialogScript script({steps});
                // This variable belongs to the child run, so its final value reaches the parent
                // only through the record below.
                int period = c.start;
                CDlgDispSet dialog(&period, nullptr);
                const int result = dialog.DoModal();
                Record("result " + std::to_string(result) + " period " + std::to_string(period));
                return 0;
            });
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_TRUE(Has(r, "表示設定 10..500 ticks 5 at " + std::to_string(c.start))) << All(r);
        EXPECT_TRUE(Has(r, "fast left 1 slow right 1 速い/遅い/回転速度：/ｷｬﾝｾﾙ")) << All(r);
        EXPECT_TRUE(Has(r, "result " + std::to_string(c.result) + " period " + std::to_string(c.stored))) << All(r);
        // The starting text is compared with the program's own formatter, while the literal texts
        // in the table check the wording independently of it.
        EXPECT_TRUE(Has(r, "value " + view::AnimationSpeedText(c.start))) << All(r);
        // Rows with an empty text take no second reading of the value, so there is nothing to
        // compare.
        if (*c.valueShown) {
            EXPECT_TRUE(Has(r, std::string("value ") + c.valueShown)) << All(r);
        }
        EXPECT_EQ(All(r).find("clipped"), std::string::npos) << All(r);
        EXPECT_EQ(All(r).find("script:"), std::string::npos) << All(r);
    }
}

}  // namespace
