/*
 * Runs command handlers, directly or on a worker, and turns the exceptions they throw into
 * rejections.
 */
#include "bridge/command.h"

#include "app/app_state.h"

namespace lomira::bridge {

void call_handler(const CommandHandler& handler, Invocation& inv) {
  try {
    handler(inv);
  } catch (const CommandError& e) {
    inv.resolver.reject(e.value);
  } catch (const std::exception& e) {
    inv.resolver.reject(std::string(e.what()));
  }
}

CommandHandler async_handler(CommandHandler handler) {
  return [handler = std::move(handler)](Invocation& inv) {
    // The task owns the moved invocation, and call_handler catches inside it because exceptions
    // there cannot reach the caller.
    inv.app->workers().spawn([handler, inv = std::move(inv)]() mutable { call_handler(handler, inv); });
  };
}

}  // namespace lomira::bridge
