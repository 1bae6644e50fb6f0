#pragma once
// The parts of the application state that the bridge and the command modules
// define: the command modules' registry, the channel queue, the event hub and
// the menus' event channels.
#include "app/app_state.h"

namespace lomira::commands {

// Attaches them to `app`, once, right after it is made.
void attach_state_parts(AppState& app);

}  // namespace lomira::commands
