/*
 * Plain arithmetic in which both window conversions go through flip_rect, so the choice of edge is
 * made in one place.
 */
#include "platform/macos_rules/screen_space.h"

namespace lomira::platform::screen_space {

Point flip_point(Point p, double primary_height) { return {p.x, primary_height - p.y}; }

Rect flip_rect(const Rect& r, double primary_height) {
  // With a primary height of 900, y 100 and height 300 give 500, and flipping again gives 100.
  return {{r.position.x, primary_height - r.position.y - r.size.height}, r.size};
}

Point top_left_corner(const Rect& upward_frame, double primary_height) {
  return flip_rect(upward_frame, primary_height).position;
}

Point upward_origin_for_top_left(Point top_left, Size size, double primary_height) {
  return flip_rect({top_left, size}, primary_height).position;
}

// A size larger than the area overhangs it equally on both sides.
Point centred_origin(const Rect& area, Size size) {
  return {area.position.x + (area.size.width - size.width) / 2, area.position.y + (area.size.height - size.height) / 2};
}

Point view_point_from_top(Point in_view, double view_height, bool view_is_flipped) {
  if (view_is_flipped) return in_view;
  return {in_view.x, view_height - in_view.y};
}

}  // namespace lomira::platform::screen_space
