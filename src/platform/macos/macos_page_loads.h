#pragma once
// Top-level page loads of a web view and their failures: network and TLS
// failures and 5xx answers for the top document become LoadFailures for the
// view's LoadObserver; the failure page it answers with is shown at its own
// address (kFailurePageAddress), its "Try again" (a navigation to
// kFailureRetryAddress) is caught here, and reloading it (or going back to it)
// loads the failed address again. Every committed document is reported
// to the WebViewObserver. Main thread only.
#import <WebKit/WebKit.h>

#include <optional>
#include <string>

#include "platform/macos/macos_platform.h"

namespace lomira::platform::macos {

class PageLoads {
 public:
  PageLoads(MacPlatform& platform, WKWebView* view, WebViewObserver* observer, LoadObserver* load_observer);

  void show_failure_page(const std::string& html, const std::string& failing_url);

  // From the navigation delegate. decide_action and decide_response return
  // true when they cancelled the navigation.
  bool decide_action(NSURL* url);
  bool decide_response(WKNavigationResponse* response);
  void committed(WKNavigation* navigation);
  void failed(WKNavigation* navigation, NSError* error);
  // The web content process ended (WebKit gives no reason).
  void process_terminated();

 private:
  MacPlatform& platform_;
  __weak WKWebView* view_;
  WebViewObserver* observer_;
  LoadObserver* load_observer_;
  // The failure page's own load, from asking for it until it commits or ends.
  WKNavigation* failure_navigation_ = nil;
  std::string failing_url_;  // the address the failure page stands for
  bool failure_page_pending_ = false;
  // A 5xx answer for the top document, refused in the response decision; the
  // load fails next, which this turns into ServerError.
  struct ServerAnswer {
    std::string url;
    int status = 0;
  };
  std::optional<ServerAnswer> server_answer_;
};

}  // namespace lomira::platform::macos
