// The built-in module "__SHELL_CHANNEL__": its one command "fetch" hands a
// parked channel value to the page. Exempt from the access decision.
#include "bridge/channel.h"
#include "bridge/request.h"
#include "commands/modules.h"
#include "app/app_state.h"

namespace lomira::commands {

bridge::CommandModule make_channel_module(AppState& app) {
  bridge::CommandModule module;
  module.name = "__SHELL_CHANNEL__";
  module.commands["fetch"] = [&app](bridge::Invocation& inv) {
    const std::string* header = bridge::find_header(inv.headers, bridge::kChannelIdHeader);
    std::optional<std::uint32_t> id;
    if (header && bridge::is_header_text(*header)) id = bridge::parse_u32(*header);
    if (!id) throw bridge::CommandError("missing channel id header");
    std::optional<bridge::ChannelValue> value = app.channel_queue().take(*id);
    if (!value) throw bridge::CommandError("data not found");
    if (value->kind == bridge::ChannelValue::Kind::Bytes)
      inv.resolver.resolve_bytes(std::move(value->data));
    else
      inv.resolver.resolve_json_text(std::move(value->data));
  };
  return module;
}

}  // namespace lomira::commands
