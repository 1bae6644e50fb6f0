#pragma once
// The application icon as the window carries it: PNG images in the sizes the
// packages install (32, 128 and 256 pixels), drawn at build time by
// packaging/make_icons.py and embedded in the program.
#include <string_view>
#include <vector>

namespace lomira::embedded {
extern const std::vector<std::string_view> window_icons;  // smallest first
}  // namespace lomira::embedded
