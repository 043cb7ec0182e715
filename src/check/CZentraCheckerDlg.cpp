#include "check/CZentraCheckerDlg.h"

#include "check/CAboutDlg.h"
#include "check/CheckReport.h"
#include "check/ReportBox.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/DataExchange.h"
#include "framework/DialogFonts.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"
#include "pixelformat/CDlgSelectPixelFormat.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

using namespace zentra;

constexpr char kCaption[] = "Zentra 動作チェックツール - インフォメーション";
constexpr char kHintPicture[] =
    "チェックレポートに△や×がある場合は、描画テストもご確認下さい。"
    "正常に動作している場合は下記のような画面になります。";
constexpr char kHintGrades[] =
    "チェックレポートが全て◎か○の場合は、推奨動作環境です。正常にZentraが動作します。\r\n"
    "チェックレポートに△や×がある場合は、推奨以外の動作環境です。"
    "Zentraの動作が不安定になるおそれがありますので、ご注意下さい。";

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

wxBEGIN_EVENT_TABLE(CZentraCheckerDlg, zentra::app::ModalDialog)
    EVT_BUTTON(zentra::res::IDC_INFO_OK, CZentraCheckerDlg::OnInfoOk)
    EVT_BUTTON(zentra::res::IDC_DEBUG_MODE, CZentraCheckerDlg::OnDebugModeButton)
    EVT_CHECKBOX(zentra::res::IDC_PREFER_GENERIC, CZentraCheckerDlg::OnPreferGenericDriver)
    EVT_CONTEXT_MENU(CZentraCheckerDlg::OnContextMenu)
    EVT_MENU(zentra::res::IDM_ABOUTBOX, CZentraCheckerDlg::OnAboutMenu)
wxEND_EVENT_TABLE()

CZentraCheckerDlg::CZentraCheckerDlg() : m_hIcon(res::AppIcons()) {}

bool CZentraCheckerDlg::CreateDialogWindow() {
    // Modal frame with caption and close box; owned by the window that opened it, else by none (at
    // start-up it is shown before any other).
    if (!Create(m_owner, res::IDD_ZENTRACHECKER_DIALOG, Text(kCaption), wxDefaultPosition, wxDefaultSize,
                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                    (m_owner == nullptr ? wxDIALOG_NO_PARENT : 0))) {
        return false;
    }
    SetFont(app::FixedPitchDialogFont());
    SetClientSizeInDialogUnits(577, 317);

    auto place = [this](int x, int y, int w, int h) { return DialogRect(x, y, w, h); };

    // Group boxes first, so that the controls inside them lie above their frames.
    wxRect r = place(325, 10, 245, 285);
    Follow(new wxStaticBox(this, wxID_ANY, Text("描画テスト"), r.GetPosition(), r.GetSize()), kRight | kTaller);
    r = place(5, 10, 315, 285);
    Follow(new wxStaticBox(this, wxID_ANY, Text("インフォメーション"), r.GetPosition(), r.GetSize()),
           kWider | kTaller);
    r = place(335, 60, 225, 225);
    Follow(new wxStaticBox(this, wxID_ANY, wxEmptyString, r.GetPosition(), r.GetSize()), kRight);

    r = place(515, 300, 50, 14);
    auto* infoOk = new wxButton(this, res::IDC_INFO_OK, "OK", r.GetPosition(), r.GetSize());
    infoOk->Hide();
    Follow(infoOk, kRight | kDown);
    r = place(505, 263, 50, 14);
    auto* drawingTest =
        new wxButton(this, res::kResultOk, Text("描画テスト"), r.GetPosition(), r.GetSize());
    Follow(drawingTest, kRight | kDown);
    r = place(476, 300, 89, 14);
    Follow(new wxButton(this, res::kResultCancel, Text("アプリケーション終了"), r.GetPosition(), r.GetSize()),
           kRight | kDown);

    // The report: read-only, scrolls both ways, long lines never wrap.
    r = place(10, 65, 305, 220);
    auto* report = new wxTextCtrl(this, res::IDC_REPORT, wxEmptyString, r.GetPosition(), r.GetSize(),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL |
                                      wxVSCROLL | wxBORDER_SUNKEN,
                                  app::TextLinesValidator(&m_strReport));
    report->SetFont(app::FixedPitchDialogFont());
    zentra::check::ShowWholeGlyphsAndScrollBars(report);
    Follow(report, kWider | kTaller);

    r = place(335, 25, 215, 30);
    Follow(new wxStaticText(this, res::IDC_HINT_PICTURE, Text(kHintPicture), r.GetPosition(), r.GetSize(),
                            wxST_NO_AUTORESIZE),
           kRight);

    // Picture 133, fitted into its place at the screen's own pixels: on a scaled desktop
    // (GDK_SCALE=2) it is scaled from the picture drawn for that scale to the place's physical size
    // and shown at the desktop's scale, not scaled to the logical size and then enlarged by the
    // toolkit.
    r = place(343, 80, 210, 157);
    const double scale = GetContentScaleFactor();
    wxBitmap picture = res::SampleScenePicture(scale);
    const wxSize physical(wxRound(r.width * scale), wxRound(r.height * scale));
    if (picture.IsOk() && (picture.GetSize() != physical || scale != 1.0)) {
        picture = wxBitmap(picture.ConvertToImage().Scale(physical.x, physical.y, wxIMAGE_QUALITY_HIGH),
                           wxBITMAP_SCREEN_DEPTH, scale);
    }
    Follow(new wxStaticBitmap(this, wxID_ANY, picture, r.GetPosition(), r.GetSize()), kRight);

    r = place(15, 25, 290, 32);
    new wxStaticText(this, res::IDC_HINT_GRADES,
                     wxString::FromUTF8(app::ToDisplayLineEnds(kHintGrades)), r.GetPosition(),
                     r.GetSize(), wxST_NO_AUTORESIZE);

    r = place(343, 265, 154, 10);
    auto* dontShow = new wxCheckBox(this, res::IDC_DONT_SHOW_AGAIN,
                                    Text("次回からこのダイアログを表示しない"), r.GetPosition(),
                                    r.GetSize(), 0, app::CheckBoxIntValidator(&m_bDontShowAgain));
    WidenToToolkitMinimum(dontShow);
    dontShow->Hide();
    Follow(dontShow, kRight | kDown);
    r = place(380, 300, 90, 14);
    auto* debugMode = new wxButton(this, res::IDC_DEBUG_MODE, Text("デバッグモード(&D)..."),
                                   r.GetPosition(), r.GetSize());
    debugMode->Hide();
    Follow(debugMode, kRight | kDown);
    r = place(10, 301, 127, 12);
    auto* preferGeneric = new wxCheckBox(this, res::IDC_PREFER_GENERIC,
                                         Text("汎用OpenGLドライバを優先する"), r.GetPosition(),
                                         r.GetSize(), 0,
                                         app::CheckBoxIntValidator(&m_bPreferGenericDriver));
    WidenToToolkitMinimum(preferGeneric);
    Follow(preferGeneric, kDown);

    // The dialog's size is its least; larger, the report takes the room.
    m_leastClientSize = GetClientSize();
    SetMinClientSize(m_leastClientSize);
    Bind(wxEVT_SIZE, &CZentraCheckerDlg::OnSize, this);

    drawingTest->SetDefault();
    if (m_owner != nullptr) {
        CentreOnParent();
    } else {
        Centre();
    }
    return true;
}

