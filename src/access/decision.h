#pragma once
// The access decision a command request passes before dispatch, and the texts
// with which a command is refused. Stateless; thread-safe.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/authority.h"
#include "access/types.h"

namespace lomira::access {

// The built-in command that hands buffered channel data to the page; never
// subject to the decision.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__SHELL_CHANNEL__|fetch";

// A command text taken apart. A module command is "plugin:" + module + "|" +
// command; the pieces may be empty, text after a second "|" is ignored. Any
// other text is an application command named by the whole text.
struct CommandText {
  std::optional<std::string> module;  // set for a module command
  std::string command_name;           // the piece after "|", or the whole text
};
CommandText split_command(std::string_view text);

struct AccessDecision {
  bool admitted = false;
  std::string refusal;                // the error text when not admitted
  std::optional<std::string> module;  // set for a module command
  std::string command_name;           // what the module (or application) handler receives
  std::vector<CommandGrant> grants;   // the matching grants; empty when exempt and ungranted
};

// Resolves `command` for the caller and decides: a module command other than
// the channel fetch, or an application command while the authority has an
// application manifest, is refused with not_allowed_text(command) unless some
// grant matches. Everything else is admitted for dispatch.
AccessDecision decide_access(const AccessAuthority& authority, std::string_view command,
                             std::string_view window_label, std::string_view webview_label,
                             const OriginClass& origin);

// "Command " + command + " not allowed by ACL"
std::string not_allowed_text(std::string_view command);
// "plugin " + module + " not found": no registered module of that name.
std::string plugin_not_found_text(std::string_view module);
// "Command " + name + " not found": the module does not know the command name,
// or (with the full text) no application command of that name.
std::string command_not_found_text(std::string_view name);

}  // namespace lomira::access
