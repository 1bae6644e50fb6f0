/*
 * Turns the image argument of a command into an ImageResource in two steps. Decoding picks a form
 * from the JSON type alone and needs no web view; the work is done by templates, so page values
 * and menu descriptions follow the same rules. Conversion then yields pixels or throws, and only
 * the resource id form looks at a registry. read_image_argument and read_optional_image_argument
 * run both steps for a command, while other callers can decode first and convert later.
 */
#include "commands/image_argument.h"

#include "app/app_state.h"

namespace lomira::commands {

using nlohmann::json;
using bridge::PageJson;

namespace {

// Both kinds of JSON value: what a page sent (PageJson) and what the menu
// descriptions are read into.
template <class Json>
std::optional<std::vector<std::uint8_t>> bytes_of(const Json& value, std::string* error) {
  // Lets every failing branch store its message and return in one statement; `error` may be null
  // when the caller wants no text.
  auto failed = [&](std::string message) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  if (!value.is_array()) return failed(bridge::invalid_type_message(value, "a sequence"));
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const Json& v : value) {
    if (!v.is_number_integer()) return failed(bridge::invalid_type_message(v, "u8"));
    // The JSON library stores integers as signed or unsigned, so each is compared in its own type.
    // 255 passes; 256 and -1 fail with the number in the message, and 1.0 has already failed as a
    // non-integer.
    bool in_range = v.is_number_unsigned() ? v.template get<std::uint64_t>() <= 255
                                           : (v.template get<std::int64_t>() >= 0 && v.template get<std::int64_t>() <= 255);
    if (!in_range) return failed("invalid value: integer `" + v.dump() + "`, expected u8");
    out.push_back(static_cast<std::uint8_t>(v.template get<std::int64_t>()));
  }
  return out;
}

// Accepts 0 to 4294967295 in either integer storage; 4294967296, -1 and fractions give nullopt
// instead of being cut to 32 bits.
template <class Json>
std::optional<std::uint32_t> as_u32(const Json& v) {
  if (v.is_number_unsigned()) {
    auto n = v.template get<std::uint64_t>();
    if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n);
  } else if (v.is_number_integer()) {
    auto n = v.template get<std::int64_t>();
    if (n >= 0 && n <= 0xFFFFFFFFll) return static_cast<std::uint32_t>(n);
  }
  return std::nullopt;
}

// The JSON type settles the form: an array holding one bad element fits nothing, and no other form
// is tried for it.
template <class Json>
std::optional<ImageArgument> image_argument_of(const Json& value) {
  ImageArgument arg;
  if (value.is_string()) {
    arg.form = ImageArgument::Form::FilePath;
    arg.path = value.template get<std::string>();
    return arg;
  }
  if (value.is_array()) {
    auto bytes = bytes_of(value, nullptr);
    if (!bytes) return std::nullopt;
    arg.form = ImageArgument::Form::RawBytes;
    arg.bytes = std::move(*bytes);
    return arg;
  }
  if (value.is_number_integer()) {
    auto rid = as_u32(value);
    if (!rid) return std::nullopt;
    arg.form = ImageArgument::Form::ResourceId;
    arg.rid = *rid;
    return arg;
  }
  if (value.is_object()) {
    auto rgba = value.find("rgba");
    auto width = value.find("width");
    auto height = value.find("height");
    if (rgba == value.end() || width == value.end() || height == value.end()) return std::nullopt;
    auto bytes = bytes_of(*rgba, nullptr);
    auto w = as_u32(*width);
    auto h = as_u32(*height);
    if (!bytes || !w || !h) return std::nullopt;
    // The byte count is not compared with the dimensions here; ImageResource::complete() answers
    // that.
    arg.form = ImageArgument::Form::Rgba;
    arg.image = std::make_shared<ImageResource>(std::move(*bytes), *w, *h);
    return arg;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_bytes(const json& value, std::string* error) {
  return bytes_of(value, error);
}
std::optional<std::vector<std::uint8_t>> decode_bytes(const PageJson& value, std::string* error) {
  return bytes_of(value, error);
}
std::optional<ImageArgument> decode_image_argument(const json& value) { return image_argument_of(value); }
std::optional<ImageArgument> decode_image_argument(const PageJson& value) { return image_argument_of(value); }

std::shared_ptr<ImageResource> image_from_argument(const ImageArgument& argument, const ResourceRegistry& registry) {
  switch (argument.form) {
    case ImageArgument::Form::FilePath: throw bridge::CommandError(json(kFoundFilePath));
    case ImageArgument::Form::RawBytes: throw bridge::CommandError(json(kFoundRawBytes));
    case ImageArgument::Form::ResourceId:
      if (auto image = registry.get<ImageResource>(argument.rid)) return image;
      throw bridge::CommandError(json(invalid_resource_id_message(argument.rid)));
    case ImageArgument::Form::Rgba: return argument.image;
  }
  // Reached only if `form` holds a value outside the enumeration.
  throw bridge::CommandError(json(kImageArgumentMismatch));
}

std::shared_ptr<ResourceRegistry> webview_registry(const bridge::Invocation& inv) {
  if (!inv.app) return nullptr;
  auto entry = inv.app->webview(inv.webview_label);
  if (!entry) return nullptr;
  // This pointer shares ownership of the web view entry but points at its `resources` member, so
  // the registry stays valid while a caller holds it, even if the web view closes.
  return std::shared_ptr<ResourceRegistry>(entry, &entry->resources);
}

namespace {

std::shared_ptr<ImageResource> convert(const bridge::Invocation& inv, std::string_view key, const PageJson& value) {
  auto argument = decode_image_argument(value);
  if (!argument) throw bridge::invalid_args(inv.command, key, kImageArgumentMismatch);
  if (argument->form == ImageArgument::Form::ResourceId) {
    auto registry = webview_registry(inv);
    // A vanished web view is reported like an unknown id, since its resources went with it.
    if (!registry) throw bridge::CommandError(json(invalid_resource_id_message(argument->rid)));
    return image_from_argument(*argument, *registry);
  }
  // The other forms never read the registry, so an empty one will do and they work without a web
  // view.
  return image_from_argument(*argument, ResourceRegistry{});
}

}  // namespace

std::shared_ptr<ImageResource> read_image_argument(const bridge::Invocation& inv, std::string_view key) {
  return convert(inv, key, bridge::Args(inv).required(key));
}

std::shared_ptr<ImageResource> read_optional_image_argument(const bridge::Invocation& inv, std::string_view key) {
  const PageJson* value = bridge::Args(inv).optional(key);
  if (!value) return nullptr;
  return convert(inv, key, *value);
}

}  // namespace lomira::commands
