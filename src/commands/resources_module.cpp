// The resources module: the page releases a native object it holds by id. The
// id is looked for in the calling web view's registry, then in its window's,
// then in the application's; each registry is locked only for its own attempt.
#include "bridge/args.h"
#include "commands/modules.h"
#include "app/app_state.h"

namespace lomira::commands {

namespace {

void close(bridge::Invocation& inv) {
  std::uint32_t rid = bridge::Args(inv).u32("rid");
  AppState& app = *inv.app;
  if (auto webview = app.webview(inv.webview_label); webview && webview->resources.close(rid))
    return inv.resolver.resolve(nullptr);
  if (auto window = app.window(inv.window_label); window && window->resources.close(rid))
    return inv.resolver.resolve(nullptr);
  if (app.app_resources().close(rid)) return inv.resolver.resolve(nullptr);
  throw bridge::CommandError(nlohmann::json(invalid_resource_id_message(rid)));
}

}  // namespace

bridge::CommandModule make_resources_module(AppState&) {
  bridge::CommandModule module;
  module.name = "resources";
  module.commands = {{"close", close}};
  return module;
}

}  // namespace lomira::commands
