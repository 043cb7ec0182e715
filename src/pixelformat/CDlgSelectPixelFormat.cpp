#include "pixelformat/CDlgSelectPixelFormat.h"

#include "framework/CZentraChekerUtility.h"
#include "framework/ClassicScrollBars.h"
#include "framework/DataExchange.h"
#include "framework/DialogFonts.h"
#include "framework/ResourceIds.h"
#include "pixelformat/PixelFormatList.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

// The X and GL headers come after the toolkit's: their macros (None, Bool, Status) clash with it.
#include "pixelformat/PixelFormatRule.h"
#include "platform/GlxPixelFormats.h"
#include "platform/GlxWindowTarget.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

using namespace zentra;
using namespace zentra::pixelformat;

// The current format's row.
const wxColour kCurrentRowColour(255, 0, 0);

constexpr char kCaption[] = "OpenGLフォーマット";
constexpr char kAutoSelectText[] = "自動判断";
constexpr char kCancelText[] = "キャンセル";

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// The formats of the display the toolkit shows its windows on, through a connection of our own.
std::unique_ptr<platform::GlxPixelFormats> OpenToolkitDisplayFormats() {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type == wxDisplayX11 && info.dpy != nullptr) {
        return platform::GlxPixelFormats::Open(DisplayString(static_cast<Display*>(info.dpy)));
    }
    return platform::GlxPixelFormats::Open(nullptr);
}

std::string CurrentRenderer() {
    const GLubyte* text = glGetString(GL_RENDERER);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

}  // namespace

wxBEGIN_EVENT_TABLE(CDlgSelectPixelFormat, zentra::app::ModalDialog)
    EVT_CHECKBOX(zentra::pixelformat::IDC_AUTO_SELECT, CDlgSelectPixelFormat::OnAutoSelect)
wxEND_EVENT_TABLE()

CDlgSelectPixelFormat::CDlgSelectPixelFormat(wxWindow* owner, int storedIndex, FormatSource source)
    : m_owner(owner), m_storedIndex(storedIndex), m_source(std::move(source)) {}

CDlgSelectPixelFormat::~CDlgSelectPixelFormat() = default;

