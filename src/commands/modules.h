#pragma once
// The built-in command modules. Each factory builds its module's command table
// (and page script, where it has one); start-up registers them in the order
// path, event, window, webview, app, resources, image, menu, then the channel
// module.
#include "bridge/command.h"

namespace lomira {
class AppState;
}

namespace lomira::commands {

bridge::CommandModule make_path_module(AppState& app);
bridge::CommandModule make_event_module(AppState& app);
bridge::CommandModule make_window_module(AppState& app);
bridge::CommandModule make_webview_module(AppState& app);
bridge::CommandModule make_app_module(AppState& app);
bridge::CommandModule make_resources_module(AppState& app);
bridge::CommandModule make_image_module(AppState& app);
bridge::CommandModule make_menu_module(AppState& app);
bridge::CommandModule make_channel_module(AppState& app);  // "__SHELL_CHANNEL__"

}  // namespace lomira::commands
