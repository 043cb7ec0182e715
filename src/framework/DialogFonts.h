#pragma once

#include <wx/font.h>

// Fonts of the tool's dialogs. Their dialog units are taken from these fonts, so the layout keeps
// its proportions whatever the desktop's own font is.
namespace zentra::app {

// Fixed-pitch Japanese font (IPAGothic): a full-width character is exactly two half-width ones
// wide, which the report's columns rely on.
wxFont FixedPitchDialogFont();
// Proportional Japanese font (IPAPGothic) of the About dialog.
wxFont ProportionalDialogFont();

}  // namespace zentra::app
