/*
 * Takes one decoded command request from its key check to its handler. The page's URL is
 * classified against the app's base URL, and that origin, with the window and web view labels,
 * feeds the access decision. An admitted decision says where to look the command up: in a named
 * module or among the application's own commands. The resolver stays here until a handler is
 * found, so each refusal on the way can still answer the page.
 */
#include "bridge/dispatch.h"

#include <memory>

#include "access/authority.h"
#include "access/decision.h"
#include "access/origin.h"
#include "bridge/invoke_key.h"
#include "bridge/module_registry.h"
#include "app/app_state.h"

namespace lomira::bridge {

void dispatch_request(AppState& app, CommandRequest request, const std::string& webview_label, Resolver resolver) {
  if (!invoke_key_matches(app.invoke_key(), request.invoke_key)) {
    report_invoke_key_mismatch();
    return;  // the resolver goes unused: the page gets no answer
  }

  // The custom schemes registered with the shell's manager take part in the
  // classification; this shell registers its schemes on each web view instead.
  static const std::vector<std::string> kManagerSchemes;
  const url::Url base_url = config::app_base_url(app.config());
  const access::OriginClass origin =
      request.parsed_page_url ? access::classify_origin(*request.parsed_page_url, base_url, kManagerSchemes)
                              : access::classify_origin(request.page_url, base_url, kManagerSchemes);

  // An unknown label gives an empty window label, and the access decision still runs with it.
  std::shared_ptr<WebViewEntry> webview = app.webview(webview_label);
  const std::string window_label = webview ? webview->window_label : std::string();

  const auto& authority = *app.context().authority;
  access::AccessDecision decision =
      access::decide_access(authority, request.command, window_label, webview_label, origin);
  if (!decision.admitted) {
    resolver.reject(decision.refusal);
    return;
  }

  const CommandHandler* handler = nullptr;
  if (decision.module) {
    const CommandModule* module = app.modules().find(*decision.module);
    if (!module) {
      resolver.reject(access::plugin_not_found_text(*decision.module));
      return;
    }
    auto it = module->commands.find(decision.command_name);
    if (it == module->commands.end()) {
      resolver.reject(access::command_not_found_text(decision.command_name));
      return;
    }
    handler = &it->second;
  } else {
    handler = app.modules().find_app_command(decision.command_name);
    if (!handler) {
      resolver.reject(access::command_not_found_text(decision.command_name));
      return;
    }
  }

  Invocation inv;
  // Moved only now, because the lookups and their refusal texts above read the name.
  inv.command = std::move(decision.command_name);
  inv.body = std::move(request.body);
  inv.headers = std::move(request.headers);
  inv.webview_label = webview_label;
  inv.window_label = window_label;
  // With no matching grants the pointer stays null, so a handler must test it before reading.
  if (!decision.grants.empty())
    inv.grants = std::make_shared<const std::vector<access::CommandGrant>>(std::move(decision.grants));
  inv.resolver = std::move(resolver);
  inv.app = &app;
  call_handler(*handler, inv);
}

}  // namespace lomira::bridge
