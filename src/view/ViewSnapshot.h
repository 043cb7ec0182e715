#pragma once

#include <wx/image.h>

class C3DModelView;

// Drawing a view on demand and reading back what it shows: used by the scene-picture program, the
// tests and the benchmark, which draw frames without waiting for the toolkit's paint events.
namespace zentra::view {

// Runs the toolkit's events until the view's GL window is viewable on the screen (its top-level
// window must have been shown). False when that has not happened within `timeoutMs`.
bool WaitUntilViewable(C3DModelView& view, int timeoutMs = 5000);

// Draws one frame now through the view's drawing entry, as a paint of the window would.
void DrawFrameNow(C3DModelView& view);

// What the view's GL window shows on the screen (read from the X server), client-sized, top row
// first. Invalid when the view has no GL window or the server refuses the read.
wxImage ReadWindowPicture(C3DModelView& view);

}  // namespace zentra::view
