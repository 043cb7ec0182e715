#pragma once

#include "framework/ModalDialog.h"

#include <wx/icon.h>
#include <wx/iconbndl.h>

#include <string>
#include <vector>

class wxContextMenuEvent;
class wxSizeEvent;

// The information dialog (dialog 102), the tool's home screen: the check report, how to read it,
// a picture of a correct drawing test, the generic-driver check box (Ctrl+click opens the
// pixel-format list) and the way on: "描画テスト" (1) or "アプリケーション終了" (2). In its
// information-only form only "OK" (3) closes it.
class CZentraCheckerDlg : public zentra::app::ModalDialog {
public:
    CZentraCheckerDlg();

    void SetInfoOnly(int infoOnly) { m_bInfoOnly = infoOnly; }
    // The window that owns the dialog (it is shown over it and centred on it); none by default,
    // as at start-up, where it is the first window.
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    int GetDontShowAgain() const { return m_bDontShowAgain; }

    // Rebuilds m_strReport from scratch: 1 when the report was built, 0 when it could not be.
    int BuildCheckReport();

    // Read access for the program's own checks of the dialog's state.
    const std::string& GetReport() const { return m_strReport; }
    int GetDriverMode() const { return m_nDriverMode; }
    int GetPreferGenericDriver() const { return m_bPreferGenericDriver; }

protected:
    bool CreateDialogWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnSysCommand(int id);
    void OnInfoOk(wxCommandEvent& event);
    void OnDebugModeButton(wxCommandEvent& event);
    void OnPreferGenericDriver(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnAboutMenu(wxCommandEvent& event);
    void SelectPixelFormat();

    // Resizing: each control keeps its place relative to the edges it is tied to; the report and
    // its group take the room gained. The dialog's own size is its least.
    enum Follows { kStays = 0, kRight = 1, kDown = 2, kWider = 4, kTaller = 8 };
    void Follow(wxWindow* control, int follows);
    void OnSize(wxSizeEvent& event);
    // Widens the dialog (within the screen) so that the report's widest line needs no sideways
    // scrolling.
    void FitReportWidth();
    struct FollowingControl {
        wxWindow* control;
        wxRect place;  // at the dialog's least size
        int follows;
    };
    std::vector<FollowingControl> m_following;
    wxSize m_leastClientSize;

    // Members, in the order the dialog has always had them.
    std::string m_strReport;  // UTF-8, lines separated by "\r\n"
    int m_bDontShowAgain = 0;
    int m_bPreferGenericDriver = 0;
    int m_nDriverMode = 0;  // 0 automatic, 1 prefer generic, 2 a format was chosen in the list
    int m_bDriverModeChanged = 0;
    int m_bShowDontShowAgain = 0;
    int m_bOwnProbeContext = 1;
    wxIconBundle m_hIcon;
    int m_bInfoOnly = 0;

    wxDECLARE_EVENT_TABLE();
    wxWindow* m_owner = nullptr;
};
