#pragma once
// How the web view behaves toward the user: navigations (downloads are
// cancelled, every other navigation stays in the view), new windows (refused),
// the file chooser (an open panel) and camera and microphone requests (the
// web view's standard prompt, naming the origin).
#import <WebKit/WebKit.h>

NS_ASSUME_NONNULL_BEGIN

@interface LMWebViewDelegate : NSObject <WKNavigationDelegate, WKUIDelegate>
@end

NS_ASSUME_NONNULL_END
