#include "bridge/protocol.h"

namespace lomira::bridge {

std::vector<platform::UserScript> page_scripts(AppState&, const config::WindowRecord&, std::string_view) {
  return {};
}

void handle_ipc_request(AppState&, platform::SchemeRequest, platform::SchemeResponder respond) {
  respond({500, {{"Content-Type", "text/plain"}}, "not implemented"});
}

void handle_ipc_message(AppState&, platform::ScriptMessage) {}

}  // namespace lomira::bridge
