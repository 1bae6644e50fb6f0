#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include "platform/macos/macos_page_loads.h"
#include "platform/macos/macos_webview_delegates.h"

@interface LMWebViewDelegate ()
// From macOS 12: the standard prompt names the requesting origin. Before, the
// engine's default answer applies.
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    API_AVAILABLE(macos(12.0));
@end

@implementation LMWebViewDelegate {
  lomira::platform::macos::PageLoads* _loads;
}

- (instancetype)initWithLoads:(lomira::platform::macos::PageLoads*)loads {
  if ((self = [super init])) _loads = loads;
  return self;
}

// ---- navigation -------------------------------------------------------------------------

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
  // The failure page's "Try again", and reloading it.
  WKFrameInfo* target = navigationAction.targetFrame;
  if (target && target.mainFrame && _loads->decide_action(navigationAction.request.URL)) {
    decisionHandler(WKNavigationActionPolicyCancel);
    return;
  }
  // A navigation the view marks as a download (a link with the download
  // attribute) is cancelled: there is no download handler.
  if (@available(macOS 11.3, *)) {
    if (navigationAction.shouldPerformDownload) {
      decisionHandler(WKNavigationActionPolicyCancel);
      return;
    }
  }
  // Every other navigation happens inside the view, whatever its origin.
  decisionHandler(WKNavigationActionPolicyAllow);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
  // A 5xx answer for the top document: the shell's failure page instead.
  if (_loads->decide_response(navigationResponse)) {
    decisionHandler(WKNavigationResponsePolicyCancel);
    return;
  }
  // Also what the view cannot show is let through, never turned into a
  // download; the view's own handling follows.
  decisionHandler(WKNavigationResponsePolicyAllow);
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
  _loads->committed(navigation);
}

- (void)webView:(WKWebView*)webView didFailProvisionalNavigation:(WKNavigation*)navigation withError:(NSError*)error {
  _loads->failed(navigation, error);
}

- (void)webView:(WKWebView*)webView didFailNavigation:(WKNavigation*)navigation withError:(NSError*)error {
  _loads->failed(navigation, error);
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  _loads->process_terminated();
}

// ---- user interface -----------------------------------------------------------------------

- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
  return nil;  // no new windows: window.open gets none, target=_blank does nothing
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler {
  NSWindow* window = webView.window;
  if (!window) {
    completionHandler(nil);
    return;
  }
  NSOpenPanel* panel = [NSOpenPanel openPanel];
  panel.canChooseFiles = YES;
  panel.canChooseDirectories = parameters.allowsDirectories;
  panel.allowsMultipleSelection = parameters.allowsMultipleSelection;
  [panel beginSheetModalForWindow:window
                completionHandler:^(NSModalResponse result) {
                  completionHandler(result == NSModalResponseOK ? panel.URLs : nil);
                }];
}

- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler {
  decisionHandler(WKPermissionDecisionPrompt);
}

@end
