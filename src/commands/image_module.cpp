// The image module: images the page creates and reads back by resource id.
// Images live in the calling web view's registry. This build decodes no image
// files, so from_bytes and from_path always fail.
#include "bridge/args.h"
#include "commands/image_argument.h"
#include "commands/modules.h"

namespace lomira::commands {

using nlohmann::json;

namespace {

// A web view that is gone and an id that is not an image in its registry give the page the same
// error.
std::shared_ptr<ImageResource> image_of(bridge::Invocation& inv) {
  std::uint32_t rid = bridge::Args(inv).u32("rid");
  auto registry = webview_registry(inv);
  auto image = registry ? registry->get<ImageResource>(rid) : nullptr;
  if (!image) throw bridge::CommandError(json(invalid_resource_id_message(rid)));
  return image;
}

// Arguments are checked before the registry is looked up, so a bad argument is reported even when
// the web view is gone. The length of `rgba` is not held against the size: 3 bytes with width 1
// and height 1 are stored, and complete() is then false.
void new_image(bridge::Invocation& inv) {
  bridge::Args args(inv);
  std::string error;
  auto rgba = decode_bytes(args.required("rgba"), &error);
  if (!rgba) args.fail("rgba", error);
  std::uint32_t width = args.u32("width");
  std::uint32_t height = args.u32("height");
  auto registry = webview_registry(inv);
  if (!registry) throw bridge::CommandError(json("failed to acquire webview reference"));
  inv.resolver.resolve(registry->add(std::make_shared<ImageResource>(std::move(*rgba), width, height)));
}

void rgba(bridge::Invocation& inv) {
  auto image = image_of(inv);
  // A byte vector becomes a JSON array of numbers, so a complete 2 by 1 image answers with 8
  // numbers.
  inv.resolver.resolve(json(image->rgba()));
}

void size(bridge::Invocation& inv) {
  auto image = image_of(inv);
  // The ordered type keeps width ahead of height; plain json would sort the keys.
  inv.resolver.resolve(nlohmann::ordered_json{{"width", image->width()}, {"height", image->height()}});
}

bridge::CommandHandler unsupported(std::string name) {
  // The text is built once and owned by the handler, because `name` is gone by the time a command
  // runs.
  return [message = name + " is only supported when the build includes the ICO or PNG image-decoding feature"](
             bridge::Invocation& inv) { inv.resolver.reject(message); };
}

}  // namespace

bridge::CommandModule make_image_module(AppState&) {
  bridge::CommandModule module;
  module.name = "image";
  module.commands = {
      {"new", new_image},
      {"from_bytes", unsupported("from_bytes")},
      {"from_path", unsupported("from_path")},
      {"rgba", rgba},
      {"size", size},
  };
  return module;
}

}  // namespace lomira::commands
