#import <AppKit/AppKit.h>

#include <cstring>

#include "platform/macos/macos_images.h"
#include "platform/macos/macos_strings.h"
#include "platform/macos_rules/menu_icons.h"

namespace lomira::platform::macos {

NSImage* image_from_rgba(const config::Image& image, std::optional<double> max_side) {
  if (!menu_icons::image_is_complete(image)) return nil;
  NSInteger width = image.width, height = image.height;
  NSBitmapImageRep* rep = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                                  pixelsWide:width
                                                                  pixelsHigh:height
                                                               bitsPerSample:8
                                                             samplesPerPixel:4
                                                                    hasAlpha:YES
                                                                    isPlanar:NO
                                                              colorSpaceName:NSDeviceRGBColorSpace
                                                                bitmapFormat:NSBitmapFormatAlphaNonpremultiplied
                                                                 bytesPerRow:width * 4
                                                                bitsPerPixel:32];
  if (!rep || !rep.bitmapData) return nil;
  std::memcpy(rep.bitmapData, image.rgba.data(), static_cast<std::size_t>(width) * height * 4);
  Size shown = max_side ? menu_icons::fit_within(image.width, image.height, *max_side)
                        : Size{double(image.width), double(image.height)};
  NSImage* out = [[NSImage alloc] initWithSize:NSMakeSize(shown.width, shown.height)];
  [out addRepresentation:rep];
  return out;
}

NSImage* named_image(std::string_view native_name) {
  auto name = menu_icons::appkit_image_name(native_name);
  if (!name) return nil;
  return [NSImage imageNamed:ns_string(*name)];
}

}  // namespace lomira::platform::macos
