#pragma once
// Menu item icons, independent of any toolkit: the platform's named template
// images ("Add", "User", ...) as AppKit names them, and how an RGBA image is
// checked and sized for a menu.
//
// Pure functions (thread-safe).
#include <cstdint>
#include <optional>
#include <string_view>

#include "config/image.h"
#include "platform/types.h"

namespace lomira::platform::menu_icons {

// AppKit's image name for one of the 56 native icon names: the string value of
// the matching NSImageName constant ("Add" -> "NSAddTemplate", "User" ->
// "NSUser"). nullopt for any other text (names are case-sensitive).
std::optional<std::string_view> appkit_image_name(std::string_view native_name);

// True when `image` has a size and at least width x height x 4 bytes.
bool image_is_complete(const config::Image& image);

// The size an image of width x height pixels is shown at in a menu: as it is
// when it fits within max_side x max_side, else scaled down keeping its
// proportions (each side at least 1). Zero when the image has no size.
Size fit_within(std::uint32_t width, std::uint32_t height, double max_side);

}  // namespace lomira::platform::menu_icons
