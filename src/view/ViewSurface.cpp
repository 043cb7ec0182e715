#include "view/ViewSurface.h"

#include "view/C3DModelView.h"

#include <wx/dcclient.h>

#include "platform/X11ErrorTrap.h"

#include <cstring>

// GTK realises a widget's window when its top-level window is shown. A view may be given its
// context before that, so the canvas realises its own widget (and with it its ancestors).
extern "C" void gtk_widget_realize(void* widget);

namespace zentra::view {

wxBEGIN_EVENT_TABLE(CViewCanvas, wxGLCanvas)
    EVT_PAINT(CViewCanvas::OnPaint)
    EVT_ERASE_BACKGROUND(CViewCanvas::OnEraseBackground)
    EVT_MOUSE_EVENTS(CViewCanvas::ForwardMouse)
    EVT_KEY_DOWN(CViewCanvas::ForwardKey)
    EVT_KEY_UP(CViewCanvas::ForwardKey)
    EVT_CHAR(CViewCanvas::ForwardKey)
wxEND_EVENT_TABLE()

CViewCanvas::CViewCanvas(C3DModelView* view, const wxGLAttributes& attributes)
    : wxGLCanvas(view, attributes, wxID_ANY, wxPoint(0, 0), view->GetClientSize(), wxFULL_REPAINT_ON_RESIZE),
      m_view(view) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

unsigned long CViewCanvas::RealizedXWindow() {
    unsigned long window = GetXWindow();
    if (window == 0 && m_wxwindow != nullptr) {
        gtk_widget_realize(m_wxwindow);
        window = GetXWindow();
    }
    return window;
}

void CViewCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    m_view->OnDraw(&dc);
}

void CViewCanvas::OnEraseBackground(wxEraseEvent&) {
    // OpenGL covers the whole client area: nothing to erase.
}

void CViewCanvas::ForwardMouse(wxMouseEvent& event) {
    // The canvas sits at (0, 0) of the view, so the coordinates stay as they are.
    wxMouseEvent forwarded(event);
    forwarded.SetEventObject(m_view);
    forwarded.SetId(m_view->GetId());
    if (!m_view->GetEventHandler()->ProcessEvent(forwarded)) {
        event.Skip();
    }
}

void CViewCanvas::ForwardKey(wxKeyEvent& event) {
    wxKeyEvent forwarded(event);
    forwarded.SetEventObject(m_view);
    forwarded.SetId(m_view->GetId());
    if (!m_view->GetEventHandler()->ProcessEvent(forwarded)) {
        event.Skip();
    }
}

CViewSurface::CViewSurface(std::unique_ptr<platform::GlxPixelFormats> formats) : m_formats(std::move(formats)) {
    if (m_formats != nullptr) {
        m_target = std::make_unique<platform::GlxWindowTarget>(*m_formats);
    }
}

CViewSurface::~CViewSurface() {
    // The target goes before the formats it refers to; the canvas is the view's child window.
    m_target.reset();
    m_formats.reset();
}

bool CViewSurface::SetPixelFormat(C3DModelView* view, int number) {
    if (m_target == nullptr) {
        return false;
    }
    if (m_target->GetPixelFormat() != 0) {
        return m_target->GetPixelFormat() == number;
    }
    const platform::GlxFormat* format = m_formats->Format(number);
    if (format == nullptr || format->visualId == 0 || m_canvas != nullptr) {
        return false;
    }
    // The canvas is created from a configuration of the toolkit's own connection with the format's
    // visual: the format itself, or for a format of the software connection one with the same visual.
    int canvasConfig = 0;
    if (!format->fromSoftwareConnection) {
        canvasConfig = format->fbconfigId;
    } else {
        for (const platform::GlxFormat& candidate : m_formats->Formats()) {
            if (!candidate.fromSoftwareConnection && candidate.visualId == format->visualId) {
                canvasConfig = candidate.fbconfigId;
                break;
            }
        }
    }
    if (canvasConfig == 0) {
        return false;
    }
    wxGLAttributes attributes;
    attributes.AddAttribute(GLX_FBCONFIG_ID);
    attributes.AddAttribute(canvasConfig);
    attributes.EndList();
    m_canvas = new CViewCanvas(view, attributes);
    if (m_canvas->GetHandle() == nullptr) {
        // The toolkit found no visual for the configuration and made no window: the canvas
        // belongs to no parent that would delete it.
        delete m_canvas;
        m_canvas = nullptr;
        return false;
    }
    const unsigned long window = m_canvas->RealizedXWindow();
    if (window == 0) {
        return false;
    }
    return m_target->SetPixelFormatOnWindow(number, static_cast<Window>(window));
}

void CViewSurface::DisableSwapWait() {
    if (m_target == nullptr || m_target->Context() == nullptr) {
        return;
    }
    Display* display = m_target->ContextDisplay();
    const char* extensions = glXQueryExtensionsString(display, m_formats->Screen());
    if (extensions == nullptr) {
        return;
    }
    const auto has = [extensions](const char* name) {
        const std::size_t length = std::strlen(name);
        for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name)) {
            if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) {
                return true;
            }
        }
        return false;
    };
    platform::X11ErrorTrap trap(display);
    if (has("GLX_EXT_swap_control")) {
        using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
        auto swapInterval = reinterpret_cast<SwapIntervalExt>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (swapInterval != nullptr) {
            swapInterval(display, m_target->XWindow(), 0);
        }
    } else if (has("GLX_MESA_swap_control")) {
        using SwapIntervalMesa = int (*)(unsigned);
        auto swapInterval = reinterpret_cast<SwapIntervalMesa>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (swapInterval != nullptr) {
            swapInterval(0);
        }
    }
    trap.ErrorSeen();
}

}  // namespace zentra::view
