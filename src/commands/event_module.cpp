// The "event" module: listen, unlisten, emit and emit_to. Every command runs as
// a task on the worker pool; the listener table and the web views are reached
// through the EventHub.
#include "bridge/args.h"
#include "bridge/events.h"
#include "commands/modules.h"
#include "app/app_state.h"

namespace lomira::commands {
namespace {

using bridge::Args;
using bridge::EventTarget;

std::string event_name(const Args& args) {
  std::string name = args.string("event");
  if (!bridge::is_valid_event_name(name)) args.fail("event", bridge::kInvalidEventNameMessage);
  return name;
}

EventTarget event_target(const Args& args) {
  auto parsed = bridge::parse_event_target(args.required("target"));
  if (auto* message = std::get_if<std::string>(&parsed)) args.fail("target", *message);
  return std::get<EventTarget>(parsed);
}

// The page's own payload. Its objects reach the listeners with their keys in
// the order the page wrote them.
bridge::Payload payload(const Args& args) {
  const bridge::PageJson* value = args.optional("payload");
  return value ? *value : bridge::Payload(nullptr);
}

void answer(bridge::Invocation& inv, const std::optional<std::string>& failure) {
  if (failure)
    inv.resolver.reject(*failure);
  else
    inv.resolver.resolve(nullptr);
}

}  // namespace

bridge::CommandModule make_event_module(AppState& app) {
  bridge::CommandModule module;
  module.name = "event";

  module.commands["listen"] = bridge::async_handler([&app](bridge::Invocation& inv) {
    Args args(inv);
    std::string event = event_name(args);
    EventTarget target = event_target(args);
    std::uint32_t handler = args.u32("handler");
    app.events().listen(inv.webview_label, event, target, handler,
                        [resolver = inv.resolver](std::variant<std::uint32_t, std::string> result) mutable {
                          if (auto* id = std::get_if<std::uint32_t>(&result))
                            resolver.resolve(*id);
                          else
                            resolver.reject(std::get<std::string>(result));
                        });
  });

  module.commands["unlisten"] = bridge::async_handler([&app](bridge::Invocation& inv) {
    Args args(inv);
    std::string event = event_name(args);
    std::uint32_t id = args.u32("eventId");
    app.events().unlisten(event, id);
    inv.resolver.resolve(nullptr);
  });

  module.commands["emit"] = bridge::async_handler([&app](bridge::Invocation& inv) {
    Args args(inv);
    std::string event = event_name(args);
    answer(inv, app.events().emit_all(event, payload(args)));
  });

  module.commands["emit_to"] = bridge::async_handler([&app](bridge::Invocation& inv) {
    Args args(inv);
    EventTarget target = event_target(args);
    std::string event = event_name(args);
    answer(inv, app.events().emit_to(target, event, payload(args)));
  });

  return module;
}

}  // namespace lomira::commands
