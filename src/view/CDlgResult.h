#pragma once

#include "framework/ModalDialog.h"

#include <string>

class wxWindow;

namespace zentra::view {
// Dialog numbers of the drawing-test result (with the choice of quitting or testing again) and of
// the result shown on request (OK only); the result text's control and the check box.
inline constexpr int IDD_DRAWTEST_RESULT = 131;
inline constexpr int IDD_DRAWTEST_RESULT_INFO = 136;
inline constexpr int IDC_RESULT_TEXT = 1001;
inline constexpr int IDC_RESULT_DONT_SHOW_AGAIN = 1000;
extern const char kResultCaption[];
}  // namespace zentra::view

// The drawing-test result: the text of the first frame's time in a group box "結果情報".
// Dialog 131 offers "アプリケーション終了" (1, default) and "描画テスト" (2) and shows the check box
// "次回からこのダイアログを表示しない"; dialog 136 shows only "OK" (2). Esc and the close box end
// it with 2 as well, and the check box is read whichever way it ends.
class CDlgResult : public zentra::app::ModalDialog {
public:
    // Dialog 136 with a text; the check box stays hidden.
    CDlgResult(const std::string& result, wxWindow* owner);
    // Dialog 131 with a text and the check box's initial state; the check box is shown.
    CDlgResult(const std::string& result, int dontShowAgain, wxWindow* owner);

    // Sets the check box's state and has it shown; returns the previous state.
    int SetDontShowAgain(int value);
    int GetDontShowAgain() const { return m_bDontShowAgain; }
    int GetDialogId() const { return m_nDialogId; }

    std::string m_strResult;  // shown in control 1001
    int m_bDontShowAgain = 0;
    int m_bShowCheckBox = 0;

protected:
    bool CreateDialogWindow() override;
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    int m_nDialogId;
    wxWindow* m_owner;
};
