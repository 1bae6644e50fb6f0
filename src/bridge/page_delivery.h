#pragma once
// Running a script in a web view's page from any thread.
#include <string>
#include <string_view>

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// Runs `script` in the main frame of web view `webview_label`: at once on the
// main thread, else posted there. Nothing happens when the web view is gone or
// the loop has stopped. Thread-safe.
void run_page_script(AppState& app, std::string_view webview_label, std::string script);

}  // namespace lomira::bridge
