#include "framework/ModalDialog.h"

#include "framework/ResourceIds.h"

namespace zentra::app {

wxBEGIN_EVENT_TABLE(ModalDialog, wxDialog)
    EVT_BUTTON(res::kResultOk, ModalDialog::OnOkButton)
    EVT_BUTTON(res::kResultCancel, ModalDialog::OnCancelButton)
    EVT_CLOSE(ModalDialog::OnCloseBox)
    EVT_CHAR_HOOK(ModalDialog::OnKey)
    EVT_INIT_DIALOG(ModalDialog::OnInitDialogEvent)
wxEND_EVENT_TABLE()

int ModalDialog::DoModal() {
    if (!CreateDialogWindow()) {
        return res::kResultFailed;
    }
    OnInitDialog();
    return ShowModal();
}

bool ModalDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        return Validate() && TransferDataFromWindow();
    }
    return TransferDataToWindow();
}

bool ModalDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void ModalDialog::OnOK() {
    if (!UpdateData(true)) {
        return;  // a control did not validate: the dialog stays open
    }
    EndModal(res::kResultOk);
}

void ModalDialog::OnCancel() {
    EndModal(res::kResultCancel);
}

wxRect ModalDialog::DialogRect(int x, int y, int width, int height) const {
    const wxPoint topLeft = ConvertDialogToPixels(wxPoint(x, y));
    const wxPoint bottomRight = ConvertDialogToPixels(wxPoint(x + width, y + height));
    return wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}

void ModalDialog::WidenToToolkitMinimum(wxWindow* control) {
    const wxSize best = control->GetBestSize();
    const wxSize size = control->GetSize();
    if (best.x > size.x) {
        control->SetSize(best.x, size.y);
    }
}

void ModalDialog::SetClientSizeInDialogUnits(int width, int height) {
    SetClientSize(DialogRect(0, 0, width, height).GetSize());
}

void ModalDialog::OnOkButton(wxCommandEvent&) {
    OnOK();
}

void ModalDialog::OnCancelButton(wxCommandEvent&) {
    OnCancel();
}

void ModalDialog::OnCloseBox(wxCloseEvent&) {
    OnCancel();
}

void ModalDialog::OnKey(wxKeyEvent& event) {
    // Esc cancels even when no Cancel button is shown, as the dialog manager does it.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        OnCancel();
        return;
    }
    event.Skip();
}

void ModalDialog::OnInitDialogEvent(wxInitDialogEvent&) {
    // OnInitDialog has already run in DoModal; a second transfer would undo nothing but is not
    // wanted either.
}

}  // namespace zentra::app
