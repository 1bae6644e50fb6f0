#include "bridge/protocol.h"

#include <utility>

#include "access/decision.h"
#include "bridge/answer.h"
#include "bridge/dispatch.h"
#include "bridge/module_registry.h"
#include "bridge/page_delivery.h"
#include "bridge/request.h"
#include "bridge/script_text.h"
#include "app/app_state.h"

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

using nlohmann::json;

constexpr const char* kListenersFunctionName = "__internal_unstable_listeners_function_id__";
constexpr const char* kListenersObjectName = "__internal_unstable_listeners_object_id__";

// A value placeholder becomes an expression that yields the value.
std::string value_expression(const json& value) {
  return json_parse_expression(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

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
      {"__LITERAL_window_label__", json(record.label).dump(-1, ' ', false, json::error_handler_t::replace)},
      {"__LITERAL_webview_label__",
       json(std::string(webview_label)).dump(-1, ' ', false, json::error_handler_t::replace)},
  };
  auto fill = [&](std::string_view script) { return fill_placeholders(script, values); };

  std::vector<platform::UserScript> out;
  auto add = [&](std::string source) { out.push_back({std::move(source), true}); };

  add(std::string(scripts::ipc_shim));
  add(std::string(scripts::bootstrap));
  // The invoke key goes into its own script only.
  std::vector<std::pair<std::string, std::string>> with_key = values;
  with_key.emplace_back("__TEMPLATE_invoke_key__", value_expression(app.invoke_key()));
  add(fill_placeholders(scripts::page_sender, with_key));
  add(fill(scripts::metadata));

  const bool freeze = app.config().app.security.freeze_object_prototype;
  add(fill(fill_placeholders(scripts::core_bundle,
                             {{"__RAW_freeze_prototype__", freeze ? std::string(scripts::freeze_prototype) : ""},
                              {"__RAW_pattern__", std::string(scripts::pattern)},
                              {"__RAW_ipc_member__", std::string(scripts::ipc_member)},
                              {"__RAW_core__", std::string(scripts::core)},
                              {"__RAW_event_dispatch__", std::string(scripts::event_dispatch)}})));

  // The module scripts, in registration order.
  for (const CommandModule& module : app.modules().modules()) {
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

void handle_ipc_request(AppState& app, platform::SchemeRequest request, platform::SchemeResponder respond) {
  if (request.method == "OPTIONS") {
    respond(scheme_preflight());
    return;
  }
  if (request.method != "POST") {
    respond(scheme_error(405, "only POST and OPTIONS are allowed"));
    return;
  }
  if (!app.webview(request.webview_label)) {
    respond(scheme_error(500, "failed to acquire webview reference"));
    return;
  }
  auto decoded = decode_scheme_request(request);
  if (auto* error = std::get_if<std::string>(&decoded)) {
    respond(scheme_error(500, std::move(*error)));
    return;
  }
  Resolver resolver([respond = std::move(respond)](CommandAnswer answer) { respond(scheme_answer(std::move(answer))); });
  dispatch_request(app, std::move(std::get<CommandRequest>(decoded)), request.webview_label, std::move(resolver));
}

void handle_ipc_message(AppState& app, platform::ScriptMessage message) {
  if (!app.webview(message.webview_label)) return;
  // A message whose sending frame is unknown is never admitted: answering it
  // as if the top-level page had sent it would let any frame pass for it.
  if (!message.frame_url) return;

  // The answer goes back as the message's reply where the backend has one (it
  // reaches the sending document), else as a script run in the web view's page.
  std::string label = message.webview_label;
  auto reply = std::move(message.reply);
  auto decoded = decode_message(message.body, std::move(*message.frame_url), message.payload_kind,
                                std::move(message.payload), message.json_in_place);
  if (auto* error = std::get_if<std::string>(&decoded)) {
    if (reply)
      reply(message_error_reply(*error));
    else
      run_page_script(app, label, message_error_script(*error));
    return;
  }
  auto deliver = [&app, label, reply = std::move(reply)](CommandAnswer answer, std::uint32_t callback,
                                                          std::uint32_t error) {
    if (reply)
      reply(message_reply(std::move(answer), callback, error));
    else
      run_page_script(app, label, message_answer_script(answer, callback, error));
  };
  if (auto* rejected = std::get_if<RejectedPayload>(&decoded)) {
    deliver({CommandAnswer::Kind::Error, json(rejected->text).dump(-1, ' ', false, json::error_handler_t::replace)},
            rejected->error, rejected->error);
    return;
  }
  CommandRequest& request = std::get<CommandRequest>(decoded);
  Resolver resolver([deliver = std::move(deliver), callback = request.callback, error = request.error](
                        CommandAnswer answer) { deliver(std::move(answer), callback, error); });
  dispatch_request(app, std::move(request), message.webview_label, std::move(resolver));
}

}  // namespace lomira::bridge
