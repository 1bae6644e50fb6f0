// libFuzzer target: image arguments (a file path, raw bytes, a resource id, or
// {"rgba", "width", "height"}) and the image commands reading them.
//
// Input: a JSON value, used as the image argument and as the body of the image
// commands. Properties: decoding gives a form or nothing; converting gives the
// image or a CommandError; the commands' answers are valid JSON in UTF-8.
// (An image's data need not fill width x height pixels: images are kept as
// given, and whatever draws one checks its size first.)
#include <cstdint>

#include "commands/image_argument.h"
#include "commands/modules.h"
#include "fuzz_support.h"
#include "app/app_state.h"

using namespace lomira;
using namespace lomira::commands;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bridge::CommandModule module = make_image_module(fuzz::shell());
  static ResourceRegistry registry;
  const auto value = fuzz::read_json(fuzz::text_of(data, size));
  if (!value) return 0;

  if (const auto argument = decode_image_argument(*value)) {
    try {
      const auto image = image_from_argument(*argument, registry);
      if (!image) fuzz::fail("a conversion without an image", value->dump());
    } catch (const bridge::CommandError&) {
    }
  }
  std::string error;
  (void)decode_bytes(*value, &error);

  for (const auto& [name, handler] : module.commands) {
    auto answer = fuzz::run_handler(handler, name, *value);
    // Images made by "new" are closed again, so the registry stays small.
    if (answer && answer->kind == bridge::CommandAnswer::Kind::Json && name == "new") {
      const auto rid = nlohmann::json::parse(answer->data);
      if (rid.is_number_unsigned()) fuzz::shell().webview("main")->resources.close(rid.get<std::uint32_t>());
    }
  }
  return 0;
}
