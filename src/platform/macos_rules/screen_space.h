#pragma once
// Coordinates on a desktop whose native space is measured upwards. AppKit puts
// the origin of its screen space at the bottom-left corner of the primary
// display (the first screen) with y growing upwards; the shell reports every
// position from the top-left corner of the primary display with y growing
// downwards. Both are in points. The flips below need only the primary
// display's height and are their own inverse.
//
// Every function here is a pure function of its arguments (thread-safe).
#include "platform/types.h"

namespace lomira::platform::screen_space {

// A point flipped between the two spaces: (x, primary_height - y).
Point flip_point(Point p, double primary_height);

// A rectangle flipped between the two spaces: its other horizontal edge
// becomes its origin, so (x, primary_height - y - height) with the same size.
Rect flip_rect(const Rect& r, double primary_height);

// The top-left corner, in the shell's space, of a frame given in AppKit's
// space (a window's frame, a screen's frame).
Point top_left_corner(const Rect& upward_frame, double primary_height);

// The origin (bottom-left corner) AppKit wants for a frame of `size` whose
// top-left corner should be `top_left` in the shell's space.
Point upward_origin_for_top_left(Point top_left, Size size, double primary_height);

// The origin that centres a frame of `size` in `area` (both in the same space;
// in AppKit's, an area such as a screen's visible frame).
Point centred_origin(const Rect& area, Size size);

// A point in a view's own coordinates measured from the view's top edge. A
// flipped view already measures downwards; an unflipped one measures up from
// its bottom edge, so y becomes view_height - y. This is where drag positions
// and mouse positions over the web view come from.
Point view_point_from_top(Point in_view, double view_height, bool view_is_flipped);

}  // namespace lomira::platform::screen_space