bool CZentraCheckerDlg::OnInitDialog() {
    // 1. The framework's initialisation.
    ModalDialog::OnInitDialog();

    // 2. The About entry. GTK offers no system menu a program can extend, so the entry is in the
    //    dialog's context menu and on Alt+A (OnContextMenu, OnAboutMenu).
    if (!wxString::FromUTF8(res::kAboutMenuText).empty()) {
        wxAcceleratorEntry entries[1];
        entries[0].Set(wxACCEL_ALT, 'A', res::IDM_ABOUTBOX);
        SetAcceleratorTable(wxAcceleratorTable(1, entries));
    }

    // 3. Icon 128, large and small.
    SetIcons(m_hIcon);

    // 4. Check box 1000 only on request.
    if (m_bShowDontShowAgain) {
        FindWindow(res::IDC_DONT_SHOW_AGAIN)->Show();
    }

    // 5. The information-only form closes through "OK" alone.
    if (m_bInfoOnly) {
        auto* infoOk = dynamic_cast<wxButton*>(FindWindow(res::IDC_INFO_OK));
        infoOk->Show();
        infoOk->SetDefault();
        FindWindow(res::kResultOk)->Hide();
        FindWindow(res::kResultCancel)->Hide();
        FindWindow(res::IDC_PREFER_GENERIC)->Hide();
    }

    // 6.-7. The check box follows the stored choice.
    if (CZentraChekerUtility::GetPixelFormatIndex() == PFI_PREFER_GENERIC) {
        m_bPreferGenericDriver = 1;
    }
    m_nDriverMode = m_bPreferGenericDriver;
    m_bOwnProbeContext = 1;

    // 8. The report.
    BuildCheckReport();

    // 9. Members into the controls, and room for the report's widest line.
    UpdateData(false);
    FitReportWidth();

    // 10. The default button takes the focus.
    if (wxWindow* focus = FindWindow(m_bInfoOnly ? res::IDC_INFO_OK : res::kResultOk)) {
        focus->SetFocus();
    }
    return true;
}

