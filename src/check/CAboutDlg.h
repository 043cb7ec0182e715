#pragma once

#include "framework/ModalDialog.h"

class wxWindow;

// The About dialog (dialog 100): icon, "Zentra 動作チェックツール Version 1.23", the publisher's
// notice and OK. Shown the same way by the application's About command, the information dialog's
// About entry and the view's About command.
class CAboutDlg : public zentra::app::ModalDialog {
public:
    explicit CAboutDlg(wxWindow* owner) : m_owner(owner) {}

protected:
    bool CreateDialogWindow() override;

private:
    wxWindow* m_owner;
};

namespace zentra::check {

// Runs the About dialog modally over `owner` (may be null); returns its modal result.
int RunAboutDialog(wxWindow* owner);

// The dialog's texts.
extern const char kAboutVersionText[];
extern const char kAboutNoticeText[];

}  // namespace zentra::check