bool CDlgSelectPixelFormat::CreateDialogWindow() {
    // Modal frame with caption and close box. Without an owner the toolkit places it over the
    // active window.
    if (!Create(m_owner, IDD_SELECT_PIXELFORMAT, Text(kCaption), wxDefaultPosition, wxDefaultSize,
                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
        return false;
    }
    SetFont(app::ProportionalDialogFont());
    SetClientSizeInDialogUnits(315, 175);

    // Report view with grid lines; rows are selected whole, several at a time.
    wxRect r = DialogRect(7, 7, 302, 143);
    m_listFormats = new wxListCtrl(this, IDC_FORMAT_LIST, r.GetPosition(), r.GetSize(),
                                   wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    // Hundreds of rows, a dozen shown: the scroll bar says so all the time.
    app::ShowClassicScrollBars(m_listFormats);

    r = DialogRect(61, 157, 135, 12);
    new wxTextCtrl(this, IDC_RENDERER, wxEmptyString, r.GetPosition(), r.GetSize(),
                   wxTE_READONLY | wxBORDER_SUNKEN, app::TextLinesValidator(&m_strRenderer));

    r = DialogRect(203, 155, 50, 14);
    auto* ok = new wxButton(this, res::kResultOk, "OK", r.GetPosition(), r.GetSize());
    r = DialogRect(257, 155, 50, 14);
    new wxButton(this, res::kResultCancel, Text(kCancelText), r.GetPosition(), r.GetSize());

    r = DialogRect(15, 157, 41, 10);
    auto* autoSelect = new wxCheckBox(this, IDC_AUTO_SELECT, Text(kAutoSelectText), r.GetPosition(),
                                      r.GetSize(), 0, app::CheckBoxIntValidator(&m_bAutoSelect));
    WidenToToolkitMinimum(autoSelect);
    // GTK draws a check box no lower than its indicator needs; a lower place is grown about its
    // middle line.
    const int least = autoSelect->GetBestSize().y;
    if (least > r.height) {
        autoSelect->SetSize(-1, r.y - (least - r.height) / 2, -1, least, wxSIZE_USE_EXISTING);
    }

    ok->SetDefault();
    if (m_owner != nullptr) {
        CentreOnParent();
    } else {
        Centre();
    }
    return true;
}

bool CDlgSelectPixelFormat::OnInitDialog() {
    // 1. The framework's initialisation.
    ModalDialog::OnInitDialog();

    // 2. The drawable whose formats are listed: the display's numbered formats.
    m_formats = m_source ? m_source() : OpenToolkitDisplayFormats();
    if (!m_formats) {
        return false;
    }
    m_target = std::make_unique<platform::GlxWindowTarget>(*m_formats);

    // 3. The tool's rule picks the format under the stored index; the drawable gets it, and a
    //    context made from it becomes current.
    check::PixelFormatRequest request;
    request.flags = ZC_REQUESTED_FLAGS;
    request.targetIsWindow = true;
    request.storedIndex = m_storedIndex;
    const wxSize client = GetClientSize();
    const unsigned width = static_cast<unsigned>(std::max(1, client.x));
    const unsigned height = static_cast<unsigned>(std::max(1, client.y));
    const bool set = check::ChooseAndSetPixelFormat(
        m_formats->Descriptors(), request,
        [&](int number, const PixelFormatDescriptor&) { return m_target->SetPixelFormat(number, width, height); });
    const bool current = set && m_target->MakeCurrent();

    // 4. The automatic choice stays on until the user turns it off.
    m_bAutoSelect = 1;

    // 5. The columns.
    for (int column = 0; column < kFormatListColumnCount; ++column) {
        const FormatListColumn& c = kFormatListColumns[static_cast<std::size_t>(column)];
        m_listFormats->InsertColumn(column, Text(c.heading),
                                    c.align == ColumnAlign::kRight ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                                    FromDIP(c.width));
    }

    // 6.-7. The formats of the drawable, and the one it got.
    m_hDC = m_formats.get();
    m_nCurrentFormat = m_target->GetPixelFormat();
    if (m_nCurrentFormat > 0) {
        m_strRenderer = RendererText(current ? CurrentRenderer() : std::string(), m_nCurrentFormat);
    }

    // 8. The list.
    FillFormatList();
    FitColumnsToTexts();

    // 9. The current format's row in red, scrolled into view.
    MarkCurrentFormatRow();

    // 10. The list takes input only when the automatic choice is off.
    EnableFormatList(m_bAutoSelect == 0);

    // 11. Members into the controls.
    UpdateData(false);

    // 12. Context, drawable and connection go; no context stays current.
    m_hDC = nullptr;
    m_target->ReleaseCurrent();
    m_target.reset();
    m_formats.reset();
    return true;
}

void CDlgSelectPixelFormat::FillFormatList() {
    m_listFormats->DeleteAllItems();
    long row = 0;
    for (int n = 1;; ++n) {
        const platform::GlxFormat* format = m_hDC->Format(n);
        if (format == nullptr) {
            break;  // the first format the display does not have ends the list
        }
        m_pfd = format->descriptor;
        if (!IsListedFormat(m_pfd)) {
            continue;
        }
        const auto texts = FormatRowTexts(n, m_pfd);
        const long item = m_listFormats->InsertItem(row, Text(texts[0].c_str()));
        if (item < 0) {
            continue;
        }
        m_listFormats->SetItemData(item, n);
        ++row;
        for (int column = 1; column < kFormatListColumnCount; ++column) {
            m_listFormats->SetItem(item, column, Text(texts[static_cast<std::size_t>(column)].c_str()));
        }
    }
    m_nItemCount = m_listFormats->GetItemCount();
}

void CDlgSelectPixelFormat::FitColumnsToTexts() {
    // The widths are the least ones; a column whose texts need more room gets it, so that
    // three-digit format numbers (a GLX display easily has hundreds of formats) are not cut.
    for (int column = 0; column < kFormatListColumnCount; ++column) {
        const int least = m_listFormats->GetColumnWidth(column);
        m_listFormats->SetColumnWidth(column, wxLIST_AUTOSIZE);
        const int cells = m_listFormats->GetColumnWidth(column);
        m_listFormats->SetColumnWidth(column, std::max(least, cells));
    }
}

void CDlgSelectPixelFormat::MarkCurrentFormatRow() {
    // The list paints each row itself: a row's own background colour is how it is painted red.
    long found = -1;
    for (long item = 0; item < m_nItemCount; ++item) {
        const long data = static_cast<long>(m_listFormats->GetItemData(item));
        if (IsCurrentFormatRow(item, m_nItemCount, data, m_nCurrentFormat)) {
            m_listFormats->SetItemBackgroundColour(item, kCurrentRowColour);
            if (found < 0) {
                found = item;
            }
        }
    }
    if (found >= 0) {
        m_listFormats->EnsureVisible(found);
        // The list's page height is known only once the dialog is on screen (the horizontal
        // scroll bar of its wide columns takes part of it): scroll again then, so that the whole
        // row shows.
        CallAfter([this, found] {
            if (m_listFormats != nullptr && found < m_listFormats->GetItemCount()) {
                m_listFormats->EnsureVisible(found);
            }
        });
    }
}

void CDlgSelectPixelFormat::OnAutoSelect(wxCommandEvent&) {
    UpdateData(true);
    EnableFormatList(m_bAutoSelect == 0);
}

void CDlgSelectPixelFormat::EnableFormatList(bool enable) {
    m_listFormats->Enable(enable);
    // The list draws its rows itself and keeps their colours when it is disabled: its texts are
    // greyed here, as a disabled control's are, but no lighter than stays readable on the list,
    // and the red row's text is the one (black or white) that reads on red.
    const auto rgb = [](const wxColour& c) { return Rgb{c.Red(), c.Green(), c.Blue()}; };
    const auto colour = [](Rgb c) { return wxColour(c.r, c.g, c.b); };
    const Rgb background = rgb(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    m_listFormats->SetTextColour(
        enable ? wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT)
               : colour(ReadableGreyText(rgb(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)), background)));
    for (long item = 0; item < m_nItemCount; ++item) {
        if (IsCurrentFormatRow(item, m_nItemCount, static_cast<long>(m_listFormats->GetItemData(item)), m_nCurrentFormat)) {
            m_listFormats->SetItemTextColour(item, colour(TextOn(rgb(kCurrentRowColour))));
        }
    }
    m_listFormats->Refresh();
}

void CDlgSelectPixelFormat::OnOK() {
    // 1. Controls into members; the dialog ends with 1.
    if (!UpdateData(true)) {
        return;
    }
    EndModal(res::kResultOk);

    // 2.-4. The first selected row's format, 0 for automatic, or nothing.
    long firstSelectedData = 0;
    const long first = m_listFormats->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (first >= 0) {
        firstSelectedData = static_cast<long>(m_listFormats->GetItemData(first));
    }
    if (const std::optional<int> index = PixelFormatIndexOnOk(m_bAutoSelect, firstSelectedData)) {
        CZentraChekerUtility::SetPixelFormatIndex(*index);
    }
}

namespace zentra::pixelformat {

int RunSelectPixelFormatDialog(wxWindow* owner, int storedIndex) {
    CDlgSelectPixelFormat dialog(owner, storedIndex);
    return dialog.DoModal();
}

}  // namespace zentra::pixelformat
