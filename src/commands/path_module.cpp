#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_path_module(AppState&) {
  bridge::CommandModule module;
  module.name = "path";
  return module;
}

}  // namespace lomira::commands
