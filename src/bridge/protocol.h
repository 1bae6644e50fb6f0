#pragma once
// The command request protocol between page and shell: the "ipc" custom scheme
// and the "ipc" script message handler (their client in the page is the page
// sender, page_scripts.h).
#include "platform/platform.h"

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// A request on the "ipc" scheme (main thread).
void handle_ipc_request(AppState& app, platform::SchemeRequest request, platform::SchemeResponder respond);

// A message posted to the "ipc" script message handler (main thread).
void handle_ipc_message(AppState& app, platform::ScriptMessage message);

}  // namespace lomira::bridge
