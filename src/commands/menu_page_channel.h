#pragma once
// The page channel that carries an item's activations: a bridge channel made
// on first use, so a registration that is dropped unused (a failed command, or
// the same page callback registered again) sends the page nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/menu_channels.h"

namespace lomira {
class AppState;
}

namespace lomira::commands {

// The channel to page callback `channel_id` of web view `webview_label`.
std::shared_ptr<MenuChannel> make_page_channel(AppState& app, const std::string& webview_label,
                                               std::uint32_t channel_id);

}  // namespace lomira::commands
