#pragma once
// The page channel that carries item activations to a page callback. Its
// stream starts when it is registered; one that is dropped unregistered (the
// command failed) tells the page nothing.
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
