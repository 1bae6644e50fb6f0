#pragma once
// The common path of a decoded command request: the invoke key check, the
// access decision for the calling page, and the hand-over to the module (or
// application) handler. Runs on the thread that delivers the request (the main
// thread); handlers may answer later from the worker pool.
#include <string>

#include "bridge/request.h"
#include "bridge/resolver.h"

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// Checks and dispatches `request` from web view `webview_label`. A request with
// a wrong invoke key is dropped without an answer (one line on standard
// error); a refusal or an unknown module or command is answered through
// `resolver` with its text; otherwise the handler answers.
void dispatch_request(AppState& app, CommandRequest request, const std::string& webview_label, Resolver resolver);

}  // namespace lomira::bridge
