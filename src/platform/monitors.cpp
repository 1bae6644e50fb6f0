/*
 * Maps display values the caller has already gathered to MonitorInfo records, calling no desktop
 * API itself. The macOS side builds one record per display and leaves flipping the y axis to the
 * screen_space helpers, while the GDK side copies its rectangles unchanged. Because the results
 * share one coordinate convention, monitor_at can search either platform's list.
 */
#include "platform/monitors.h"

#include "platform/macos_rules/screen_space.h"

namespace lomira::monitors {

std::string mac_monitor_name(std::uint32_t model_number) { return "Monitor #" + std::to_string(model_number); }

platform::MonitorInfo mac_monitor(const MacDisplay& display) {
  platform::MonitorInfo info;
  info.name = mac_monitor_name(display.model_number);
  info.bounds = display.bounds;
  if (display.screen) {
    const MacScreen& s = *display.screen;
    // Both x values come from the same coordinate system, so their difference is a plain distance:
    // a frame at x 1440 with a visible frame at 1510 gives 70, and a display at x 1440 gets a work
    // area starting at 1510.
    double inset_x = s.visible_frame.position.x - s.frame.position.x;
    info.work_area = {{display.bounds.position.x + inset_x, display.bounds.position.y}, s.visible_frame.size};
    info.scale_factor = s.backing_scale_factor;
  } else {
    info.work_area = display.bounds;
    info.scale_factor = 1.0;
  }
  return info;
}

std::vector<platform::MonitorInfo> mac_monitors(const std::vector<MacDisplay>& display_list) {
  std::vector<platform::MonitorInfo> out;
  out.reserve(display_list.size());
  for (const auto& d : display_list) out.push_back(mac_monitor(d));
  return out;
}

platform::Point mac_cursor_top_left(platform::Point mouse_location, double main_display_height) {
  return platform::screen_space::flip_point(mouse_location, main_display_height);
}

platform::Rect mac_view_frame_top_left(const platform::Rect& frame, double container_height) {
  return platform::screen_space::flip_rect(frame, container_height);
}

platform::MonitorInfo gdk_monitor(const GdkMonitorValues& values) {
  platform::MonitorInfo info;
  if (values.model && !values.model->empty()) info.name = values.model;
  info.bounds = values.geometry;
  info.work_area = values.workarea;
  // A zero or negative scale becomes 1, so multiplying points by it never collapses or mirrors
  // sizes.
  info.scale_factor = values.scale_factor > 0 ? values.scale_factor : 1;
  return info;
}

std::optional<platform::MonitorInfo> monitor_at(const std::vector<platform::MonitorInfo>& monitors,
                                                platform::Point point) {
  for (const auto& m : monitors)
    if (m.bounds.contains(point)) return m;
  return std::nullopt;
}

}  // namespace lomira::monitors
