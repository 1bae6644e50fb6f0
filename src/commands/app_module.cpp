#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_app_module(AppState&) {
  bridge::CommandModule module;
  module.name = "app";
  return module;
}

}  // namespace lomira::commands
