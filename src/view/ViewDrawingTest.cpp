// The view's animation timer, the ten-second drawing test and the view's commands that show a
// modal dialog (information, display settings, test result, About). Every such command stops the
// timer while its dialog is open and starts it again afterwards; each start resets the elapsed
// time, so a running test begins its ten seconds anew.
#include "view/C3DModelView.h"

#include "framework/ResourceIds.h"
#include "check/CAboutDlg.h"
#include "check/CZentraCheckerDlg.h"
#include "view/CDlgDispSet.h"
#include "view/CDlgResult.h"
#include "view/DrawingTestRules.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace view = zentra::view;

namespace {

// The window the view's dialogs belong to and the exit command goes to: the frame around it.
wxWindow* MainWindowOf(wxWindow* window) {
    return wxGetTopLevelParent(window);
}

void RequestFrame(C3DModelView& v) {
    if (wxWindow* surface = v.GetGLWindow()) {
        surface->Refresh(false);
    }
}

}  // namespace

int C3DModelView::SetAnimate(int on) {
    const int previous = m_bAnimate;
    m_bAnimate = on;
    return previous;
}

int C3DModelView::StartAnimationTimer() {
    m_nAngleBase = view::ReduceAngleBase(m_nAngleBase);
    if (m_bAnimate != 0 || m_bDrawTest != 0) {
        m_dwElapsed = 0;
        m_dwStartTime = m_env.clock();
        m_timer.Start(m_nTimerInterval);
    }
    if (m_bDrawTest == 0) {
        SetStatusText(wxString());
    }
    return 1;
}

int C3DModelView::StopAnimationTimer() {
    m_nAngleBase = m_nAngle;
    m_timer.Stop();
    return 1;
}

void C3DModelView::SetAngleForElapsed(std::uint32_t elapsedMs) {
    m_nAngle = view::AnimationAngle(m_nAngleBase, elapsedMs, m_nTimerInterval);
}

void C3DModelView::OnTimer(wxTimerEvent& event) {
    if (!TimerTick(event.GetId()) || m_bAnimate == 0) {
        event.Skip();
    }
}

bool C3DModelView::TimerTick(int id) {
    if (id != view::kTimerAnimate) {
        return false;
    }
    m_dwElapsed = m_env.clock() - m_dwStartTime;
    if (m_bDrawTest != 0) {
        if (m_dwElapsed >= view::kDrawTestLengthMs) {
            // Runs the result dialog with the timer stopped; what follows uses the time keeping
            // as the dialog's answer left it.
            FinishDrawingTest(1);
        } else if (view::ElapsedSecondsChanged(m_dwElapsed, m_dwElapsedShown)) {
            SetStatusText(wxString::FromUTF8(view::ElapsedSecondsText(m_dwElapsed)));
            m_dwElapsedShown = m_dwElapsed;
        }
    }
    if (m_bAnimate != 0) {
        SetAngleForElapsed(m_dwElapsed);
        SetRebuildLists(1);
        RequestFrame(*this);
    }
    return true;
}

int C3DModelView::FinishDrawingTest(int reset) {
    StopAnimationTimer();
    if (m_nFrameTime <= 0) {
        // No frame was ever drawn: nothing to report, and the timer stays stopped.
        return 0;
    }
    CDlgResult dialog(view::DrawingTestResultText(m_nFrameTime), 0, MainWindowOf(this));
    if (reset != 0) {
        dialog.SetDontShowAgain(0);
    }
    const int result = dialog.DoModal();
    if (result == zentra::res::kResultOk) {
        // "アプリケーション終了": the main window is asked to exit; the timer stays stopped.
        wxWindow* main = MainWindowOf(this);
        wxEvtHandler* target = main != nullptr ? main->GetEventHandler() : wxTheApp;
        wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, view::kCmdAppExit));
    } else if (result == zentra::res::kResultCancel) {
        // "描画テスト", Esc or the close box: a new test, or with the box ticked none ever again.
        if (dialog.GetDontShowAgain() != 0) {
            m_bDrawTest = 0;
        }
        StartAnimationTimer();
    }
    return result;
}

void C3DModelView::OnAnimate(wxCommandEvent&) {
    m_bAnimate = m_bAnimate == 0 ? 1 : 0;
    StopAnimationTimer();
    StartAnimationTimer();
    SetRebuildLists(1);
    RequestFrame(*this);
}

void C3DModelView::OnUpdateAnimate(wxUpdateUIEvent& event) {
    event.Check(m_bAnimate != 0);
}

void C3DModelView::OnInformation(wxCommandEvent&) {
    StopAnimationTimer();
    {
        // The dialog builds its report with a context of its own and leaves none current; the
        // next frame makes the view's context current again.
        CZentraCheckerDlg dialog;
        dialog.SetInfoOnly(1);
        dialog.SetOwner(MainWindowOf(this));
        dialog.DoModal();
        if (dialog.GetDontShowAgain() != 0) {
            m_bDrawTest = 0;
        }
    }
    StartAnimationTimer();
}

void C3DModelView::OnDisplaySettings(wxCommandEvent&) {
    StopAnimationTimer();
    int interval = m_nTimerInterval;
    {
        CDlgDispSet dialog(&interval, MainWindowOf(this));
        if (dialog.DoModal() == zentra::res::kResultOk) {
            m_nTimerInterval = interval;
        }
    }
    StartAnimationTimer();
}

void C3DModelView::OnDrawTestResult(wxCommandEvent&) {
    StopAnimationTimer();
    if (m_nFrameTime <= 0) {
        return;
    }
    int result = 0;
    {
        CDlgResult dialog(view::DrawingTestResultText(m_nFrameTime), MainWindowOf(this));
        result = dialog.DoModal();
    }
    if (result == zentra::res::kResultCancel) {
        StartAnimationTimer();
    }
}

void C3DModelView::OnAppAbout(wxCommandEvent&) {
    StopAnimationTimer();
    zentra::check::RunAboutDialog(MainWindowOf(this));
    StartAnimationTimer();
}
