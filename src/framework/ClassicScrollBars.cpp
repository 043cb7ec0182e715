#include "framework/ClassicScrollBars.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace zentra::app {

void ShowClassicScrollBars(wxWindow* control) {
    if (control == nullptr) {
        return;
    }
    // A control with scroll bars is a GTK scrolled window around its drawing area (a text view,
    // the generic list's own window).
    GtkWidget* widget = static_cast<GtkWidget*>(control->GetHandle());
    if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
    }
}

}  // namespace zentra::app
