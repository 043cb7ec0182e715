#include "framework/WindowIdentity.h"

#include <wx/app.h>
#include <wx/icon.h>

#include <gtk/gtk.h>

namespace zentra::app {

void ApplyWindowIdentity(const wxIconBundle& icons) {
    if (wxTheApp != nullptr) {
        // The class the framework gives its own top-level windows: the class name, or where none
        // is set, the application's name.
        const wxString className =
            wxTheApp->GetClassName().empty() ? wxTheApp->GetAppName() : wxTheApp->GetClassName();
        gdk_set_program_class(className.utf8_str());
    }
    GList* list = nullptr;
    for (std::size_t i = 0; i < icons.GetIconCount(); ++i) {
        const wxIcon icon = icons.GetIconByIndex(i);
        if (!icon.IsOk()) continue;
        if (GdkPixbuf* pixbuf = icon.GetPixbuf()) list = g_list_append(list, pixbuf);
    }
    if (list != nullptr) {
        // GTK takes its own references to the pictures; the list is ours.
        gtk_window_set_default_icon_list(list);
        g_list_free(list);
    }
}

}  // namespace zentra::app
