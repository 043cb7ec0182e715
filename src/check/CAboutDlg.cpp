/*
 * Builds a fixed-layout modal dialog of an icon, two lines of text and an OK button.
 * RunAboutDialog keeps the dialog on the stack for the modal call, and CreateDialogWindow fills it
 * with controls.
 */
#include "check/CAboutDlg.h"

#include "framework/DialogFonts.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace zentra::check {

const char kAboutVersionText[] = "Zentra 動作チェックツール Version 1.23";
const char kAboutNoticeText[] = "Copyright (C) Norrik. 無断転載を禁じます。";

int RunAboutDialog(wxWindow* owner) {
    CAboutDlg dialog(owner);
    return dialog.DoModal();
}

}  // namespace zentra::check

bool CAboutDlg::CreateDialogWindow() {
    using namespace zentra;
    // Without an owner, wxDIALOG_NO_PARENT stops the toolkit from choosing the application's top
    // window as parent.
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (m_owner ? 0 : wxDIALOG_NO_PARENT);
    if (!Create(m_owner, res::IDD_ABOUTBOX, wxString::FromUTF8(res::kAppCaption),
                wxDefaultPosition, wxDefaultSize, style)) {
        return false;
    }
    // Dialog units are measured from the window's font, so the font comes before the sizes and
    // places below.
    SetFont(app::ProportionalDialogFont());
    SetClientSizeInDialogUnits(235, 55);
    const wxIconBundle icons = res::AppIcons();
    SetIcons(icons);

    const wxRect iconRect = DialogRect(11, 17, 20, 20);
    wxBitmap iconBitmap;
    iconBitmap.CopyFromIcon(icons.GetIcon(32));
    // The dialog deletes its child controls. Only the position comes from iconRect; the bitmap
    // keeps its own size.
    new wxStaticBitmap(this, wxID_ANY, iconBitmap, iconRect.GetPosition(), iconBitmap.GetSize());

    const wxRect versionRect = DialogRect(40, 10, 136, 8);
    new wxStaticText(this, wxID_ANY, wxString::FromUTF8(check::kAboutVersionText),
                     versionRect.GetPosition(), versionRect.GetSize(), wxST_NO_AUTORESIZE);
    const wxRect noticeRect = DialogRect(40, 25, 182, 8);
    new wxStaticText(this, wxID_ANY, wxString::FromUTF8(check::kAboutNoticeText),
                     noticeRect.GetPosition(), noticeRect.GetSize(), wxST_NO_AUTORESIZE);

    const wxRect okRect = DialogRect(178, 7, 50, 14);
    auto* ok = new wxButton(this, res::kResultOk, "OK", okRect.GetPosition(), okRect.GetSize());
    ok->SetDefault();
    ok->SetFocus();
    // With a null owner this centres on the screen.
    CentreOnParent();
    return true;
}
