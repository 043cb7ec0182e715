/*
 * Builds the drawing-test window's tool bar and status bar and keeps them up to date. OnCreate
 * runs the base creation first, then makes the tool bar from a resource description and an
 * embedded PNG, then the status bar, and last gives the active view a callback that writes into
 * the message pane. That pane is shared by the view's progress, the menu and tool prompts and the
 * idle text, and the latest writer wins. Idle events refresh the lock indicators, while the menu
 * commands toggle the bars and lay the frame out again. The bar pointers stay null until creation,
 * so code that can run earlier checks them.
 */
#include "app/CMainFrame.h"

#include "framework/CZentraChekerUtility.h"
#include "framework/FrameResources.h"
#include "framework/ResourceIds.h"
#include "view/C3DModelView.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <X11/XKBlib.h>

#include <cstddef>

namespace zentra::res::embedded {
// The arrays are declared without a length, so sizeof cannot be used on them and each needs its
// own size constant.
extern const unsigned char toolbar128[];
extern const std::size_t toolbar128_size;
extern const unsigned char toolbar135[];
extern const std::size_t toolbar135_size;
}  // namespace zentra::res::embedded

namespace app = zentra::app;
namespace res = zentra::res;

namespace {

// Horizontal room around an indicator's text.
constexpr int kIndicatorMargin = 12;

// State of a lock the toolkit cannot report as a toggle: the keyboard's indicator of that name
// ("Kana": the toolkit has no key code for the kana lock; "Scroll Lock": it reports whether the key
// is held, not whether the lock is on).
bool NamedIndicatorOn(const char* indicator) {
    Display* display = wxGetX11Display();
    if (display == nullptr) {
        return false;
    }
    // True means "only if it exists": an unknown name gives None instead of registering a new atom
    // on the X server.
    const Atom name = XInternAtom(display, indicator, True);
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != False;
}

// Caps and Num come from wxGetKeyState, which reports the toggle state for these keys; the other
// two are looked up by indicator name. A value outside the enumeration counts as off.
bool LockOn(app::LockKey key) {
    switch (key) {
    case app::LockKey::Kana:
        return NamedIndicatorOn("Kana");
    case app::LockKey::Caps:
        return wxGetKeyState(WXK_CAPITAL);
    case app::LockKey::Num:
        return wxGetKeyState(WXK_NUMLOCK);
    case app::LockKey::Scroll:
        return NamedIndicatorOn("Scroll Lock");
    }
    return false;
}

}  // namespace

// Decodes the embedded PNG afresh on each call. An unknown number or a failed decode gives an
// invalid bitmap, so callers must test IsOk.
wxBitmap ToolBarPicture(int resourceId) {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (resourceId == res::IDR_MAINFRAME) {
        data = res::embedded::toolbar128;
        size = res::embedded::toolbar128_size;
    } else if (resourceId == res::IDR_MAINFRAME_DEBUG) {
        data = res::embedded::toolbar135;
        size = res::embedded::toolbar135_size;
    } else {
        return wxBitmap();
    }
    // Registers the PNG handler only when missing, so the function also works before the
    // application has set up its image handlers. The toolkit takes ownership of the handler.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) {
        return wxBitmap();
    }
    return wxBitmap(image);
}

wxBEGIN_EVENT_TABLE(CMainFrame, app::CFrameWnd)
    EVT_MENU(res::ID_VIEW_TOOLBAR, CMainFrame::OnViewToolBar)
    EVT_MENU(res::ID_VIEW_STATUS_BAR, CMainFrame::OnViewStatusBar)
    EVT_UPDATE_UI(res::ID_VIEW_TOOLBAR, CMainFrame::OnUpdateViewToolBar)
    EVT_UPDATE_UI(res::ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
    EVT_MENU(res::ID_APP_EXIT, CMainFrame::OnAppExit)
    EVT_IDLE(CMainFrame::OnIdle)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame() = default;

// The callback set in OnCreate captures this frame, so it has to be removed before the frame's
// members are gone.
CMainFrame::~CMainFrame() {
    // The view may outlive the bars for a moment while the children go: it writes nowhere now.
    if (auto* view = dynamic_cast<C3DModelView*>(GetActiveView())) {
        view->SetStatusTextHandler(nullptr);
    }
}

// The base sees the structure twice, the second time with the title flag removed; a refusal from
// either call stops creation.
bool CMainFrame::PreCreateWindow(app::FrameCreateStruct& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return false;
    }
    // The caption stays as the application sets it: no document title in it.
    cs.frameStyle &= ~app::FWS_ADDTOTITLE;
    return CFrameWnd::PreCreateWindow(cs);
}

// Returns 0 on success and -1 on failure. In normal mode the tool bar is still created, only
// hidden, so the view command can show it later.
int CMainFrame::OnCreate() {
    if (CFrameWnd::OnCreate() == -1) {
        return -1;
    }
    const bool debugMode = CZentraChekerUtility::IsDebugMode() != 0;
    if (!CreateToolBarFromResource(debugMode, debugMode ? res::IDR_MAINFRAME_DEBUG : res::IDR_MAINFRAME)) {
        return -1;
    }
    if (!CreateStatusBarPanes()) {
        return -1;
    }
    // The view writes its drawing-test progress into the message pane.
    if (auto* view = dynamic_cast<C3DModelView*>(GetActiveView())) {
        view->SetStatusTextHandler([this](const wxString& text) {
            if (m_wndStatusBar != nullptr) {
                m_wndStatusBar->SetStatusText(text, res::kStatusMessagePane);
            }
        });
    }
    return 0;
}

