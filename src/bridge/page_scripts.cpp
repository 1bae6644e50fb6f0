/*
 * Builds the list of scripts for one web view by putting values into script templates.
 * Placeholders come in three sorts: a __TEMPLATE_ one becomes an expression, a __LITERAL_ one JSON
 * text and a __RAW_ one script source. page_scripts computes the values once, then appends each
 * script through one helper that puts the strict directive in front. The order of those calls is
 * the order of the list, with the module scripts after the core they follow and the zoom script
 * last.
 */
#include "bridge/page_scripts.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "access/decision.h"
#include "app/app_state.h"
#include "bridge/module_registry.h"
#include "bridge/script_text.h"
#include "platform/gtk_transport/frame_message_protocol.h"

namespace lomira::scripts {
extern const std::string_view ipc_shim;
extern const std::string_view bootstrap;
extern const std::string_view page_sender;
extern const std::string_view metadata;
extern const std::string_view core_bundle;
extern const std::string_view freeze_prototype;
extern const std::string_view pattern;
extern const std::string_view ipc_member;
extern const std::string_view core;
extern const std::string_view event_dispatch;
extern const std::string_view path_plugin;
extern const std::string_view event_plugin;
extern const std::string_view window_plugin;
extern const std::string_view webview_plugin;
extern const std::string_view zoom_hotkeys;
}  // namespace lomira::scripts

namespace lomira::bridge {
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kListenersFunctionName = "__internal_unstable_listeners_function_id__";
constexpr const char* kListenersObjectName = "__internal_unstable_listeners_object_id__";

// A value placeholder becomes an expression that yields the value.
std::string value_expression(const json& value) {
  // Bytes that are not UTF-8 are written as U+FFFD; with the library's default handler dump would
  // throw on them.
  return json_parse_expression(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

constexpr const char* kStrictDirective = "'use strict';\n";

// The function keeps the script's own var and function declarations out of the page's global
// scope. The closing text follows on the same line, so a script must not end in a // comment
// without a line break.
std::string wrap_in_function(std::string_view script) {
  return "(function () { " + std::string(script) + " })();";
}

// The page script of a built-in module that sets none of its own.
std::optional<std::string_view> builtin_module_script(std::string_view module) {
  if (module == "path") return scripts::path_plugin;
  if (module == "event") return scripts::event_plugin;
  if (module == "window") return scripts::window_plugin;
  if (module == "webview") return scripts::webview_plugin;
  return std::nullopt;
}

}  // namespace

std::vector<platform::UserScript> page_scripts(AppState& app, const config::WindowRecord& record,
                                               std::string_view webview_label) {
  const platform::PlatformData& platform = app.platform().data();
  // Shared by the fills below. A label such as main is put in as the JSON text "main", quotes
  // included, whereas a __TEMPLATE_ value is wrapped in an expression.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"__TEMPLATE_os_name__", value_expression(platform.os_name)},
      {"__TEMPLATE_first_bridge_way__",
       value_expression(platform.first_bridge_way == platform::BridgeWay::MessageChannel ? "message" : "scheme")},
      {"__TEMPLATE_fetch_channel_data_command__", value_expression(std::string(access::kChannelFetchCommand))},
      {"__TEMPLATE_path_separator__", value_expression(platform.path_separator)},
      {"__TEMPLATE_path_delimiter__", value_expression(platform.path_delimiter)},
      {"__TEMPLATE_pattern__", value_expression(json{{"pattern", config::bridge_pattern_name(app.context().pattern)}})},
      {"__TEMPLATE_listeners_function_name__", value_expression(kListenersFunctionName)},
      {"__TEMPLATE_listeners_object_name__", value_expression(kListenersObjectName)},
      {"__TEMPLATE_message_hook__", value_expression(LOMIRA_FRAME_MESSAGE_HOOK)},
      {"__TEMPLATE_answer_hook__", value_expression(LOMIRA_FRAME_ANSWER_HOOK)},
      {"__LITERAL_window_label__", json(record.label).dump(-1, ' ', false, json::error_handler_t::replace)},
      {"__LITERAL_webview_label__",
       json(std::string(webview_label)).dump(-1, ' ', false, json::error_handler_t::replace)},
  };
  auto fill = [&](std::string_view script) { return fill_placeholders(script, values); };

  // Every injected script is strict: a sloppy-mode function of the bridge
  // would be reachable through Function.prototype.caller from any getter,
  // toString, valueOf or Proxy trap of the page that it triggers.
  std::vector<platform::UserScript> out;
  // The directive counts only before the first statement, so it goes in front of the whole source,
  // function wrapper included; the functions inside inherit it.
  auto add = [&](std::string source) { out.push_back({kStrictDirective + std::move(source), true}); };

  add(fill(scripts::ipc_shim));
  add(std::string(scripts::bootstrap));
  // The invoke key goes into its own script only.
  std::vector<std::pair<std::string, std::string>> with_key = values;
  // Added to a copy, because fill reads values and would otherwise offer the key to the scripts
  // filled later.
  with_key.emplace_back("__TEMPLATE_invoke_key__", value_expression(app.invoke_key()));
  add(fill_placeholders(scripts::page_sender, with_key));
  add(fill(scripts::metadata));

  const bool freeze = app.config().app.security.freeze_object_prototype;
  // Two passes, the inner one first: the pieces go into the bundle, then the values into the
  // placeholders those pieces bring along. In the reverse order these would stay unfilled. With
  // freezing off, its placeholder becomes empty text.
  add(fill(fill_placeholders(scripts::core_bundle,
                             {{"__RAW_freeze_prototype__", freeze ? std::string(scripts::freeze_prototype) : ""},
                              {"__RAW_pattern__", std::string(scripts::pattern)},
                              {"__RAW_ipc_member__", std::string(scripts::ipc_member)},
                              {"__RAW_core__", std::string(scripts::core)},
                              {"__RAW_event_dispatch__", std::string(scripts::event_dispatch)}})));

  // The module scripts, in registration order.
  for (const CommandModule& module : app.modules().modules()) {
    // A module's own script wins over the built-in one for its name; a module with neither adds
    // nothing.
    if (module.page_script) {
      add(wrap_in_function(fill(*module.page_script)));
    } else if (auto builtin = builtin_module_script(module.name)) {
      add(wrap_in_function(fill(*builtin)));
    }
  }

  // Scripts configured on the web view: this build configures none.

  if (record.zoom_hotkeys_enabled) add(fill(scripts::zoom_hotkeys));
  return out;
}

}  // namespace lomira::bridge
