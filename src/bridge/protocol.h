#pragma once
// The command request protocol between page and shell: the "ipc" custom scheme,
// the "ipc" script message handler, and the page scripts that are their client.
#include <string_view>
#include <vector>

#include "config/window_record.h"
#include "platform/platform.h"

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// The scripts injected into every page of a web view, in order.
std::vector<platform::UserScript> page_scripts(AppState& app, const config::WindowRecord& record,
                                               std::string_view webview_label);

// A request on the "ipc" scheme (main thread).
void handle_ipc_request(AppState& app, platform::SchemeRequest request, platform::SchemeResponder respond);

// A message posted to the "ipc" script message handler (main thread).
void handle_ipc_message(AppState& app, platform::ScriptMessage message);

}  // namespace lomira::bridge
