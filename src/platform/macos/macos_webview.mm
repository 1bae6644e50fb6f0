// The web view: its configuration, creation inside the window, scripts run in
// its page, its address.
#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>
#import <WebKit/WebKit.h>

#include <memory>
#include <optional>

#include "platform/macos/macos_page_loads.h"
#include "platform/macos/macos_scheme_handler.h"
#include "platform/macos/macos_script_messages.h"
#include "platform/macos/macos_strings.h"
#include "platform/macos/macos_webview.h"
#include "platform/macos/macos_webview_delegates.h"
#include "platform/macos/macos_webview_input.h"
#include "platform/macos/macos_window.h"
#include "platform/macos_rules/screen_space.h"

namespace lomira::platform::macos {
namespace {

// The persistent default store, a store of its own for a data-store identifier
// (macOS 14), or one in memory only for private browsing.
WKWebsiteDataStore* data_store_for(const config::WindowRecord* r) {
  if (r && r->incognito) return [WKWebsiteDataStore nonPersistentDataStore];
  if (r && r->data_store_identifier) {
    if (@available(macOS 14.0, *)) {
      NSUUID* identifier = [[NSUUID alloc] initWithUUIDBytes:r->data_store_identifier->data()];
      @try {
        return [WKWebsiteDataStore dataStoreForIdentifier:identifier];
      } @catch (NSException* e) {
        // An identifier WebKit does not take: the default store.
      }
    }
  }
  return [WKWebsiteDataStore defaultDataStore];
}

// A preference the engine keeps under a key and offers no property for.
void set_preference(WKPreferences* preferences, NSString* key, BOOL value) {
  @try {
    [preferences setValue:@(value) forKey:key];
  } @catch (NSException* e) {
    // This version of the engine has no such key.
  }
}

}  // namespace

const char* const kReloadRestoredDocumentScript =
    "addEventListener('pageshow', function (event) { if (event.persisted) location.reload(); });";

NSString* script_with_plain_result(const std::string& script) {
  // A last statement whose value is undefined; the line break ends a comment
  // the script may end with.
  return ns_string(script + "\n;void 0;");
}

// The view's settings come from the window record. Without effect here:
// "additionalBrowserArgs", "proxyUrl", "dataDirectory" (no such settings for a
// WKWebView in this build), "browserExtensionsEnabled", "useHttpsScheme" (the
// shell scheme is served as it is), "devtools" (no inspector in this build),
// "disableInputAccessoryView" (a touch-screen keyboard setting).
MacWebView::MacWebView(MacPlatform& platform, MacWindow& window, WebViewOptions options)
    : platform_(platform), window_(window), options_(std::move(options)) {
  const config::WindowRecord* r = options_.record;
  WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
  configuration.websiteDataStore = data_store_for(r);

  // The schemes, the scripts at document start, the "ipc" handler.
  schemes_ = [NSMutableArray array];
  for (auto& [scheme, handler] : options_.schemes) {
    LMSchemeHandler* h = [[LMSchemeHandler alloc] initWithPlatform:&platform_ webviewLabel:options_.label handler:handler];
    [configuration setURLSchemeHandler:h forURLScheme:ns_string(scheme)];
    [schemes_ addObject:h];
  }
  WKUserContentController* content = configuration.userContentController;
  for (const UserScript& s : options_.scripts) {
    WKUserScript* script = [[WKUserScript alloc] initWithSource:ns_string(s.source)
                                                  injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                               forMainFrameOnly:s.main_frame_only];
    [content addUserScript:script];
  }
  // In a world of its own, so that no page script can undo it.
  [content addUserScript:[[WKUserScript alloc] initWithSource:ns_string(kReloadRestoredDocumentScript)
                                                injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                             forMainFrameOnly:YES
                                               inContentWorld:[WKContentWorld worldWithName:@"lomira-shell"]]];
  messages_ = [[LMScriptMessageHandler alloc] initWithPlatform:&platform_
                                                  webviewLabel:options_.label
                                                       handler:options_.ipc_handler];
  [content addScriptMessageHandlerWithReply:messages_ contentWorld:[WKContentWorld pageWorld] name:@"ipc"];

  // Preferences.
  WKPreferences* preferences = configuration.preferences;
  set_preference(preferences, @"allowsPictureInPictureMediaPlayback", YES);
  preferences.tabFocusesLinks = YES;
  if (r && r->javascript_disabled) {
    WKWebpagePreferences* page = configuration.defaultWebpagePreferences;
    page.allowsContentJavaScript = NO;
    configuration.defaultWebpagePreferences = page;
  }
  if (r && r->background_throttling) {
    if (@available(macOS 14.0, *)) {
      switch (*r->background_throttling) {
        case config::BackgroundThrottling::Disabled:
          preferences.inactiveSchedulingPolicy = WKInactiveSchedulingPolicyNone;
          break;
        case config::BackgroundThrottling::Suspend:
          preferences.inactiveSchedulingPolicy = WKInactiveSchedulingPolicySuspend;
          break;
        case config::BackgroundThrottling::Throttle:
          preferences.inactiveSchedulingPolicy = WKInactiveSchedulingPolicyThrottle;
          break;
      }
    }
  }
  // SHELL_WEBVIEW_AUTOMATION has no effect on this platform: WKWebView offers
  // no automation session to an application.

  // The view fills the window's content view and follows its size. It takes
  // file drags for the shell when the options say so.
  NSView* container = window_.container();
  bool takes_drags = options_.take_file_drags && options_.observer;
  Class view_class = takes_drags ? [LMDropWebView class] : [LMWebView class];
  view_ = [(LMWebView*)[view_class alloc] initWithFrame:container.bounds configuration:configuration];
  view_.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
  [view_ attachPlatform:&platform_ acceptsFirstMouse:r && r->accept_first_mouse];
  if (takes_drags) [(LMDropWebView*)view_ attachObserver:options_.observer];

  loads_ = std::make_unique<PageLoads>(platform_, view_, options_.observer, options_.load_observer);
  delegate_ = [[LMWebViewDelegate alloc] initWithLoads:loads_.get()];
  view_.navigationDelegate = delegate_;
  view_.UIDelegate = delegate_;
  view_.allowsLinkPreview = !r || r->allow_link_preview;
  if (r && r->user_agent) view_.customUserAgent = ns_string(*r->user_agent);
  if (r && r->background_color) {
    if (@available(macOS 12.0, *)) {
      const auto& c = *r->background_color;
      view_.underPageBackgroundColor = [NSColor colorWithSRGBRed:c.r / 255.0
                                                           green:c.g / 255.0
                                                            blue:c.b / 255.0
                                                           alpha:c.a / 255.0];
    }
  }
  [container addSubview:view_];
  window_.webview = this;
  // No line between the title bar and the page.
  window_.ns_window().titlebarSeparatorStyle = NSTitlebarSeparatorStyleNone;
  if (!r || r->focus) [window_.ns_window() makeFirstResponder:view_];
  if (!options_.url.empty()) load_url(options_.url);
}

MacWebView::~MacWebView() {
  if (window_.webview == this) window_.webview = nullptr;
  [view_ detach];
  view_.navigationDelegate = nil;
  view_.UIDelegate = nil;
  [view_.configuration.userContentController removeScriptMessageHandlerForName:@"ipc"
                                                                  contentWorld:[WKContentWorld pageWorld]];
  [view_ removeFromSuperview];
}

void MacWebView::evaluate_script(const std::string& script) {
  [view_ evaluateJavaScript:script_with_plain_result(script) completionHandler:nil];
}

void MacWebView::evaluate_script_then(const std::string& script, ScriptDone done) {
  auto heap = std::make_shared<ScriptDone>(std::move(done));
  MacPlatform* platform = &platform_;
  [view_ evaluateJavaScript:script_with_plain_result(script)
          completionHandler:^(id _Nullable result, NSError* _Nullable error) {
            std::optional<std::string> failure;
            if (error) {
              failure = std_string(error.localizedDescription);
              if (failure->empty()) failure = "failed to run the script";
            }
            if (*heap) platform->guarded([&] { (*heap)(std::move(failure)); });
          }];
}

Rect MacWebView::bounds() const {
  NSView* container = window_.container();
  NSRect f = view_.frame;
  Rect frame{{f.origin.x, f.origin.y}, {f.size.width, f.size.height}};
  if (container.isFlipped) return frame;
  return screen_space::flip_rect(frame, container.bounds.size.height);
}

std::string MacWebView::current_url() const { return std_string(view_.URL.absoluteString); }

void MacWebView::show_failure_page(const std::string& html, const std::string& failing_url) {
  loads_->show_failure_page(html, failing_url);
}

void MacWebView::load_url(const std::string& url) {
  NSURL* address = [NSURL URLWithString:ns_string(url)];
  if (address) [view_ loadRequest:[NSURLRequest requestWithURL:address]];
}

}  // namespace lomira::platform::macos
