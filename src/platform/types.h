#pragma once
// Plain geometry and display types shared by the platform layer and its users.
// Positions and sizes are logical units (points) unless a name says otherwise.
#include <optional>
#include <string>

namespace lomira::platform {

struct Point {
  double x = 0, y = 0;
};
struct Size {
  double width = 0, height = 0;
};
struct Rect {
  Point position;
  Size size;
  bool contains(Point p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.width &&
           p.y < position.y + size.height;
  }
};

// One display. `bounds` and `work_area` are in the global display space, in
// points, origin at the top-left of the primary display, y growing downwards.
struct MonitorInfo {
  std::optional<std::string> name;
  Rect bounds;
  Rect work_area;
  double scale_factor = 1.0;
};

enum class Theme { Light, Dark };

}  // namespace lomira::platform
