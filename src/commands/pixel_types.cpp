/*
 * Turns logical geometry into the JSON objects that commands answer with. Every integer field goes
 * through scaled(), so rounding, clamping and NaN are settled in one place. The small shapes are
 * nested in the larger ones, and ordered_json keeps keys in the order of assignment, so reordering
 * the lines changes the output.
 */
#include "commands/pixel_types.h"

#include <cmath>
#include <limits>

namespace lomira::commands {

using nlohmann::ordered_json;

namespace {
// Rounds half away from zero and clamps into [lo, hi]; NaN gives 0.
template <class T>
T scaled(double logical, double scale) {
  // 101 at scale 1.5 is 151.5 and becomes 152; -101 becomes -152, which as an unsigned length is
  // then clamped to 0.
  double v = std::round(logical * scale);
  // NaN fails both range tests below and would reach the cast, where converting it, like any
  // out-of-range value, is undefined.
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}
}  // namespace

std::int32_t physical_coordinate(double logical, double scale) { return scaled<std::int32_t>(logical, scale); }
std::uint32_t physical_length(double logical, double scale) { return scaled<std::uint32_t>(logical, scale); }

ordered_json pixel_position(platform::Point p, double scale) {
  ordered_json out = ordered_json::object();
  out["x"] = physical_coordinate(p.x, scale);
  out["y"] = physical_coordinate(p.y, scale);
  return out;
}

ordered_json pixel_size(platform::Size s, double scale) {
  ordered_json out = ordered_json::object();
  out["width"] = physical_length(s.width, scale);
  out["height"] = physical_length(s.height, scale);
  return out;
}

ordered_json pixel_rect(const platform::Rect& r, double scale) {
  ordered_json out = ordered_json::object();
  out["position"] = pixel_position(r.position, scale);
  out["size"] = pixel_size(r.size, scale);
  return out;
}

ordered_json monitor_record(const platform::MonitorInfo& m) {
  ordered_json out = ordered_json::object();
  // Both branches are wrapped because the conditional operator needs a common type.
  out["name"] = m.name ? ordered_json(*m.name) : ordered_json(nullptr);
  out["size"] = pixel_size(m.bounds.size, m.scale_factor);
  out["position"] = pixel_position(m.bounds.position, m.scale_factor);
  out["workArea"] = pixel_rect(m.work_area, m.scale_factor);
  out["scaleFactor"] = std::isfinite(m.scale_factor) ? ordered_json(m.scale_factor) : ordered_json(nullptr);
  return out;
}

ordered_json monitor_record(const std::optional<platform::MonitorInfo>& m) {
  return m ? monitor_record(*m) : ordered_json(nullptr);
}

// Products stay unrounded doubles here: 10.25 at scale 2 is 20.5.
ordered_json cursor_position(platform::Point p, double primary_scale) {
  ordered_json out = ordered_json::object();
  out["x"] = p.x * primary_scale;
  out["y"] = p.y * primary_scale;
  return out;
}

}  // namespace lomira::commands