void CZentraCheckerDlg::Follow(wxWindow* control, int follows) {
    m_following.push_back({control, control->GetRect(), follows});
}

void CZentraCheckerDlg::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    const int dx = std::max(0, client.x - m_leastClientSize.x);
    const int dy = std::max(0, client.y - m_leastClientSize.y);
    for (const FollowingControl& f : m_following) {
        wxRect place = f.place;
        place.x += (f.follows & kRight) ? dx : 0;
        place.y += (f.follows & kDown) ? dy : 0;
        place.width += (f.follows & kWider) ? dx : 0;
        place.height += (f.follows & kTaller) ? dy : 0;
        if (f.control->GetRect() != place) {
            f.control->SetSize(place);
        }
    }
    event.Skip();
}

void CZentraCheckerDlg::FitReportWidth() {
    auto* report = dynamic_cast<wxTextCtrl*>(FindWindow(res::IDC_REPORT));
    if (report == nullptr) {
        return;
    }
    // The widest line in the report's font, and what the box needs around its text: its frame,
    // the vertical scroll bar and the text view's margins (the difference between the box's outer
    // width and the width it shows text in), with a few pixels for the caret.
    wxClientDC dc(report);
    dc.SetFont(report->GetFont());
    int widest = 0;
    for (const wxString& line : wxSplit(wxString::FromUTF8(m_strReport), '\n', '\0')) {
        wxString text = line;
        text.Replace("\r", "");
        widest = std::max(widest, dc.GetTextExtent(text).x);
    }
    const int around = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, report) + 2 * 4 + 8;
    const int wanted = widest + around - report->GetSize().x;
    if (wanted <= 0) {
        return;
    }
    // Not beyond the screen's work area.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const int room = area.width - GetSize().x;
    const int dx = std::min(wanted, std::max(0, room));
    if (dx <= 0) {
        return;
    }
    SetClientSize(GetClientSize() + wxSize(dx, 0));
    if (m_owner != nullptr) {
        CentreOnParent();
    } else {
        Centre();
    }
}

int CZentraCheckerDlg::BuildCheckReport() {
    return zentra::check::BuildCheckReport(CZentraChekerUtility::GetPixelFormatIndex(), m_strReport);
}

void CZentraCheckerDlg::OnPreferGenericDriver(wxCommandEvent&) {
    m_bDriverModeChanged = 1;
    // The keyboard's state at this moment, not the state recorded with the click: a Ctrl+click
    // leads into the pixel-format list.
    if (wxGetKeyState(WXK_CONTROL)) {
        SelectPixelFormat();
        return;
    }
    UpdateData(true);
    if (m_nDriverMode != 2) {
        CZentraChekerUtility::SetPixelFormatIndex(m_bPreferGenericDriver ? PFI_PREFER_GENERIC
                                                                         : PFI_AUTOMATIC);
    }
    BuildCheckReport();
    UpdateData(false);
}

void CZentraCheckerDlg::SelectPixelFormat() {
    // The list stores the chosen index itself when closed with OK. Any other way out changes
    // nothing: the box keeps the state the click gave it on screen until the next data exchange.
    if (pixelformat::RunSelectPixelFormatDialog(this, CZentraChekerUtility::GetPixelFormatIndex()) != res::kResultOk) {
        return;
    }
    // Neither the box nor OK overwrites the chosen index for the rest of this showing.
    m_nDriverMode = 2;
    UpdateData(true);
    BuildCheckReport();
    UpdateData(false);
}

void CZentraCheckerDlg::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    EndModal(res::kResultOk);
    if (m_bDriverModeChanged && m_nDriverMode != 2) {
        CZentraChekerUtility::SetPixelFormatIndex(m_bPreferGenericDriver ? PFI_PREFER_GENERIC
                                                                         : PFI_AUTOMATIC);
    }
}

void CZentraCheckerDlg::OnCancel() {
    ModalDialog::OnCancel();
}

void CZentraCheckerDlg::OnInfoOk(wxCommandEvent&) {
    OnOK();
}

void CZentraCheckerDlg::OnDebugModeButton(wxCommandEvent&) {}

void CZentraCheckerDlg::OnSysCommand(int id) {
    if ((id & 0xFFF0) == res::IDM_ABOUTBOX) {
        check::RunAboutDialog(this);
    }
}

void CZentraCheckerDlg::OnContextMenu(wxContextMenuEvent& event) {
    // The report keeps the text view's own menu (copy, select all).
    if (event.GetId() == res::IDC_REPORT) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(res::IDM_ABOUTBOX, wxString::FromUTF8(res::kAboutMenuText));
    PopupMenu(&menu);
}

void CZentraCheckerDlg::OnAboutMenu(wxCommandEvent&) {
    OnSysCommand(res::IDM_ABOUTBOX);
}
