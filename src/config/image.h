#pragma once
// Image: straight RGBA pixels, four bytes a pixel, rows top to bottom.
#include <cstdint>
#include <vector>

namespace lomira::config {

struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace lomira::config
