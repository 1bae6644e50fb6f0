/*
 * Paints the window icon by formula, one pixel at a time, and hands out a reference to a single
 * shared image.
 */
#include "config/default_icon.h"

namespace lomira::config {

// The artwork is drawn at first use: a rounded teal tile with a white "L".
const Image& default_window_icon() {
  // A local static is initialised once, even when several threads make the first call together.
  static const Image icon = [] {
    Image img;
    img.width = 32;
    img.height = 32;
    img.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        std::uint8_t* p = &img.rgba[(y * 32 + x) * 4];
        // Distance outside the inner square 4 to 27: pixel (1,1) gives 9 + 9 = 18 and is cut off,
        // (1,2) gives 9 + 4 = 13 and stays.
        int dx = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
        int dy = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
        bool inside = dx * dx + dy * dy <= 16;
        bool letter = (x >= 10 && x <= 13 && y >= 7 && y <= 24) || (x >= 10 && x <= 22 && y >= 21 && y <= 24);
        if (!inside) {
          p[0] = p[1] = p[2] = p[3] = 0;
        } else if (letter) {
          p[0] = p[1] = p[2] = p[3] = 255;
        } else {
          p[0] = 16;
          p[1] = static_cast<std::uint8_t>(120 + y * 2);
          p[2] = static_cast<std::uint8_t>(140 + x);
          p[3] = 255;
        }
      }
    }
    return img;
  }();
  return icon;
}

}  // namespace lomira::config
