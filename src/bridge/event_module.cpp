/*
 * Builds a module that carries a name and no commands.
 */
#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_event_module(AppState&) {
  bridge::CommandModule module;
  module.name = "event";
  return module;
}

}  // namespace lomira::commands
