#pragma once
// How the web view behaves toward the user: navigations (downloads are
// cancelled, every other navigation stays in the view; commits and failures go
// to the view's page loads), new windows (refused),
// the file chooser (an open panel) and camera and microphone requests (the
// web view's standard prompt, naming the origin).
#import <WebKit/WebKit.h>

namespace lomira::platform::macos {
class PageLoads;
}

NS_ASSUME_NONNULL_BEGIN

@interface LMWebViewDelegate : NSObject <WKNavigationDelegate, WKUIDelegate>
// `loads` outlives the delegate's time as the view's delegate.
- (instancetype)initWithLoads:(lomira::platform::macos::PageLoads*)loads;
@end

NS_ASSUME_NONNULL_END
