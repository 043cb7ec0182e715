#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The tool's pictures, built into the program from resources/.
namespace zentra::res {

// Icon 128 in 16, 32 and 48 pixels: the application's and the dialogs' icon.
wxIconBundle AppIcons();
// Picture 133 (326x256): what a correctly drawn drawing test looks like.
wxBitmap SampleScenePicture();

}  // namespace zentra::res
