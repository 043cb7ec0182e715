/*
 * Draws a view and reads its window back without waiting for a paint event. The calls build on
 * each other: WaitUntilViewable runs events until the canvas is on screen, DrawFrameNow draws into
 * it, and ReadWindowPicture copies the pixels from the X server. Each asks the view for its GL
 * window anew.
 */
#include "view/ViewSnapshot.h"

#include "view/C3DModelView.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/glcanvas.h>
#include <wx/utils.h>

#include "platform/X11ErrorTrap.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace zentra::view {

bool WaitUntilViewable(C3DModelView& view, int timeoutMs) {
    // The steady clock ignores changes of the system time. A timeout of 0 or less returns false
    // without looking at the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        auto* canvas = dynamic_cast<wxGLCanvas*>(view.GetGLWindow());
        if (canvas != nullptr && canvas->IsShownOnScreen()) {
            // Handles events still queued from the window's appearance before the caller draws.
            wxTheApp->Yield(true);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void DrawFrameNow(C3DModelView& view) {
    wxWindow* surface = view.GetGLWindow();
    if (surface == nullptr) {
        return;
    }
    // A wxPaintDC belongs inside a paint handler, so a client DC is used here.
    wxClientDC dc(surface);
    view.OnDraw(&dc);
}

wxImage ReadWindowPicture(C3DModelView& view) {
    auto* canvas = dynamic_cast<wxGLCanvas*>(view.GetGLWindow());
    if (canvas == nullptr || canvas->GetXWindow() == 0) {
        return wxImage();
    }
    // glFinish completes the drawing and XSync has the server process earlier requests, so the
    // read sees the finished frame and errors of those requests arrive before the trap is set.
    glFinish();
    Display* display = wxGetX11Display();
    XSync(display, False);
    platform::X11ErrorTrap trap(display);
    // The X window's own size: the toolkit may not have passed a new size on to the server yet.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(canvas->GetXWindow()), &attributes) == 0) {
        return wxImage();
    }
    const wxSize size(attributes.width, attributes.height);
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
        return wxImage();
    }
    // XGetImage raises BadMatch for a window that is unmapped or partly off the screen; Xlib's
    // default handler would end the program.
    XImage* ximage = XGetImage(display, static_cast<Window>(canvas->GetXWindow()), 0, 0,
                               static_cast<unsigned>(size.GetWidth()), static_cast<unsigned>(size.GetHeight()),
                               AllPlanes, ZPixmap);
    if (trap.ErrorSeen() || ximage == nullptr) {
        if (ximage != nullptr) {
            XDestroyImage(ximage);
        }
        return wxImage();
    }
    // Scales a masked field to 0..255 with rounding: mask 0xF800 gives shift 11 and max 31, so
    // field value 16 becomes (4080 + 15) / 31 = 132. A zero mask would loop forever and then
    // divide by zero.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) {
            return static_cast<unsigned char>(0);
        }
        int shift = 0;
        while (((mask >> shift) & 1UL) == 0) {
            ++shift;
        }
        const unsigned long max = mask >> shift;
        return static_cast<unsigned char>((((pixel & mask) >> shift) * 255UL + max / 2) / max);
    };
    // No clearing is needed because the loops set every pixel.
    wxImage image(size.GetWidth(), size.GetHeight(), false);
    for (int y = 0; y < size.GetHeight(); ++y) {
        for (int x = 0; x < size.GetWidth(); ++x) {
            const unsigned long pixel = XGetPixel(ximage, x, y);
            image.SetRGB(x, y, channel(pixel, ximage->red_mask), channel(pixel, ximage->green_mask),
                         channel(pixel, ximage->blue_mask));
        }
    }
    XDestroyImage(ximage);
    return image;
}

}  // namespace zentra::view
