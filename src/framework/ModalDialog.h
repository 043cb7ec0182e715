#pragma once

#include <wx/dialog.h>

// The tool's modal dialogs: a window built in code whose controls sit at fixed positions given in
// dialog units of the dialog's own font, run modally with the results 1 (OK), 2 (Cancel) and -1
// (could not be created), and whose controls exchange values with members through validators.
namespace zentra::app {

class ModalDialog : public wxDialog {
public:
    ModalDialog() = default;

    // Builds the window (CreateDialogWindow), initialises it (OnInitDialog) and runs it modally.
    // 1 when it was closed through OnOK, 2 through OnCancel (the Cancel button with id 2, Esc and
    // the close box), -1 when the window could not be created.
    int DoModal();

    // Data exchange: true copies the controls into the members (after validating them), false the
    // members into the controls. False when a control does not validate.
    bool UpdateData(bool saveAndValidate = true);

protected:
    // Creates the dialog window (wxDialog::Create) and its controls; false on failure.
    virtual bool CreateDialogWindow() = 0;
    // Pushes the members into the controls. Overrides call this first, as the framework's
    // initialisation of a dialog.
    virtual bool OnInitDialog();
    // Copies the controls into the members and ends the dialog with 1 (button 1, Enter).
    virtual void OnOK();
    // Ends the dialog with 2 (button 2, Esc, close box).
    virtual void OnCancel();

    // A rectangle given in dialog units (horizontal unit: a quarter of the font's average character
    // width; vertical: an eighth of its height), mapped edge by edge into pixels.
    wxRect DialogRect(int x, int y, int width, int height) const;
    // Widens a control to the least width the toolkit draws it in, when its place is narrower (a
    // GTK check box needs more room around its label than the layout was made for). Position and
    // height stay.
    static void WidenToToolkitMinimum(wxWindow* control);
    // Makes the client area that many dialog units large.
    void SetClientSizeInDialogUnits(int width, int height);

private:
    void OnOkButton(wxCommandEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnCloseBox(wxCloseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnInitDialogEvent(wxInitDialogEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace zentra::app
