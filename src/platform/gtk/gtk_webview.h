#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>

#include "platform/gtk/gtk_frame_messages.h"
#include "platform/gtk/gtk_page_loads.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/gtk_webview_behaviour.h"

namespace lomira::platform::gtk {

class GtkWindowImpl;

// A WebKitWebView filling its window's content area below the menu bar.
class GtkWebViewImpl final : public WebView {
 public:
  GtkWebViewImpl(GtkPlatform& platform, GtkWindowImpl& window, WebViewOptions options);
  ~GtkWebViewImpl() override;

  const std::string& label() const override { return options_.label; }
  void evaluate_script(const std::string& script) override;
  void evaluate_script_then(const std::string& script, ScriptDone done) override;
  Rect bounds() const override;
  std::string current_url() const override;
  void load_url(const std::string& url) override;
  void show_failure_page(const std::string& html, const std::string& failing_url) override;
  void end_web_process() override;
  void ask_about_unresponsive_page(std::function<void(bool reload)> answer) override;
  void dismiss_unresponsive_question() override;

  WebKitWebView* view() const { return view_; }
  GtkWindowImpl& window() const { return window_; }
  const WebViewOptions& options() const { return options_; }

  // Custom-scheme requests of this view (main thread).
  void handle_scheme_request(const std::string& scheme, WebKitURISchemeRequest* request);
  // The main frame committed a new document.
  void document_committed();
  // A user message from the web process; TRUE when it was the "ipc" handler's.
  gboolean handle_script_message(WebKitUserMessage* message);
  // The web content process ended, or stopped or started answering.
  void web_process_terminated(WebKitWebProcessTerminationReason reason);
  void responsiveness_changed();

 private:
  GtkPlatform& platform_;
  GtkWindowImpl& window_;
  WebViewOptions options_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  std::unique_ptr<WebViewBehaviour> behaviour_;  // toward the user: drags, buttons, prompts
  std::unique_ptr<PageLoads> page_loads_;        // failed loads and the failure page
  std::shared_ptr<FrameAnswers> answers_;        // answers of the frame message channel
  GtkWidget* unresponsive_dialog_ = nullptr;     // the wait-or-reload question, while shown
};

// Reads a scheme request into the portable form (method, URL, headers, body).
SchemeRequest read_scheme_request(WebKitURISchemeRequest* request, const std::string& webview_label);
// A responder that finishes `request` once, on the main thread.
SchemeResponder make_scheme_responder(GtkPlatform& platform, WebKitURISchemeRequest* request);

}  // namespace lomira::platform::gtk
