#pragma once
// The pixel shapes the window and web view commands answer with. Every value is
// in physical pixels: a logical value times the scale factor, rounded to the
// nearest integer (halves away from zero) and clamped to the field's range.
//   PixelPosition  {"x": i32, "y": i32}
//   PixelSize      {"width": u32, "height": u32}
//   PixelRect      {"position": PixelPosition, "size": PixelSize}
//   MonitorRecord  {"name", "size", "position", "workArea", "scaleFactor"}
// Keys are written in exactly these orders.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/types.h"

namespace lomira::commands {

std::int32_t physical_coordinate(double logical, double scale);
std::uint32_t physical_length(double logical, double scale);

nlohmann::ordered_json pixel_position(platform::Point logical, double scale);
nlohmann::ordered_json pixel_size(platform::Size logical, double scale);
nlohmann::ordered_json pixel_rect(const platform::Rect& logical, double scale);

// One display: its bounds and work area scaled by its own scale factor. A scale
// factor that is not finite is written as null (and the lengths then as 0).
nlohmann::ordered_json monitor_record(const platform::MonitorInfo& monitor);
// A MonitorRecord, or null.
nlohmann::ordered_json monitor_record(const std::optional<platform::MonitorInfo>& monitor);

// The cursor in the module's convention: {"x": f64, "y": f64}, physical pixels
// of the global display space, from a top-left-origin position in points and the
// primary display's scale factor (1.0 without a primary display).
nlohmann::ordered_json cursor_position(platform::Point logical, double primary_scale);

}  // namespace lomira::commands
