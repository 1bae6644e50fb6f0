#pragma once
// The page channels of the menu module: a "handler" argument read as a channel
// reference, and the channel that carries an item's activations to the page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/menu_channels.h"

namespace lomira {
class AppState;
}

namespace lomira::commands {

// The callback id of "__CHANNEL__:<id>", or nullopt when `text` is not a
// channel reference.
std::optional<std::uint32_t> parse_channel_reference(std::string_view text);
// "invalid channel value `<text>`, expected a string in the `__CHANNEL__:ID` format"
std::string invalid_channel_message(std::string_view text);

// The channel to page callback `channel_id` of web view `webview_label`.
std::shared_ptr<MenuChannel> make_page_channel(AppState& app, const std::string& webview_label,
                                               std::uint32_t channel_id);

}  // namespace lomira::commands
