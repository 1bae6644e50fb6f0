#pragma once
// Command modules and the invocation a handler receives.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/json_reader.h"
#include "bridge/resolver.h"
#include "platform/platform.h"

namespace lomira {
class AppState;
}
namespace lomira::access {
struct CommandGrant;
}

namespace lomira::bridge {

// A request body: a JSON value as the page wrote it, or raw bytes (an
// octet-stream payload).
struct Bytes {
  std::string data;
};
using Body = std::variant<PageJson, Bytes>;

// An error a handler throws to fail its request with `value` (usually a JSON
// string). Handlers may also reject through the resolver directly.
struct CommandError {
  nlohmann::json value;
  explicit CommandError(nlohmann::json v) : value(std::move(v)) {}
};

struct Invocation {
  std::string command;  // the command name alone (the part after "|")
  Body body;
  platform::Headers headers;
  std::string webview_label;
  std::string window_label;
  std::shared_ptr<const std::vector<access::CommandGrant>> grants;  // matching grants, if any
  Resolver resolver;
  AppState* app = nullptr;
};

// A handler answers through inv.resolver exactly once, now or later (from a
// worker task). Throwing CommandError rejects with its value.
using CommandHandler = std::function<void(Invocation& inv)>;

struct CommandModule {
  std::string name;
  std::map<std::string, CommandHandler> commands;
  // The module's page script, injected into every page (wrapped in a function).
  std::optional<std::string> page_script;
  // Runs once every module is registered, in registration order, before any
  // window exists; receives the module's settings entry.
  std::function<void(const nlohmann::json& settings)> init;
};

// Runs `handler` on the shell's worker pool, turning a thrown CommandError into a
// rejection. The invocation is moved into the task.
CommandHandler async_handler(CommandHandler handler);

// Runs a synchronous handler: calls it and rejects with a thrown CommandError.
void call_handler(const CommandHandler& handler, Invocation& inv);

}  // namespace lomira::bridge
