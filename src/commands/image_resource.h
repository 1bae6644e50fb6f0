#pragma once
// ImageResource: an image held for the page in a resource registry. Immutable
// once made, so one may be shared between threads and registries freely.
#include <cstdint>
#include <utility>
#include <vector>

#include "app/resource_registry.h"

namespace lomira::commands {

class ImageResource : public Resource {
 public:
  ImageResource(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

  // Four bytes per pixel: red, green, blue, alpha. Pages may create images
  // whose byte count differs from width * height * 4; see complete().
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  // True when the bytes are exactly width * height * 4 and the image is not
  // empty. Code that hands the pixels to a native image must check this first.
  bool complete() const {
    return width_ > 0 && height_ > 0 &&
           rgba_.size() == static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * 4u;
  }

 private:
  std::vector<std::uint8_t> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace lomira::commands
