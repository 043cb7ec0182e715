#pragma once

#include "framework/FrameResources.h"

#include <wx/frame.h>

#include <vector>

namespace zentra::app {

class CDocument;
class CSingleDocTemplate;

// The toolkit takes window and command ids below 0x7fff only. The tool's numbers (commands from
// 32771, bars 59392 and 59393, the view's pane 59648) are given to it without their top bit, and
// the commands that reach the frame are numbered as the tool's again before they are routed.
inline constexpr int kCommandBase = 0x8000;
constexpr int ToolkitId(int number) {
    return number >= kCommandBase ? number - kCommandBase : number;
}
constexpr int CommandFromToolkitId(int id) {
    return id > 0 && id < kCommandBase ? id + kCommandBase : id;
}

// Frame style bit: the caption shows the document's title before the window title.
inline constexpr long FWS_ADDTOTITLE = 0x8000;

// What a frame is created with; PreCreateWindow may change it.
struct FrameCreateStruct {
    long style = wxDEFAULT_FRAME_STYLE;  // the toolkit's window style
    long frameStyle = FWS_ADDTOTITLE;    // the frame's own style bits
    wxString title;
};

// A document frame: built from a resource set (menu with prompts, accelerator table, icon,
// window title from the document string), hosting one view as its client, and routing every
// command and update-UI request to the view, the document, itself and the application, in this
// order, so that the first that handles it takes it.
class CFrameWnd : public wxFrame {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window from resource set `resourceId`: PreCreateWindow, the window, the menu and
    // accelerators, then OnCreate (which creates the view). False when any step fails; the
    // caller then destroys the frame.
    bool LoadFrame(int resourceId, CSingleDocTemplate* docTemplate);

    wxWindow* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(wxWindow* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;
    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    int GetResourceId() const { return m_nResourceId; }
    long GetFrameStyle() const { return m_nFrameStyle; }

    // Shows the document's title in the caption when the frame style asks for it.
    virtual void OnUpdateFrameTitle();

    // The accelerators the frame was given (empty when its resource set has no table).
    const std::vector<AcceleratorEntry>& GetAccelerators() const { return m_accelerators; }

    // The template is going before the frame: forget it.
    void DetachTemplate() { m_pDocTemplate = nullptr; }

protected:
    virtual bool PreCreateWindow(FrameCreateStruct& cs);
    // Creates the view; 0 on success, -1 on failure.
    virtual int OnCreate();

    bool TryBefore(wxEvent& event) override;

private:
    void BuildMenuBar(int resourceId);
    void OnCharHook(wxKeyEvent& event);

    CSingleDocTemplate* m_pDocTemplate = nullptr;
    wxWindow* m_pActiveView = nullptr;
    int m_nResourceId = 0;
    long m_nFrameStyle = FWS_ADDTOTITLE;
    wxString m_strWindowTitle;
    std::vector<AcceleratorEntry> m_accelerators;
    // Keys that menu texts show as accelerators although the frame has no such accelerator.
    std::vector<AcceleratorEntry> m_menuOnlyKeys;
    bool m_bRouting = false;

    wxDECLARE_EVENT_TABLE();
};

// Commands whose menu items show a check mark.
bool HasCheckMark(int command);

}  // namespace zentra::app
