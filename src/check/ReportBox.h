#pragma once

class wxTextCtrl;

namespace zentra::check {

// Makes a multi-line text box draw every stroke of its font (IPAGothic's thin underscore among
// them) and show its scroll bars whenever the text is larger than the box (GTK's overlay scroll
// bars show only while the pointer moves over the box).
void ShowWholeGlyphsAndScrollBars(wxTextCtrl* box);

}  // namespace zentra::check
