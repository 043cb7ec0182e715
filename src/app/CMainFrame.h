#pragma once

#include "framework/FrameWnd.h"

#include <wx/bitmap.h>

class wxStatusBar;
class wxToolBar;
class wxUpdateUIEvent;

// The drawing-test window: the view inside, a tool bar (set 128: About only, hidden at start; set
// 135: New, Open and About, shown) and a status bar with the message pane and the lock indicators
// "ｶﾅ", "CAP", "NUM" and "SCRL". The caption never shows the document's title. It handles showing
// and hiding both bars (59392, 59393, with check marks) and the exit command 57665.
class CMainFrame : public zentra::app::CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    wxStatusBar* m_wndStatusBar = nullptr;
    wxToolBar* m_wndToolBar = nullptr;

    // The text of the message pane when nothing else is shown there.
    void SetIdleMessage();
    // Reads the lock keys and puts their indicators into the status bar.
    void UpdateIndicators();

    // Shows a prompt in the message pane while a menu item or tool is highlighted, and the idle
    // text afterwards.
    void DoGiveHelp(const wxString& text, bool show) override;

protected:
    bool PreCreateWindow(zentra::app::FrameCreateStruct& cs) override;
    int OnCreate() override;

private:
    bool CreateToolBarFromResource(bool visible, int resourceId);
    bool CreateStatusBarPanes();

    void OnViewToolBar(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewToolBar(wxUpdateUIEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The tool-bar picture of a resource set (16x15 per button); invalid for any other number.
wxBitmap ToolBarPicture(int resourceId);
