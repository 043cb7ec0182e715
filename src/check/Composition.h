#pragma once

namespace zentra::check {

// Non-zero when desktop composition is on: a compositing manager owns the _NET_WM_CM_S<screen>
// selection of the default screen of $DISPLAY. Looked up on the first call only (on its own X
// connection, closed again); later calls return the same answer. 0 without an X display.
int IsCompositionEnabled();

}  // namespace zentra::check
