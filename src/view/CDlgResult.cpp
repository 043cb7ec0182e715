#include "view/CDlgResult.h"

#include "framework/DataExchange.h"
#include "framework/DialogFonts.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace zentra::view {
const char kResultCaption[] = "Zentra 動作チェックツール - 描画テスト結果";
}  // namespace zentra::view

namespace {

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// A static text shows a UTF-8 member (lines ending in "\r\n" or "\n"); the user cannot change
// it, so reading it back leaves the member as it is.
class StaticTextValidator : public wxValidator {
public:
    explicit StaticTextValidator(std::string* value) : m_value(value) {}
    wxObject* Clone() const override { return new StaticTextValidator(m_value); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override {
        auto* text = dynamic_cast<wxStaticText*>(GetWindow());
        if (text == nullptr || m_value == nullptr) {
            return false;
        }
        text->SetLabelText(wxString::FromUTF8(zentra::app::ToDisplayLineEnds(*m_value)));
        return true;
    }
    bool TransferFromWindow() override { return dynamic_cast<wxStaticText*>(GetWindow()) != nullptr; }

private:
    std::string* m_value;
};

}  // namespace

CDlgResult::CDlgResult(const std::string& result, wxWindow* owner)
    : m_strResult(result), m_nDialogId(zentra::view::IDD_DRAWTEST_RESULT_INFO), m_owner(owner) {}

CDlgResult::CDlgResult(const std::string& result, int dontShowAgain, wxWindow* owner)
    : m_strResult(result),
      m_bDontShowAgain(dontShowAgain),
      m_bShowCheckBox(1),
      m_nDialogId(zentra::view::IDD_DRAWTEST_RESULT),
      m_owner(owner) {}

int CDlgResult::SetDontShowAgain(int value) {
    const int previous = m_bDontShowAgain;
    m_bDontShowAgain = value;
    m_bShowCheckBox = 1;
    return previous;
}

bool CDlgResult::CreateDialogWindow() {
    using namespace zentra;
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (m_owner ? 0 : wxDIALOG_NO_PARENT);
    if (!Create(m_owner, m_nDialogId, Text(view::kResultCaption), wxDefaultPosition, wxDefaultSize, style)) {
        return false;
    }
    // Fixed pitch: the second line of the result lines up under the first one's bracket.
    SetFont(app::FixedPitchDialogFont());
    SetClientSizeInDialogUnits(245, 125);
    SetIcons(res::AppIcons());

    wxRect r = DialogRect(7, 7, 231, 72);
    new wxStaticBox(this, wxID_ANY, Text("結果情報"), r.GetPosition(), r.GetSize());
    r = DialogRect(15, 20, 215, 52);
    auto* result = new wxStaticText(this, view::IDC_RESULT_TEXT, wxEmptyString, r.GetPosition(), r.GetSize(),
                                    wxST_NO_AUTORESIZE);
    result->SetValidator(StaticTextValidator(&m_strResult));
    r = DialogRect(7, 85, 160, 12);
    auto* dontShow = new wxCheckBox(this, view::IDC_RESULT_DONT_SHOW_AGAIN, Text("次回からこのダイアログを表示しない"),
                                    r.GetPosition(), r.GetSize(), 0, app::CheckBoxIntValidator(&m_bDontShowAgain));
    // At least as large as GTK draws a check box (it warns about anything smaller).
    wxSize boxSize = dontShow->GetSize();
    boxSize.IncTo(dontShow->GetBestSize());
    dontShow->SetSize(boxSize);
    dontShow->Hide();

    r = DialogRect(95, 104, 89, 14);
    auto* quit = new wxButton(this, res::kResultOk, Text("アプリケーション終了"), r.GetPosition(), r.GetSize());
    r = DialogRect(188, 104, 50, 14);
    const bool resultOnly = m_nDialogId == view::IDD_DRAWTEST_RESULT_INFO;
    auto* second = new wxButton(this, res::kResultCancel, resultOnly ? Text("OK") : Text("描画テスト"), r.GetPosition(),
                                r.GetSize());
    if (resultOnly) {
        // Only "OK" is there to press; Enter presses it.
        quit->Hide();
        second->SetDefault();
        second->SetFocus();
    } else {
        quit->SetDefault();
        quit->SetFocus();
    }
    CentreOnParent();
    return true;
}

bool CDlgResult::OnInitDialog() {
    ModalDialog::OnInitDialog();
    if (m_bShowCheckBox != 0) {
        FindWindow(zentra::view::IDC_RESULT_DONT_SHOW_AGAIN)->Show();
    }
    return true;
}

void CDlgResult::OnCancel() {
    // The check box counts whichever way the dialog is left.
    UpdateData(true);
    ModalDialog::OnCancel();
}
