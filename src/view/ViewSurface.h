#pragma once

#include "platform/GlxPixelFormats.h"
#include "platform/GlxWindowTarget.h"

#include <wx/glcanvas.h>

#include <memory>

class C3DModelView;

namespace zentra::view {

// The child window that carries the view's GL surface. It is created with the X visual of one
// pixel format and hands its paint, mouse and key events to the view, which is the window the rest
// of the program knows (its size events the view takes itself). It fills the view.
class CViewCanvas : public wxGLCanvas {
public:
    CViewCanvas(C3DModelView* view, const wxGLAttributes& attributes);

    // The canvas's X window, realising the widget first when the toolkit has not done so yet
    // (a view may be set up before its frame is shown). 0 when there is none.
    unsigned long RealizedXWindow();

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void ForwardMouse(wxMouseEvent& event);
    void ForwardKey(wxKeyEvent& event);

    C3DModelView* m_view;

    wxDECLARE_EVENT_TABLE();
};

// Everything the view draws with: the display's numbered pixel formats, the canvas carrying the
// format that was set, and the GLX window target holding the context.
class CViewSurface {
public:
    explicit CViewSurface(std::unique_ptr<platform::GlxPixelFormats> formats);
    ~CViewSurface();

    platform::GlxPixelFormats* Formats() const { return m_formats.get(); }
    platform::GlxWindowTarget* Target() const { return m_target.get(); }
    CViewCanvas* Canvas() const { return m_canvas; }

    // Creates the canvas with format `number`'s visual and sets the format on it (once).
    bool SetPixelFormat(C3DModelView* view, int number);
    // Turns the buffer-swap wait for the display's refresh off where GLX lets us.
    void DisableSwapWait();

private:
    std::unique_ptr<platform::GlxPixelFormats> m_formats;
    std::unique_ptr<platform::GlxWindowTarget> m_target;
    CViewCanvas* m_canvas = nullptr;  // owned by the view as its child window
};

}  // namespace zentra::view
