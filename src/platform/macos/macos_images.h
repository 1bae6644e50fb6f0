#pragma once
// NSImage objects from the shell's images: RGBA pixels and the platform's
// named images.
#import <AppKit/AppKit.h>

#include <optional>
#include <string_view>

#include "config/image.h"

namespace lomira::platform::macos {

// An image of straight (not premultiplied) RGBA pixels; shown at most
// max_side x max_side points when given. nil when the image has fewer bytes
// than its size needs.
NSImage* image_from_rgba(const config::Image& image, std::optional<double> max_side);

// The named image of a native icon name ("Add", "User", ...); nil for any other
// text.
NSImage* named_image(std::string_view native_name);

}  // namespace lomira::platform::macos
