#import <Foundation/Foundation.h>
#import <WebKit/WebKit.h>
#include <dispatch/dispatch.h>

#include <string_view>

#include "platform/load_errors.h"
#include "platform/macos/macos_page_loads.h"
#include "platform/macos/macos_strings.h"

namespace lomira::platform::macos {
namespace {

// The address a failed load was for, as the URL loading system reports it.
std::string failing_url_of(NSError* error) {
  id url = error.userInfo[NSURLErrorFailingURLErrorKey];
  if ([url isKindOfClass:[NSURL class]]) return std_string(((NSURL*)url).absoluteString);
  id text = error.userInfo[NSURLErrorFailingURLStringErrorKey];
  if ([text isKindOfClass:[NSString class]]) return std_string((NSString*)text);
  return {};
}

}  // namespace

PageLoads::PageLoads(MacPlatform& platform, WKWebView* view, WebViewObserver* observer, LoadObserver* load_observer)
    : platform_(platform), view_(view), observer_(observer), load_observer_(load_observer) {}

void PageLoads::show_failure_page(const std::string& html, const std::string& failing_url) {
  // The page's address is the shell's own failure address, never the failing
  // one, so the page cannot pass for a document of that origin.
  failure_page_pending_ = true;
  failing_url_ = failing_url;
  failure_navigation_ = [view_ loadHTMLString:ns_string(html) baseURL:[NSURL URLWithString:ns_string(kFailurePageAddress)]];
}

bool PageLoads::decide_action(NSURL* url) {
  const std::string address = std_string(url.absoluteString);
  if (!load_observer_) return false;
  if (std::string_view(address).starts_with(kFailureRetryAddress)) {
    // The failure page's "Try again": no navigation, a new try instead.
    platform_.guarded([&] { load_observer_->retry_requested(); });
    return true;
  }
  if (address == kFailurePageAddress && !failure_page_pending_) {
    // Reloading the failure page (or going back to it) loads the failed
    // address again: the page has no content of its own to load.
    if (NSURL* failed = [NSURL URLWithString:ns_string(failing_url_)]) {
      NSURLRequest* request = [NSURLRequest requestWithURL:failed];
      WKWebView* view = view_;
      // After this decision has been answered.
      dispatch_async(dispatch_get_main_queue(), ^{
        [view loadRequest:request];
      });
    }
    return true;
  }
  return false;
}

bool PageLoads::decide_response(WKNavigationResponse* navigation_response) {
  if (!load_observer_ || !navigation_response.forMainFrame) return false;
  NSURLResponse* response = navigation_response.response;
  if (![response isKindOfClass:[NSHTTPURLResponse class]]) return false;
  const int status = int(((NSHTTPURLResponse*)response).statusCode);
  const std::string url = std_string(response.URL.absoluteString);
  if (load_errors::is_server_error(status) && load_errors::is_web_address(url)) {
    server_answer_ = ServerAnswer{url, status};
    return true;
  }
  server_answer_.reset();
  return false;
}

void PageLoads::committed(WKNavigation* navigation) {
  const bool failure_page = failure_page_pending_ && navigation == failure_navigation_;
  if (failure_page) {
    failure_page_pending_ = false;
    failure_navigation_ = nil;
  }
  // The earlier document's page world is gone, whatever came in its place.
  if (observer_) platform_.guarded([&] { observer_->document_committed(); });
  if (!failure_page && load_observer_) {
    const std::string url = std_string(view_.URL.absoluteString);
    platform_.guarded([&] { load_observer_->page_committed(url); });
  }
}

void PageLoads::process_terminated() {
  // Whatever was on its way went with the process.
  failure_page_pending_ = false;
  failure_navigation_ = nil;
  server_answer_.reset();
  if (observer_) platform_.guarded([&] { observer_->web_process_ended("ended; WebKit gives no reason"); });
}

void PageLoads::failed(WKNavigation* navigation, NSError* error) {
  if (navigation && navigation == failure_navigation_) {
    failure_page_pending_ = false;
    failure_navigation_ = nil;
    return;
  }
  if (!load_observer_) return;
  if (server_answer_) {
    // The refused 5xx answer ends its load with the engine's own error.
    ServerAnswer answer = std::move(*server_answer_);
    server_answer_.reset();
    LoadFailure failure{answer.url, LoadErrorCause::ServerError, answer.status, std_string(error.localizedDescription)};
    platform_.guarded([&] { load_observer_->load_failed(failure); });
    return;
  }
  if (![error.domain isEqualToString:NSURLErrorDomain]) return;  // the engine's own: policy, content types
  std::optional<LoadErrorCause> cause = load_errors::url_loading_error_cause(long(error.code));
  const std::string url = failing_url_of(error);
  if (!cause || !load_errors::is_web_address(url)) return;
  LoadFailure failure{url, *cause, 0, std_string(error.localizedDescription)};
  platform_.guarded([&] { load_observer_->load_failed(failure); });
}

}  // namespace lomira::platform::macos
