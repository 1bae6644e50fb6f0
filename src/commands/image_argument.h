#pragma once
// ImageArgument: the forms in which a command accepts an image, tried in this
// order:
//   1. a string: a file path (refused: this build decodes no image files);
//   2. an array of byte values: encoded image bytes (refused likewise);
//   3. an integer: the resource id of an ImageResource in the calling web
//      view's registry;
//   4. an object with "rgba" (array of byte values), "width" and "height":
//      a new image built from them.
// Anything else is a decoding error of the argument.
//
// Decoding (which form) and conversion (to an image) are separate steps: a
// decoding failure is an argument error ("invalid args `key` ..."), while the
// conversion failures are the plain texts below.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/args.h"
#include "commands/image_resource.h"
#include "app/resource_registry.h"

namespace lomira::commands {

struct ImageArgument {
  enum class Form { FilePath, RawBytes, ResourceId, Rgba };
  Form form = Form::Rgba;
  std::string path;                      // FilePath
  std::vector<std::uint8_t> bytes;       // RawBytes
  std::uint32_t rid = 0;                 // ResourceId
  std::shared_ptr<ImageResource> image;  // Rgba
};

// The decoder's message for a value that fits none of the forms.
inline constexpr const char* kImageArgumentMismatch =
    "data did not match any form of ImageArgument (a file path, raw bytes, a resource id, or an object with "
    "rgba, width and height)";
// Conversion failures: "expected RGBA image data, found " + what was found.
inline constexpr const char* kFoundFilePath = "expected RGBA image data, found a file path";
inline constexpr const char* kFoundRawBytes = "expected RGBA image data, found raw bytes";

// The form `value` takes, or nullopt when it fits none.
std::optional<ImageArgument> decode_image_argument(const nlohmann::json& value);
std::optional<ImageArgument> decode_image_argument(const bridge::PageJson& value);

// The image an argument names. Throws bridge::CommandError with the plain text
// for a file path, raw bytes, or a resource id that is missing from `registry`
// or is not an image ("The resource id <rid> is invalid.").
std::shared_ptr<ImageResource> image_from_argument(const ImageArgument& argument, const ResourceRegistry& registry);

// Both steps for the argument `key` of a command, looking resource ids up in
// the calling web view's registry: a missing key or a value of no form fails
// as an argument error of `key`; conversion failures as above.
std::shared_ptr<ImageResource> read_image_argument(const bridge::Invocation& inv, std::string_view key);
// The same for an optional argument: nullptr when absent or null.
std::shared_ptr<ImageResource> read_optional_image_argument(const bridge::Invocation& inv, std::string_view key);

// Reads an array of byte values (0 to 255); on failure returns the decoder's
// message in `error`.
std::optional<std::vector<std::uint8_t>> decode_bytes(const nlohmann::json& value, std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> decode_bytes(const bridge::PageJson& value, std::string* error = nullptr);

// The calling web view's resource registry (sharing the web view entry's
// lifetime); nullptr when the web view is gone.
std::shared_ptr<ResourceRegistry> webview_registry(const bridge::Invocation& inv);

}  // namespace lomira::commands
