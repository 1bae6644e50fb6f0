/*
 * Checks that a JSON value has an accepted image shape and later turns it into pixels. read()
 * keeps the value as it came; convert() casts and indexes it without testing again, so it must be
 * given only what read() returned.
 */
#include "commands/menu_image.h"

#include "bridge/command.h"

namespace lomira::commands::menu_image {
namespace {

// An empty array passes. Negative numbers and fractions are not stored as unsigned, so they fail
// before the range test.
bool byte_array(const nlohmann::json& v) {
  if (!v.is_array()) return false;
  for (const auto& b : v)
    if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) return false;
  return true;
}
bool u32_value(const nlohmann::json& v) { return v.is_number_unsigned() && v.get<std::uint64_t>() <= 0xffffffffu; }

}  // namespace

std::optional<Argument> read(const nlohmann::json& value) {
  if (value.is_string() || byte_array(value) || u32_value(value)) return Argument{value};
  if (value.is_object()) {
    auto rgba = value.find("rgba"), width = value.find("width"), height = value.find("height");
    if (rgba != value.end() && width != value.end() && height != value.end() && byte_array(*rgba) &&
        u32_value(*width) && u32_value(*height))
      return Argument{value};
  }
  return std::nullopt;
}

config::Image convert(const Argument& argument, const ResourceRegistry&) {
  const auto& v = argument.value;
  if (v.is_string()) throw bridge::CommandError("expected RGBA image data, found a file path");
  if (v.is_array()) throw bridge::CommandError("expected RGBA image data, found raw bytes");
  if (v.is_number()) throw bridge::CommandError(invalid_resource_id_message(v.get<std::uint32_t>()));
  // Only the object shape is left here, and read() has checked its three keys.
  config::Image image;
  for (const auto& b : v["rgba"]) image.rgba.push_back(static_cast<std::uint8_t>(b.get<unsigned>()));
  image.width = v["width"].get<std::uint32_t>();
  image.height = v["height"].get<std::uint32_t>();
  return image;
}

}  // namespace lomira::commands::menu_image
