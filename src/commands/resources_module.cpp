#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_resources_module(AppState&) {
  bridge::CommandModule module;
  module.name = "resources";
  return module;
}

}  // namespace lomira::commands
