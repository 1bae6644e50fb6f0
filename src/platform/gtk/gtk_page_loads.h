#pragma once
// Top-level page loads of a web view and their failures: network and TLS
// failures and 5xx answers for the top document become LoadFailures for the
// view's LoadObserver; the failure page it answers with is shown as alternate
// content at its own address (kFailurePageAddress), and its "Try again" is
// caught here: a message from the shell's own script world on that page, or,
// before that script is in place, the form's navigation to
// kFailureRetryAddress. Main thread only.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/gtk/gtk_platform.h"

namespace lomira::platform::gtk {

class PageLoads {
 public:
  PageLoads(GtkPlatform& platform, WebKitWebView* view, LoadObserver* observer);
  ~PageLoads();
  PageLoads(const PageLoads&) = delete;
  PageLoads& operator=(const PageLoads&) = delete;

  void show_failure_page(const std::string& html, const std::string& failing_url);
  // A load the shell asks for while the failure page is still on its way is
  // held until that page has committed and finished, so that the page's own
  // commit is never taken for the new load's (returns true: held).
  bool hold_while_failure_page_loads(const std::string& url);

  // Signal handlers.
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_load_failed(WebKitLoadEvent event, const char* failing_uri, GError* error);
  gboolean on_tls_errors(const char* failing_uri);
  void on_load_changed(WebKitLoadEvent event);
  void on_try_again();

 private:
  void failed(LoadFailure failure);
  void run_probe();

  GtkPlatform& platform_;
  WebKitWebView* view_;
  WebKitUserContentManager* content_manager_;
  LoadObserver* observer_;
  bool failure_page_pending_ = false;  // asked for, not yet committed
  bool showing_failure_page_ = false;  // the committed document is the failure page
  std::optional<std::string> held_load_;
  // A 5xx answer for the top document, refused in the response decision; the
  // load fails next with a policy error, which this turns into ServerError.
  struct ServerAnswer {
    std::string uri;
    int status = 0;
  };
  std::optional<ServerAnswer> server_answer_;
};

// The cause of a failed top-level load, or nullopt when the failure is not
// about reaching the server (cancelled, refused by policy, a scheme or a type
// the view cannot show), which the view handles itself.
std::optional<LoadErrorCause> load_error_cause(const GError* error);

}  // namespace lomira::platform::gtk
