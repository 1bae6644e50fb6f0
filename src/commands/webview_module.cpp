#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_webview_module(AppState&) {
  bridge::CommandModule module;
  module.name = "webview";
  return module;
}

}  // namespace lomira::commands
