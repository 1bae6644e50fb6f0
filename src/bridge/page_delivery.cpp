/*
 * Looks the web view up by label and runs the script on the main thread, checking there again that
 * the view still exists.
 */
#include "bridge/page_delivery.h"

#include <memory>

#include "app/app_state.h"

namespace lomira::bridge {

void run_page_script(AppState& app, std::string_view webview_label, std::string script) {
  std::shared_ptr<WebViewEntry> entry = app.webview(webview_label);
  if (!entry) return;
  app.platform().run_on_main([entry = std::move(entry), script = std::move(script)] {
    if (entry->webview) entry->webview->evaluate_script(script);
  });
}

}  // namespace lomira::bridge
