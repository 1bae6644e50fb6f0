#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_window_module(AppState&) {
  bridge::CommandModule module;
  module.name = "window";
  return module;
}

}  // namespace lomira::commands
