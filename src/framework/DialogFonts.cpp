#include "framework/DialogFonts.h"

namespace zentra::app {
namespace {

// 9 points, as the dialogs were laid out for.
constexpr int kPointSize = 9;

}  // namespace

wxFont FixedPitchDialogFont() {
    return wxFont(wxFontInfo(kPointSize).Family(wxFONTFAMILY_TELETYPE).FaceName("IPAGothic"));
}

wxFont ProportionalDialogFont() {
    return wxFont(wxFontInfo(kPointSize).Family(wxFONTFAMILY_SWISS).FaceName("IPAPGothic"));
}

}  // namespace zentra::app
