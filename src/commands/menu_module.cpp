#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_menu_module(AppState&) {
  bridge::CommandModule module;
  module.name = "menu";
  return module;
}

}  // namespace lomira::commands
