#include "bridge/protocol.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/app_state.h"
#include "bridge/answer.h"
#include "bridge/dispatch.h"
#include "bridge/page_delivery.h"
#include "bridge/request.h"

namespace lomira::bridge {

using nlohmann::json;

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
