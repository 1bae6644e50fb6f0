#pragma once
// Creating a window's web view: the page scripts, the "ipc" and "shell" schemes,
// the "ipc" message handler and the handlers of the view's behaviour.
#include <memory>

#include "config/window_record.h"
#include "platform/platform.h"
#include "app/app_state.h"

namespace lomira::shell {

// Owns a web view and the observer of its drag events.
class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  virtual platform::WebView* view() = 0;
};

std::unique_ptr<WebViewHost> create_webview(AppState& app, platform::Window& window,
                                            const config::WindowRecord& record);

// The page origin of a start address: "null" for data URLs and addresses
// without a host, else scheme + "://" + host (+ ":" + port when explicit).
std::string page_origin(const std::string& start_address);

}  // namespace lomira::shell
