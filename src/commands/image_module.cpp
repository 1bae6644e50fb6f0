#include "commands/modules.h"

namespace lomira::commands {

bridge::CommandModule make_image_module(AppState&) {
  bridge::CommandModule module;
  module.name = "image";
  return module;
}

}  // namespace lomira::commands
