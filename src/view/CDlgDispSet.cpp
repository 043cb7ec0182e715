/*
 * Builds a modal dialog with one slider for the animation timer's period and hands the chosen
 * value back through a pointer. The dialog edits its own copy, m_nSpeed, which the slider's
 * validator is tied to, and the caller's variable changes only when OK succeeds. The text beside
 * the slider is refreshed from the slider's position, at start and on each move.
 */
#include "view/CDlgDispSet.h"

#include "framework/DialogFonts.h"
#include "framework/ResourceIds.h"
#include "view/DrawingTestRules.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

namespace {

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

// Reads *speed at once and keeps the pointer for OnOK, so it must be non-null and outlive the
// dialog.
CDlgDispSet::CDlgDispSet(int* speed, wxWindow* owner) : m_nSpeed(*speed), m_pSpeed(speed), m_owner(owner) {}

bool CDlgDispSet::CreateDialogWindow() {
    using namespace zentra;
    // Without an owner, wxDIALOG_NO_PARENT keeps wxWidgets from choosing a parent window itself.
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (m_owner ? 0 : wxDIALOG_NO_PARENT);
    if (!Create(m_owner, view::IDD_DISPLAY_SETTINGS, Text("表示設定"), wxDefaultPosition, wxDefaultSize, style)) {
        return false;
    }
    SetFont(app::FixedPitchDialogFont());
    SetClientSizeInDialogUnits(186, 78);

    wxRect r = DialogRect(7, 7, 172, 44);
    new wxStaticBox(this, wxID_ANY, Text("アニメート"), r.GetPosition(), r.GetSize());
    r = DialogRect(14, 19, 50, 8);
    new wxStaticText(this, view::IDC_SPEED_LABEL, Text("回転速度："), r.GetPosition(), r.GetSize());
    r = DialogRect(66, 19, 106, 8);
    m_speedValue = new wxStaticText(this, view::IDC_SPEED_VALUE, wxString(), r.GetPosition(), r.GetSize(),
                                    wxST_NO_AUTORESIZE);
    r = DialogRect(14, 33, 18, 8);
    new wxStaticText(this, view::IDC_SPEED_FAST, Text("速い"), r.GetPosition(), r.GetSize());
    r = DialogRect(34, 28, 118, 17);
    // The value is a period, so the minimum at the left end is the fast side.
    m_sliderSpeed = new wxSlider(this, view::IDC_SPEED_SLIDER, m_nSpeed, view::kTimerIntervalMin,
                                 view::kTimerIntervalMax, r.GetPosition(), r.GetSize(),
                                 wxSL_HORIZONTAL | wxSL_AUTOTICKS, wxGenericValidator(&m_nSpeed));
    m_sliderSpeed->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
        ShowSpeedValue();
        event.Skip();
    });
    r = DialogRect(154, 33, 18, 8);
    new wxStaticText(this, view::IDC_SPEED_SLOW, Text("遅い"), r.GetPosition(), r.GetSize());

    r = DialogRect(75, 57, 50, 14);
    auto* ok = new wxButton(this, res::kResultOk, "OK", r.GetPosition(), r.GetSize());
    r = DialogRect(129, 57, 50, 14);
    new wxButton(this, res::kResultCancel, Text("ｷｬﾝｾﾙ"), r.GetPosition(), r.GetSize());
    ok->SetDefault();
    CentreOnParent();
    return true;
}

bool CDlgDispSet::OnInitDialog() {
    ModalDialog::OnInitDialog();
    m_sliderSpeed->SetTickFreq(zentra::view::kTimerIntervalTickFreq);
    m_sliderSpeed->SetValue(m_nSpeed);
    m_sliderSpeed->SetRange(zentra::view::kTimerIntervalMin, zentra::view::kTimerIntervalMax);
    UpdateData(false);
    // Setting a wxSlider from code sends no wxEVT_SLIDER, so the first text must be written here,
    // after the slider has its value.
    ShowSpeedValue();
    return true;
}

void CDlgDispSet::ShowSpeedValue() {
    m_speedValue->SetLabel(wxString::FromUTF8(zentra::view::AnimationSpeedText(m_sliderSpeed->GetValue())));
}

// A failed transfer leaves the dialog open and the caller's value untouched.
void CDlgDispSet::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    *m_pSpeed = m_nSpeed;
    EndModal(zentra::res::kResultOk);
}
