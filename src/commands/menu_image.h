#pragma once
// The images of menu icons and of the About panel, as the menu module reads
// and converts them: the page's ImageArgument forms, tried in order (a file
// path, raw encoded bytes, an image resource id, an {rgba, width, height}
// object).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/resource_registry.h"
#include "config/app_context.h"

namespace lomira::commands::menu_image {

struct Argument {
  nlohmann::json value;  // interim: the value as read, its form checked
};

// The argument `value` holds, or nullopt when it fits none of the forms.
std::optional<Argument> read(const nlohmann::json& value);

// The image of `argument`; throws bridge::CommandError with the image texts
// ("expected RGBA image data, found a file path", ..., invalid resource id).
config::Image convert(const Argument& argument, const ResourceRegistry& registry);

}  // namespace lomira::commands::menu_image
