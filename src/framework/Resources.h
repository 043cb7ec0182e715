#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The tool's pictures, built into the program from resources/.
namespace zentra::res {

// Icon 128 in 16, 32 and 48 pixels: the application's and the dialogs' icon.
wxIconBundle AppIcons();
// Picture 133: what a correctly drawn drawing test looks like, 326x256, or drawn at twice that
// (652x512, lines and points twice as wide) for a desktop scaled above 100 %, so that the picture
// shown there has no fewer pixels than the screen gives it.
wxBitmap SampleScenePicture(double scale = 1.0);

}  // namespace zentra::res
