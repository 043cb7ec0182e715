#pragma once

#include <wx/cursor.h>
#include <wx/image.h>

// The navigation cursors of the view, drawn by the program itself: 32 x 32 pictures, black shapes
// with a white outline on a transparent ground, with their hot spots.
//   4002 magnifier with plus and minus (hot spot 17, 15)
//   4003 four-way arrow                (17, 15)
//   4004 two circular arrows           (16, 16)
//   4005 one circular arrow            (17, 15)
namespace zentra::view {

inline constexpr int kCursorSize = 32;

// The picture of cursor `id` with its hot spot set as the image's cursor options; an invalid image
// for any other id.
wxImage ViewCursorImage(int id);

// The cursor made from that picture (wxNullCursor for an unknown id).
wxCursor LoadViewCursor(int id);

}  // namespace zentra::view
