#pragma once

class wxWindow;

namespace zentra::app {

// Gives a scrolling control of the toolkit classic scroll bars, shown whenever its contents are
// larger than it, instead of GTK's overlay scroll bars, which show only while the pointer moves
// over the control (a list of hundreds of rows then looks like all there is). Does nothing to a
// control that does not scroll through a GTK scrolled window.
void ShowClassicScrollBars(wxWindow* control);

}  // namespace zentra::app