// Checks the description and the picture before creating anything. An id of 0 stands for a
// separator and has no cell in the picture.
bool CMainFrame::CreateToolBarFromResource(bool visible, int resourceId) {
    app::ToolBarResource resource;
    if (!app::FindToolBarResource(resourceId, &resource)) {
        return false;
    }
    const wxBitmap picture = ToolBarPicture(resource.bitmapId);
    int images = 0;
    for (int id : resource.buttons) {
        images += id != 0 ? 1 : 0;
    }
    // The picture must fit exactly: three buttons of 16 pixels need a width of 48, whatever the
    // number of separators.
    if (!picture.IsOk() || picture.GetWidth() != images * app::kToolButtonWidth ||
        picture.GetHeight() != app::kToolButtonHeight) {
        return false;
    }
    m_wndToolBar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TOP, app::ToolkitId(res::ID_VIEW_TOOLBAR));
    if (m_wndToolBar == nullptr) {
        return false;
    }
    m_wndToolBar->SetToolBitmapSize(wxSize(app::kToolButtonWidth, app::kToolButtonHeight));
    int image = 0;
    for (int id : resource.buttons) {
        if (id == 0) {
            m_wndToolBar->AddSeparator();
            continue;
        }
        const wxBitmap button = picture.GetSubBitmap(
            wxRect(image * app::kToolButtonWidth, 0, app::kToolButtonWidth, app::kToolButtonHeight));
        // Advances for real buttons only. With ids A, B, 0, C the separator is skipped and C takes
        // cell 2, starting at x = 32.
        ++image;
        m_wndToolBar->AddTool(app::ToolkitId(id), wxString(), button, wxString::FromUTF8(app::CommandToolTip(id)),
                              wxITEM_NORMAL);
        m_wndToolBar->SetToolLongHelp(app::ToolkitId(id), wxString::FromUTF8(app::CommandPrompt(id)));
    }
    // Must follow the last AddTool, as the toolkit lays out the added tools here.
    if (!m_wndToolBar->Realize()) {
        return false;
    }
    if (!visible) {
        m_wndToolBar->Hide();
        // Makes the frame lay itself out again, so the view takes the room of the hidden bar.
        SendSizeEvent();
    }
    return true;
}

// Field 0 is the message pane and indicator i goes into field i + 1. Width -1 lets the message
// pane take the space left over; an indicator whose text is 30 pixels wide gets 42.
bool CMainFrame::CreateStatusBarPanes() {
    const auto& indicators = app::StatusIndicators();
    m_wndStatusBar = CreateStatusBar(static_cast<int>(indicators.size()) + 1, wxSTB_DEFAULT_STYLE,
                                     app::ToolkitId(res::ID_VIEW_STATUS_BAR));
    if (m_wndStatusBar == nullptr) {
        return false;
    }
    std::vector<int> widths{-1};
    for (const app::IndicatorPane& pane : indicators) {
        widths.push_back(m_wndStatusBar->GetTextExtent(wxString::FromUTF8(pane.text)).GetWidth() + kIndicatorMargin);
    }
    m_wndStatusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    SetStatusBarPane(res::kStatusMessagePane);
    SetIdleMessage();
    UpdateIndicators();
    return true;
}

void CMainFrame::SetIdleMessage() {
    if (m_wndStatusBar != nullptr) {
        m_wndStatusBar->SetStatusText(wxString::FromUTF8(app::kIdleMessage), res::kStatusMessagePane);
    }
}

void CMainFrame::UpdateIndicators() {
    if (m_wndStatusBar == nullptr) {
        return;
    }
    const auto& indicators = app::StatusIndicators();
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const wxString text = wxString::FromUTF8(app::IndicatorText(indicators[i], LockOn(indicators[i].key)));
        const int field = static_cast<int>(i) + 1;
        // This runs on each idle event, so a field is written only when its text differs, which
        // spares needless repainting.
        if (m_wndStatusBar->GetStatusText(field) != text) {
            m_wndStatusBar->SetStatusText(text, field);
        }
    }
}

// When the highlight ends, the idle text is put back rather than the earlier content, so a
// progress text from the view reappears only when the view writes again.
void CMainFrame::DoGiveHelp(const wxString& text, bool show) {
    if (m_wndStatusBar == nullptr) {
        return;
    }
    if (show) {
        m_wndStatusBar->SetStatusText(text, res::kStatusMessagePane);
    } else {
        SetIdleMessage();
    }
}

void CMainFrame::OnViewToolBar(wxCommandEvent&) {
    if (m_wndToolBar != nullptr) {
        m_wndToolBar->Show(!m_wndToolBar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&) {
    if (m_wndStatusBar != nullptr) {
        m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateViewToolBar(wxUpdateUIEvent& event) {
    event.Check(m_wndToolBar != nullptr && m_wndToolBar->IsShown());
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) {
    event.Check(m_wndStatusBar != nullptr && m_wndStatusBar->IsShown());
}

void CMainFrame::OnAppExit(wxCommandEvent&) {
    // Close without force goes through the normal close event, which a handler may veto.
    Close();
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    UpdateIndicators();
    // Skip passes the event on, so the toolkit's own idle work, such as menu and tool updates,
    // still happens.
    event.Skip();
}
