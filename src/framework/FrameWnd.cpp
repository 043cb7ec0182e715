/*
 * Turns a resource set into a document frame and then carries its commands. LoadFrame builds in a
 * fixed order: title, creation parameters, window, menu bar, accelerator table, and last the view,
 * which the document template creates. After that TryBefore takes menu commands and update-UI
 * requests, puts the tool's number back on them and offers them to view, document, frame and
 * application. Keys take a second path: BuildMenu collects those the menu texts show, BuildMenuBar
 * keeps the ones with no accelerator behind them, and OnCharHook swallows these when they are
 * pressed.
 */
#include "framework/FrameWnd.h"

#include "framework/CommandRoute.h"
#include "framework/DocTemplate.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <memory>

namespace zentra::app {
namespace {

int ToolkitAcceleratorFlags(int modifiers) {
    int flags = wxACCEL_NORMAL;
    if ((modifiers & ACC_ALT) != 0) flags |= wxACCEL_ALT;
    if ((modifiers & ACC_CTRL) != 0) flags |= wxACCEL_CTRL;
    if ((modifiers & ACC_SHIFT) != 0) flags |= wxACCEL_SHIFT;
    return flags;
}

// Brings a key press to the same ACC_ bits the accelerator entries use, so that SameKey can
// compare the two.
int KeyModifiers(const wxKeyEvent& event) {
    int modifiers = ACC_NONE;
    if (event.AltDown()) modifiers |= ACC_ALT;
    if (event.ControlDown()) modifiers |= ACC_CTRL;
    if (event.ShiftDown()) modifiers |= ACC_SHIFT;
    return modifiers;
}

int AcceleratorModifiers(int toolkitFlags) {
    int modifiers = ACC_NONE;
    if ((toolkitFlags & wxACCEL_ALT) != 0) modifiers |= ACC_ALT;
    if ((toolkitFlags & wxACCEL_CTRL) != 0) modifiers |= ACC_CTRL;
    if ((toolkitFlags & wxACCEL_SHIFT) != 0) modifiers |= ACC_SHIFT;
    return modifiers;
}

// Ignores the command: a key counts as known even if the table binds it to another command than
// the menu does.
bool SameKey(const AcceleratorEntry& a, const AcceleratorEntry& b) {
    return a.modifiers == b.modifiers && a.keyCode == b.keyCode;
}

// Calls itself for popups with the same shownKeys, so keys from all depths land in one list. The
// caller must hand the returned menu to a menu bar or a parent menu, which then owns it.
wxMenu* BuildMenu(const std::vector<MenuEntry>& items, std::vector<AcceleratorEntry>* shownKeys) {
    auto* menu = new wxMenu();
    for (const MenuEntry& entry : items) {
        if (entry.IsSeparator()) {
            menu->AppendSeparator();
        } else if (entry.IsPopup()) {
            menu->AppendSubMenu(BuildMenu(entry.items, shownKeys), wxString::FromUTF8(entry.text));
        } else {
            menu->Append(ToolkitId(entry.id), wxString::FromUTF8(entry.text), wxString::FromUTF8(CommandPrompt(entry.id)),
                         HasCheckMark(entry.id) ? wxITEM_CHECK : wxITEM_NORMAL);
            // Create returns null for a text that shows no key, otherwise a new object the caller
            // must delete. The entry stored below keeps the tool's command number, not the
            // toolkit's id.
            const std::unique_ptr<wxAcceleratorEntry> shown(wxAcceleratorEntry::Create(wxString::FromUTF8(entry.text)));
            if (shown != nullptr) {
                shownKeys->push_back({AcceleratorModifiers(shown->GetFlags()), shown->GetKeyCode(), entry.id});
            }
        }
    }
    return menu;
}

}  // namespace

bool HasCheckMark(int command) {
    switch (command) {
    case res::ID_VIEW_TOOLBAR:
    case res::ID_VIEW_STATUS_BAR:
    case res::ID_ANIMATE:
    case res::ID_MASK_VERTEX:
    case res::ID_MASK_LINE:
    case res::ID_MASK_FACE:
        return true;
    default:
        return false;
    }
}

wxBEGIN_EVENT_TABLE(CFrameWnd, wxFrame)
    EVT_CHAR_HOOK(CFrameWnd::OnCharHook)
wxEND_EVENT_TABLE()

CFrameWnd::CFrameWnd() = default;

// The pointer is null when the template went first and called DetachTemplate; otherwise the
// template is told here, so that it does not keep a frame that is gone.
CFrameWnd::~CFrameWnd() {
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->OnFrameDestroyed(this);
    }
}

