#include "check/ReportBox.h"

#include "framework/ClassicScrollBars.h"

#include <wx/textctrl.h>

// The text box's GTK widgets and cairo's font options (the toolkit's shared libraries; no headers
// needed).
extern "C" {
typedef struct _cairo_font_options cairo_font_options_t;
cairo_font_options_t* cairo_font_options_create();
void cairo_font_options_destroy(cairo_font_options_t* options);
void cairo_font_options_set_hint_style(cairo_font_options_t* options, int hintStyle);
void gtk_widget_set_font_options(GtkWidget* widget, const cairo_font_options_t* options);
}

namespace zentra::check {

namespace {

constexpr int kCairoHintStyleSlight = 1;

}  // namespace

void ShowWholeGlyphsAndScrollBars(wxTextCtrl* box) {
    if (box == nullptr || !box->IsMultiLine()) {
        return;
    }
    // A multi-line box is a text view inside a scrolled window.
    GtkWidget* scrolled = static_cast<GtkWidget*>(box->GetHandle());
    GtkWidget* view = box->GetConnectWidget();
    if (scrolled == nullptr || view == nullptr || scrolled == view) {
        return;
    }
    // Classic scroll bars: there whenever the text is larger than the box.
    app::ShowClassicScrollBars(box);
    // Full hinting fits IPAGothic's one-pixel underscore to the pixel grid at some sizes (9 points
    // at 96 dpi, 12 points) by dropping it altogether: "x86_64" reads "x86 64". Slight hinting
    // keeps every stroke.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, kCairoHintStyleSlight);
    gtk_widget_set_font_options(view, options);
    cairo_font_options_destroy(options);
}

}  // namespace zentra::check
