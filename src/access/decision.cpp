/*
 * Splits a command text into module and name, and decides whether a caller may run it. The
 * decision combines the authority's matching grants with a rule on which commands need one at all;
 * the remaining functions build refusal texts.
 */
#include "access/decision.h"

namespace lomira::access {
namespace {
constexpr std::string_view kModulePrefix = "plugin:";
}  // namespace

CommandText split_command(std::string_view text) {
  if (text.size() < kModulePrefix.size() || !text.starts_with(kModulePrefix)) {
    return {std::nullopt, std::string(text)};
  }
  // "plugin:a|b|c" gives module "a" and name "b"; "plugin:a" gives module "a" and an empty name.
  std::string_view rest = text.substr(kModulePrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {std::string(rest), std::string()};
  std::string_view name = rest.substr(bar + 1);
  name = name.substr(0, name.find('|'));
  return {std::string(rest.substr(0, bar)), std::string(name)};
}

AccessDecision decide_access(const AccessAuthority& authority, std::string_view command,
                             std::string_view window_label, std::string_view webview_label,
                             const OriginClass& origin) {
  CommandText parts = split_command(command);
  // The lookup uses the full text as received, not the split pieces, so "plugin:a|b|c" does not
  // find a grant stored for "plugin:a|b".
  std::optional<std::vector<CommandGrant>> grants =
      authority.resolve_access(command, window_label, webview_label, origin);
  const bool subject = parts.module ? command != kChannelFetchCommand : authority.has_app_manifest();

  AccessDecision decision;
  if (subject && !grants) {
    decision.refusal = not_allowed_text(command);
    return decision;
  }
  decision.admitted = true;
  decision.module = std::move(parts.module);
  decision.command_name = std::move(parts.command_name);
  // A command that needs no grant can arrive here without one; its grant list then stays empty.
  if (grants) decision.grants = std::move(*grants);
  return decision;
}

std::string not_allowed_text(std::string_view command) {
  std::string text = "Command ";
  text.append(command).append(" not allowed by ACL");
  return text;
}

std::string plugin_not_found_text(std::string_view module) {
  std::string text = "plugin ";
  text.append(module).append(" not found");
  return text;
}

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return text;
}

}  // namespace lomira::access
