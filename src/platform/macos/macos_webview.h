#pragma once
// The web view: a WKWebView filling its window's content view, made from a
// configuration built once per view (data store, schemes, scripts, the "ipc"
// message handler, preferences).
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <memory>
#include <string>

#include "platform/macos/macos_platform.h"

@class LMWebView;
@class LMWebViewDelegate;
@class LMScriptMessageHandler;
@class LMSchemeHandler;

namespace lomira::platform::macos {

class MacWindow;

class MacWebView final : public WebView {
 public:
  MacWebView(MacPlatform& platform, MacWindow& window, WebViewOptions options);
  ~MacWebView() override;

  const std::string& label() const override { return options_.label; }
  void evaluate_script(const std::string& script) override;
  void evaluate_script_then(const std::string& script, ScriptDone done) override;
  Rect bounds() const override;
  std::string current_url() const override;
  void load_url(const std::string& url) override;
  void show_failure_page(const std::string& html, const std::string& failing_url) override;

  WKWebView* view() const { return (WKWebView*)view_; }

 private:
  MacPlatform& platform_;
  MacWindow& window_;
  WebViewOptions options_;
  LMWebView* view_ = nil;
  std::unique_ptr<class PageLoads> loads_;
  // WebKit holds its delegates weakly: they live as long as this view.
  LMWebViewDelegate* delegate_ = nil;
  LMScriptMessageHandler* messages_ = nil;
  NSMutableArray<LMSchemeHandler*>* schemes_ = nil;
};

// A script as WebKit runs it, so that its completion value is never one the
// engine cannot hand back (a function, a promise, a node): that would count as
// a failure although the script ran.
NSString* script_with_plain_result(const std::string& script);

// Run at document start in the shell's own script world of the main frame: a
// document the engine restores from its back-forward cache (its "pageshow"
// event says "persisted") is loaded anew. The view has no switch for that
// cache, and a restored document would come back with page-side listeners
// whose records the shell ended when the document was left.
extern const char* const kReloadRestoredDocumentScript;

}  // namespace lomira::platform::macos
