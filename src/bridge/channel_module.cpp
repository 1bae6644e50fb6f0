/*
 * Builds a command module, setting nothing on it but its name.
 */
#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_channel_module(AppState&) {
  bridge::CommandModule module;
  module.name = "__SHELL_CHANNEL__";
  return module;
}

}  // namespace lomira::commands
