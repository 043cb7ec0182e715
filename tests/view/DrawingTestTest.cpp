// The animation timer and the drawing test of a real view in a frame on the virtual display, with
// a clock the test sets: the seconds texts, the angle, the end of the test and the result dialog
// with each answer, and the view's commands that pause the timer for their dialogs. Each case
// runs in a child process of its own; the dialogs are answered through their own event handling.
#include "app/GuiDriver.h"
#include "view/C3DModelView.h"
#include "view/CDlgDispSet.h"
#include "view/CDlgResult.h"
#include "render/CModel.h"
#include "view/ViewSnapshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <cstdlib>

#include <GL/glx.h>

namespace {

using namespace zentra;
using test::All;
using test::Has;
using test::Record;
using test::Step;

// The view of these cases; a case that needs the result of a drawn first frame sets its time.
class HostView : public C3DModelView {
public:
    using C3DModelView::C3DModelView;
    using C3DModelView::SetFrameTime;
};

// What the body works with: the view in a hidden frame, and the clock it reads.
struct Host {
    std::uint32_t now = 5000;
    HostView* view = nullptr;
    wxFrame* frame = nullptr;

    // Moves the clock to `elapsed` ms after the last timer start and runs one tick.
    void TickAt(std::uint32_t elapsed) {
        now = view->StartTime() + elapsed;
        view->TimerTick(view::kTimerAnimate);
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(event);
    }
    void State(const std::string& label) {
        Record(label + ": timer=" + (view->AnimationTimerRunning() ? "1" : "0") +
               " animate=" + (view->AnimationEnabled() ? "1" : "0") + " test=" +
               (view->DrawingTestEnabled() ? "1" : "0") + " elapsed=" + std::to_string(view->ElapsedMs()));
    }
};

// Runs `body` with a fresh view; records "status <text>" for every status text and "exit posted"
// when the frame receives the exit command.
test::ChildResult RunWithView(std::vector<std::vector<Step>> scripts, const std::function<void(Host&)>& body) {
    return test::RunInChild([&] {
        return test::WithToolkit([&] {
            test::DialogScript script(scripts);
            Host host;
            host.frame = new wxFrame(nullptr, wxID_ANY, "drawing test host");
            host.frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { Record("exit posted"); }, view::kCmdAppExit);
            view::ViewEnvironment environment;
            environment.clock = [&host] { return host.now; };
            environment.pixelFormatIndex = [] { return -1; };
            environment.drawBufferSetting = [] { return -1; };
            host.view = new HostView(environment);
            if (!host.view->Create(host.frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150))) return 3;
            host.view->SetStatusTextHandler([](const wxString& text) { Record("status " + text.utf8_string()); });
            body(host);
            wxTheApp->Yield(true);  // posted commands arrive
            host.view->SetStatusTextHandler(nullptr);
            host.frame->Destroy();
            wxTheApp->Yield(true);
            return 0;
        });
    });
}

std::vector<std::string> Statuses(const test::ChildResult& r) {
    std::vector<std::string> out;
    for (const std::string& line : r.records) {
        if (line.rfind("status ", 0) == 0) out.push_back(line.substr(7));
    }
    return out;
}

std::string Seconds(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "経過秒数=%2dsec/10sec", n);
    return text;
}

// Records the dialog: "<id> <title>|<text of 1001>|buttons <1 shown>/<2 label>|box <shown>/<ticked>".
Step Describe() {
    return test::Do([](wxDialog* d) {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(d)) {
            Record("message box " + box->GetMessage().utf8_string());
            return;
        }
        auto* text = dynamic_cast<wxStaticText*>(d->FindWindow(view::IDC_RESULT_TEXT));
        auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(view::IDC_RESULT_DONT_SHOW_AGAIN));
        wxWindow* one = d->FindWindow(1);
        wxWindow* two = d->FindWindow(2);
        Record("dialog " + std::to_string(d->GetId()) + " " + d->GetTitle().utf8_string() + "|" +
               (text ? text->GetLabel().utf8_string() : "-") + "|buttons " + (one && one->IsShown() ? "1" : "0") + "/" +
               (two ? two->GetLabel().utf8_string() : "-") + "|box " + (box && box->IsShown() ? "1" : "0") + "/" +
               (box && box->GetValue() ? "1" : "0"));
    });
}
Step Tick(int id) {
    return test::Do([id](wxDialog* d) {
        if (auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(id))) box->SetValue(true);
    });
}
// Presses a button through the dialog's own handling (no pointer involved).
Step Press(int id) {
    return test::Do([id](wxDialog* d) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(d->FindWindow(id));
        d->GetEventHandler()->ProcessEvent(event);
    });
}
Step Close() {
    return test::Do([](wxDialog* d) { d->Close(); });
}

class DrawingTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under scripts/with-xvfb.sh)";
    }
};

// First run: the first text (with 2) after one second, one per second up to 10; at 10 s without a
// drawn frame the test ends with no dialog and the timer stays stopped.
TEST_F(DrawingTestTest, FirstRunCountsSecondsAndEndsSilentlyWithoutAFrame) {
    const test::ChildResult r = RunWithView({{Describe(), Press(2)}}, [](Host& h) {
        h.State("start");
        for (std::uint32_t t = 50; t <= 10000; t += 50) h.TickAt(t);
        h.State("end");
        h.Command(view::kCmdDrawTestResult);  // nothing to show either
        h.State("after result command");
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    std::vector<std::string> expected;
    for (int s = 2; s <= 10; ++s) expected.push_back(Seconds(s));
    EXPECT_EQ(Statuses(r), expected) << All(r);
    EXPECT_TRUE(Has(r, "start: timer=1 animate=1 test=1 elapsed=0")) << All(r);
    EXPECT_TRUE(Has(r, "end: timer=0 animate=1 test=1 elapsed=10000")) << All(r);
    EXPECT_TRUE(Has(r, "after result command: timer=0 animate=1 test=1 elapsed=10000")) << All(r);
    EXPECT_EQ(All(r).find("dialog "), std::string::npos) << All(r);
}

// Restarts reset the count: after a longer run the first tick already shows " 1".
TEST_F(DrawingTestTest, RestartsCountFromOne) {
    const struct {
        const char* name;
        std::function<void(Host&)> restart;
        int animateAfter;
    } cases[] = {
        {"stop and start", [](Host& h) { h.view->StopAnimationTimer(); h.view->StartAnimationTimer(); }, 1},
        {"animation toggled", [](Host& h) { h.Command(view::kCmdAnimate); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildResult r = RunWithView({}, [&](Host& h) {
            for (std::uint32_t t = 100; t <= 5500; t += 100) h.TickAt(t);
            Record("restart");
            c.restart(h);
            h.TickAt(50);
            h.TickAt(999);
            h.TickAt(1000);
            h.State("after");
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        const std::vector<std::string> expected{Seconds(2), Seconds(3), Seconds(4), Seconds(5), Seconds(6),
                                                Seconds(1), Seconds(2)};
        EXPECT_EQ(Statuses(r), expected) << All(r);
        EXPECT_TRUE(Has(r, "after: timer=1 animate=" + std::to_string(c.animateAfter) + " test=1 elapsed=1000"))
            << All(r);
    }
}

// The angle comes from the elapsed time at the period set; the base loses whole turns at each start.
TEST_F(DrawingTestTest, AngleFromElapsedTimeAndBaseReduction) {
    const test::ChildResult r = RunWithView({}, [](Host& h) {
        for (int period : {50, 10, 500}) {
            h.view->SetTimerInterval(period);
            h.view->SetAngle(0);
            h.view->StopAnimationTimer();
            h.view->StartAnimationTimer();
            h.view->SetRebuildLists(0);
            h.TickAt(1000);
            Record("period " + std::to_string(period) + " angle " + std::to_string(h.view->Angle()) + " rebuild " +
                   (h.view->RebuildListsPending() ? "1" : "0"));
        }
        h.view->SetTimerInterval(50);
        h.view->SetAngle(725);
        h.view->StopAnimationTimer();
        h.view->StartAnimationTimer();
        Record("base " + std::to_string(h.view->AngleBase()));
        h.TickAt(100);
        Record("angle " + std::to_string(h.view->Angle()));
        // Animation off: the angle stays and no rebuild is asked for.
        h.view->SetAnimate(0);
        h.view->SetRebuildLists(0);
        h.TickAt(2000);
        Record("off angle " + std::to_string(h.view->Angle()) + " rebuild " +
               (h.view->RebuildListsPending() ? "1" : "0"));
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    for (const char* line : {"period 50 angle 40 rebuild 1", "period 10 angle 200 rebuild 1",
                             "period 500 angle 4 rebuild 1", "base 5", "angle 9", "off angle 9 rebuild 0"}) {
        EXPECT_TRUE(Has(r, line)) << line << "\n" << All(r);
    }
}

// The result dialog at the end of the test, and what each way of leaving it does.
TEST_F(DrawingTestTest, ResultDialogAndEachAnswer) {
    const std::string text =
        "テスト結果 = [ 0.016 ]spf\n             [    63 ]fps\n\n"
        "お使いの環境では、1フレームを0.016秒で描画できます。\n1秒間に63フレームを描画できます。";
    const std::string described = "dialog 131 Zentra 動作チェックツール - 描画テスト結果|" + text +
                                  "|buttons 1/描画テスト|box 1/0";
    const struct {
        const char* name;
        bool animate;
        std::vector<Step> answer;
        bool exitPosted;
        const char* after;
        bool cleared;  // the status text was cleared
    } cases[] = {
        {"quit", true, {Press(1)}, true, "after: timer=0 animate=1 test=1", false},
        {"test again", true, {Press(2)}, false, "after: timer=1 animate=1 test=1 elapsed=0", false},
        {"test again, box ticked", true, {Tick(1000), Press(2)}, false, "after: timer=1 animate=1 test=0 elapsed=0",
         true},
        {"close box, box ticked", true, {Tick(1000), Close()}, false, "after: timer=1 animate=1 test=0 elapsed=0",
         true},
        {"box ticked, then quit", true, {Tick(1000), Press(1)}, true, "after: timer=0 animate=1 test=1", false},
        {"animation off: test again", false, {Press(2)}, false, "after: timer=1 animate=0 test=1 elapsed=0", false},
        {"animation off, box ticked: no timer", false, {Tick(1000), Press(2)}, false,
         "after: timer=0 animate=0 test=0 elapsed=10000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps{test::WaitMapped(), Describe()};
        steps.insert(steps.end(), c.answer.begin(), c.answer.end());
        const test::ChildResult r = RunWithView({steps}, [&](Host& h) {
            h.view->SetFrameTime(16);
            if (!c.animate) {
                h.view->SetAnimate(0);
                h.view->StopAnimationTimer();
                h.view->StartAnimationTimer();
            }
            const unsigned angle = h.view->Angle();
            for (std::uint32_t t = 500; t <= 9500; t += 500) h.TickAt(t);
            h.TickAt(10000);
            h.State("after");
            if (!c.animate) Record(h.view->Angle() == angle ? "angle kept" : "angle moved");
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, described)) << All(r);
        EXPECT_EQ(Has(r, "exit posted"), c.exitPosted) << All(r);
        bool found = false;
        for (const std::string& line : r.records) found = found || line.rfind(c.after, 0) == 0;
        EXPECT_TRUE(found) << c.after << "\n" << All(r);
        const std::vector<std::string> statuses = Statuses(r);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back() == "", c.cleared) << All(r);
        EXPECT_EQ(statuses.front(), Seconds(2));  // counted with the animation on or off
        if (!c.animate) {
            EXPECT_TRUE(Has(r, "angle kept")) << All(r);
        }
        EXPECT_EQ(All(r).find("script:"), std::string::npos) << All(r);
    }
}

// The commands that show a dialog stop the timer while it is open and start it afterwards.
TEST_F(DrawingTestTest, CommandsPauseTheTimerForTheirDialogs) {
    const auto setSlider = [](int value) {
        return test::Do([value](wxDialog* d) {
            auto* slider = dynamic_cast<wxSlider*>(d->FindWindow(view::IDC_SPEED_SLIDER));
            Record("slider " + std::to_string(slider->GetValue()) + " in " + std::to_string(slider->GetMin()) + ".." +
                   std::to_string(slider->GetMax()));
            slider->SetValue(value);
        });
    };
    Host* hp = nullptr;
    Host** hpp = &hp;
    const auto open = [hpp](const std::string& label) { return test::Do([=](wxDialog* d) {
        Record(label + " " + d->GetTitle().utf8_string() + " timer=" + ((*hpp)->view->AnimationTimerRunning() ? "1" : "0"));
    }); };
    const test::ChildResult r = RunWithView(
        {
            {test::WaitMapped(), open("settings"), setSlider(10), Press(1)},      // display settings, OK
            {test::WaitMapped(), setSlider(400), Press(2)},                        // display settings, Cancel
            {test::WaitMapped(), open("about"), Press(1)},                          // About
            {test::WaitMapped(), open("result"), Describe(), Press(2)},             // result, OK
            {test::WaitMapped(), Close()},                                          // result, close box
        },
        [hpp](Host& h) {
            *hpp = &h;
            h.view->SetFrameTime(3);
            h.Command(view::kCmdDisplaySettings);
            h.State("after settings OK");
            Record("interval " + std::to_string(h.view->TimerInterval()));
            h.Command(view::kCmdDisplaySettings);
            Record("interval " + std::to_string(h.view->TimerInterval()));
            h.TickAt(1000);
            Record("angle at 10 ms " + std::to_string(h.view->Angle() - h.view->AngleBase()));
            h.Command(view::kCmdAppAbout);
            h.State("after about");
            h.Command(view::kCmdDrawTestResult);
            h.State("after result OK");
            h.Command(view::kCmdDrawTestResult);
            h.State("after result closed");
            wxUpdateUIEvent update(view::kCmdAnimate);
            h.view->GetEventHandler()->ProcessEvent(update);
            Record(std::string("check mark ") + (update.GetChecked() ? "1" : "0"));
            h.Command(view::kCmdAnimate);
            wxUpdateUIEvent update2(view::kCmdAnimate);
            h.view->GetEventHandler()->ProcessEvent(update2);
            Record(std::string("check mark ") + (update2.GetChecked() ? "1" : "0"));
        });
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    for (const std::string& line :
         {std::string("settings 表示設定 timer=0"), std::string("slider 50 in 10..500"),
          std::string("after settings OK: timer=1 animate=1 test=1 elapsed=0"), std::string("interval 10"),
          std::string("slider 10 in 10..500"), std::string("angle at 10 ms 200"),
          std::string("about Zentra 動作チェックツール timer=0"), std::string("after about: timer=1 animate=1 test=1 elapsed=0"),
          std::string("result Zentra 動作チェックツール - 描画テスト結果 timer=0"),
          std::string("after result OK: timer=1 animate=1 test=1 elapsed=0"),
          std::string("after result closed: timer=1 animate=1 test=1 elapsed=0"), std::string("check mark 1"),
          std::string("check mark 0")}) {
        EXPECT_TRUE(Has(r, line)) << line << "\n" << All(r);
    }
    EXPECT_TRUE(Has(r, "dialog 136 Zentra 動作チェックツール - 描画テスト結果|テスト結果 = [ 0.003 ]spf\n"
                       "             [   333 ]fps\n\nお使いの環境では、1フレームを0.003秒で描画できます。\n"
                       "1秒間に333フレームを描画できます。|buttons 0/OK|box 0/0"))
        << All(r);
    EXPECT_EQ(std::count(r.records.begin(), r.records.end(), "interval 10"), 2) << All(r);  // Cancel kept it
    EXPECT_EQ(All(r).find("script:"), std::string::npos) << All(r);
}

// Leaving test-scene mode stops animation and test for good; coming back does not restart them.
TEST_F(DrawingTestTest, LeavingTestSceneModeStopsEverything) {
    const test::ChildResult r = RunWithView({}, [](Host& h) {
        h.TickAt(1500);
        h.view->SetTestSceneMode(0);
        h.State("model mode");
        h.view->SetTestSceneMode(1);
        h.view->StopAnimationTimer();
        h.view->StartAnimationTimer();
        h.State("test scene again");
    });
    ASSERT_FALSE(r.timedOut) << All(r);
    EXPECT_EQ(r.exitStatus, 0) << All(r);
    EXPECT_TRUE(Has(r, "model mode: timer=0 animate=0 test=0 elapsed=1500")) << All(r);
    EXPECT_TRUE(Has(r, "test scene again: timer=0 animate=0 test=0 elapsed=1500")) << All(r);
    const std::vector<std::string> expected{Seconds(2), "", ""};
    EXPECT_EQ(Statuses(r), expected) << All(r);
}

// The information command: the information-only dialog builds its report with a probe context of
// its own (in the probe's process); the test goes on (or ends for good with the box ticked), and
// the next frame has the view's context current and draws the scene as before.
TEST_F(DrawingTestTest, InformationDialogAndTheNextFrame) {
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "box ticked" : "box unticked");
        std::vector<Step> steps{test::WaitMapped(), test::Do([](wxDialog* d) {
                                    Record("info " + d->GetTitle().utf8_string() + " ok=" +
                                           (d->FindWindow(3) && d->FindWindow(3)->IsShown() ? "1" : "0") +
                                           " owner=" + (dynamic_cast<wxFrame*>(d->GetParent()) ? "frame" : "none"));
                                })};
        if (tick) steps.push_back(Tick(1000));
        steps.push_back(Press(3));
        const test::ChildResult r = RunWithView({steps}, [](Host& h) {
            h.view->StopAnimationTimer();  // a still picture
            static CModel model;           // the test scene is framed for a document's view
            h.view->SetDocumentModel(&model);
            h.frame->SetClientSize(200, 150);
            h.view->OnInitialUpdate();
            h.frame->Show();
            if (!view::WaitUntilViewable(*h.view)) Record("not viewable");
            view::DrawFrameNow(*h.view);
            view::DrawFrameNow(*h.view);
            const wxImage before = view::ReadWindowPicture(*h.view);
            h.view->StartAnimationTimer();
            h.TickAt(2500);
            h.Command(view::kCmdInformation);
            h.State("after information");
            const auto same = [](const wxImage& a, const wxImage& b) {
                return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
                       std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
            };
            // The timer stopped with the cubes back at 0 (the base too).
            h.view->SetAngle(0);
            h.view->StopAnimationTimer();
            // A different picture first (no faces), so that a frame that draws nothing shows.
            h.Command(view::kCmdShowFace);
            h.view->SetRebuildLists(1);
            view::DrawFrameNow(*h.view);
            Record(std::string("without faces ") + (same(before, view::ReadWindowPicture(*h.view)) ? "same" : "different"));
            h.Command(view::kCmdShowFace);
            // Whatever the dialog left current: here none at all, as an in-process probe leaves it.
            if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, None, nullptr);
            h.view->SetRebuildLists(1);
            view::DrawFrameNow(*h.view);
            Record(std::string("current after frame ") +
                   (h.view->OurContextIsCurrent() ? "view" : "other"));
            const wxImage after = view::ReadWindowPicture(*h.view);
            Record(std::string("picture ") + (same(before, after) ? "same" : "different"));
            h.view->SetDocumentModel(nullptr);
        });
        ASSERT_FALSE(r.timedOut) << All(r);
        EXPECT_EQ(r.exitStatus, 0) << All(r);
        EXPECT_TRUE(Has(r, "info Zentra 動作チェックツール - インフォメーション ok=1 owner=frame")) << All(r);
        EXPECT_TRUE(Has(r, std::string("after information: timer=1 animate=1 test=") + (tick ? "0" : "1") +
                               " elapsed=0"))
            << All(r);
        EXPECT_TRUE(Has(r, "current after frame view")) << All(r);
        EXPECT_TRUE(Has(r, "without faces different")) << All(r);
        EXPECT_TRUE(Has(r, "picture same")) << All(r);
        // The count restarted with the dialog; with the box ticked the text was cleared.
        EXPECT_EQ(Statuses(r).back(), tick ? std::string() : Seconds(3)) << All(r);
        EXPECT_EQ(All(r).find("script:"), std::string::npos) << All(r);
    }
}

}  // namespace