bool CFrameWnd::LoadFrame(int resourceId, CSingleDocTemplate* docTemplate) {
    m_nResourceId = resourceId;
    m_pDocTemplate = docTemplate;

    // The window title: the document string's first field, or the application's name.
    m_strWindowTitle = wxString::FromUTF8(DocumentStringField(DocumentString(resourceId), 0));
    if (m_strWindowTitle.empty()) {
        m_strWindowTitle = wxString::FromUTF8(res::kAppName);
    }
    FrameCreateStruct cs;
    cs.title = m_strWindowTitle;
    if (!PreCreateWindow(cs)) {
        return false;
    }
    // Read only after PreCreateWindow, which may have changed it; OnUpdateFrameTitle goes by this
    // copy.
    m_nFrameStyle = cs.frameStyle;
    if (!Create(nullptr, wxID_ANY, cs.title, wxDefaultPosition, wxSize(800, 600), cs.style)) {
        return false;
    }
    if (resourceId == res::IDR_MAINFRAME) {
        SetIcons(res::AppIcons());
    }
    BuildMenuBar(resourceId);

    m_accelerators = AcceleratorResource(resourceId);
    if (!m_accelerators.empty()) {
        std::vector<wxAcceleratorEntry> entries;
        for (const AcceleratorEntry& a : m_accelerators) {
            // The table holds toolkit ids: command 57601 is registered as 24833, and TryBefore
            // adds the 32768 back when the key is pressed.
            entries.emplace_back(ToolkitAcceleratorFlags(a.modifiers), a.keyCode, ToolkitId(a.command));
        }
        SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    }
    return OnCreate() == 0;
}

void CFrameWnd::BuildMenuBar(int resourceId) {
    const std::vector<MenuEntry> popups = MenuResource(resourceId);
    if (popups.empty()) {
        return;
    }
    std::vector<AcceleratorEntry> shownKeys;
    auto* bar = new wxMenuBar();
    for (const MenuEntry& popup : popups) {
        bar->Append(BuildMenu(popup.items, &shownKeys), wxString::FromUTF8(popup.text));
    }
    SetMenuBar(bar);
    // A menu text may show a key (the toolkit then binds it) that the frame's accelerator table
    // does not have: such keys are to do nothing, as without the table - except the desktop's own
    // keys, which act in every mode.
    std::vector<AcceleratorEntry> table = AcceleratorResource(resourceId);
    for (const AcceleratorEntry& key : DesktopKeys()) {
        table.push_back(key);
    }
    // Set 135 has no table, so there the desktop keys alone are let through and the other keys its
    // menu shows go to m_menuOnlyKeys.
    for (const AcceleratorEntry& key : shownKeys) {
        bool inTable = false;
        for (const AcceleratorEntry& a : table) {
            inTable = inTable || SameKey(a, key);
        }
        if (!inTable) {
            m_menuOnlyKeys.push_back(key);
        }
    }
}

void CFrameWnd::OnCharHook(wxKeyEvent& event) {
    const AcceleratorEntry pressed{KeyModifiers(event), event.GetKeyCode(), 0};
    for (const AcceleratorEntry& key : m_menuOnlyKeys) {
        if (SameKey(key, pressed)) {
            return;  // consumed: neither the menu's binding nor anything else acts on it
        }
    }
    event.Skip();
}

bool CFrameWnd::PreCreateWindow(FrameCreateStruct& cs) {
    // An override that clears the style to 0 makes LoadFrame give up before a window exists.
    return cs.style != 0;
}

int CFrameWnd::OnCreate() {
    if (m_pDocTemplate == nullptr) {
        return -1;
    }
    wxWindow* view = m_pDocTemplate->CreateView(this);
    if (view == nullptr) {
        return -1;
    }
    // Set only once the view exists; from here on it is the first target of a routed command.
    SetActiveView(view);
    return 0;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pDocTemplate != nullptr ? m_pDocTemplate->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle() {
    if ((m_nFrameStyle & FWS_ADDTOTITLE) == 0) {
        return;
    }
    const CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->GetTitle().empty()) {
        // A document titled "a" in a frame titled "ZentraChecker" gives "a - ZentraChecker";
        // without a document title the window title stands alone.
        SetTitle(document->GetTitle() + " - " + m_strWindowTitle);
    } else {
        SetTitle(m_strWindowTitle);
    }
}

bool CFrameWnd::TryBefore(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (!m_bRouting && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)) {
        // Routed under the tool's own command number; the toolkit gets its id back afterwards.
        const int toolkitId = event.GetId();
        event.SetId(CommandFromToolkitId(toolkitId));
        // The frame is itself one of the targets, so the event can come back to this method while
        // it is being routed. The flag sends it straight to wxFrame then, instead of starting the
        // route again and adding the base to its id twice over.
        m_bRouting = true;
        const bool handled = RouteCommand(event, {GetActiveView(), GetActiveDocument(), this, wxTheApp});
        m_bRouting = false;
        event.SetId(toolkitId);
        if (handled) {
            return true;
        }
    }
    return wxFrame::TryBefore(event);
}

}  // namespace zentra::app
