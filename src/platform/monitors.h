#pragma once
// How each desktop's display and pointer data become the shell's portable
// MonitorInfo list and top-left cursor position. The rules are plain functions
// of plain data, so both platforms' rules are tested on any host; the backends
// gather the raw values and call them.
//
// Shared convention of the results: the global display space in points, origin
// at the top-left corner of the primary display, y growing downwards; each
// display carries its own scale factor (physical = points x scale).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace lomira::monitors {

// ---- macOS -------------------------------------------------------------------

// The screen object of a display, in the desktop's own coordinates (origin at the
// bottom-left of the main display, y growing upwards, points).
struct MacScreen {
  platform::Rect frame;          // the whole screen
  platform::Rect visible_frame;  // without the menu bar and the dock
  double backing_scale_factor = 1.0;
};

// One active display as the display services report it.
struct MacDisplay {
  std::uint32_t model_number = 0;
  // The global display rectangle: points, origin at the top-left of the main
  // display, size of the current mode.
  platform::Rect bounds;
  std::optional<MacScreen> screen;  // none when the OS has no screen object for it
};

// "Monitor #" + the model number in decimal.
std::string mac_monitor_name(std::uint32_t model_number);

// A display's MonitorInfo: the name above; bounds as reported; the work area at
// the display's top-left corner moved right by the visible frame's horizontal
// inset (the menu bar's inset is not added to y), sized as the visible frame;
// the backing scale factor. Without a screen object the work area is the whole
// display and the scale factor 1.0.
platform::MonitorInfo mac_monitor(const MacDisplay& display);

// The displays in the display list's order.
std::vector<platform::MonitorInfo> mac_monitors(const std::vector<MacDisplay>& display_list);

// The mouse location (bottom-left origin of the main display, points) turned to
// the top-left origin, given the main display's height in points.
platform::Point mac_cursor_top_left(platform::Point mouse_location, double main_display_height);

// A view's frame inside its containing view, given in the desktop's upward-
// measuring coordinates, turned to a top-left origin: y becomes the container's
// height minus the frame's bottom edge and height.
platform::Rect mac_view_frame_top_left(const platform::Rect& frame, double container_height);

// ---- Linux (GDK) -------------------------------------------------------------

// One GDK monitor's values: model, geometry and work area in application pixels
// (top-left origin of the screen), integer scale factor.
struct GdkMonitorValues {
  std::optional<std::string> model;
  platform::Rect geometry;
  platform::Rect workarea;
  int scale_factor = 1;
};

// Named after its model (no name when GDK reports none or an empty one).
platform::MonitorInfo gdk_monitor(const GdkMonitorValues& values);

// ---- shared ------------------------------------------------------------------

// The first display, in list order, whose bounds contain `point` (points, as
// given, no conversion); none when no display does.
std::optional<platform::MonitorInfo> monitor_at(const std::vector<platform::MonitorInfo>& monitors,
                                                platform::Point point);

}  // namespace lomira::monitors
