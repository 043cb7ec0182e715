#include "framework/MessageBoxLines.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace zentra::app {
namespace {

constexpr double kMostOfTheScreen = 0.8;

bool EndsPhrase(const std::string& text, std::size_t at, std::size_t* length) {
    static const char* const kMarks[] = {"、", "。", "，", "．", "！", "？", " ", "\n"};
    for (const char* mark : kMarks) {
        const std::size_t n = std::strlen(mark);
        if (text.compare(at, n, mark) == 0) {
            *length = n;
            return true;
        }
    }
    return false;
}

// Wraps the label at phrases only, no wider than most of its screen.
void KeepPhrasesWhole(GtkLabel* label) {
    const std::string text = gtk_label_get_text(label);
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& [begin, end] : MessagePhrases(text)) {
        // Pango takes a range without breaks to forbid the breaks after each of its characters:
        // the range ends before the phrase's last character, so that the break after it (the
        // start of the next phrase) stays.
        const char* last = g_utf8_find_prev_char(text.c_str() + begin, text.c_str() + end);
        const std::size_t lastBegin = last != nullptr ? static_cast<std::size_t>(last - text.c_str()) : begin;
        if (lastBegin <= begin) {
            continue;
        }
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = static_cast<guint>(begin);
        keep->end_index = static_cast<guint>(lastBegin);
        pango_attr_list_insert(attributes, keep);
    }
    gtk_label_set_attributes(label, attributes);
    pango_attr_list_unref(attributes);

    // The width in characters of the font's average character that most of the screen holds.
    GtkWidget* widget = GTK_WIDGET(label);
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, pango_context_get_font_description(context), nullptr);
    const int charWidth = std::max(1, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics)));
    pango_font_metrics_unref(metrics);
    gtk_label_set_max_width_chars(label, std::max(20, static_cast<int>(area.width * kMostOfTheScreen) / charWidth));
}

gboolean OnShow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count == 0) {
        return TRUE;
    }
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (object == nullptr || !GTK_IS_MESSAGE_DIALOG(object)) {
        return TRUE;
    }
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(object));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = children; child != nullptr; child = child->next) {
        if (GTK_IS_LABEL(child->data) && gtk_label_get_line_wrap(GTK_LABEL(child->data))) {
            KeepPhrasesWhole(GTK_LABEL(child->data));
        }
    }
    g_list_free(children);
    return TRUE;  // stay installed
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> MessagePhrases(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> phrases;
    std::size_t begin = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        if (EndsPhrase(text, at, &length)) {
            at += length;
            phrases.emplace_back(begin, at);
            begin = at;
        } else {
            ++at;
        }
    }
    if (begin < text.size()) {
        phrases.emplace_back(begin, text.size());
    }
    return phrases;
}

void KeepMessageBoxPhrasesWhole() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // Every widget's "show": the message box is set up by then, and not yet sized.
    g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, OnShow, nullptr, nullptr);
}

}  // namespace zentra::app
