#pragma once
// What the web view does with the user's input besides the engine's own
// handling: the mouse's back and forward buttons, the first click on an
// inactive window and, while the shell takes file drags, every drag over it.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include "platform/macos/macos_platform.h"

NS_ASSUME_NONNULL_BEGIN

@interface LMWebView : WKWebView
// Connects the view to the shell once it is made (main thread).
- (void)attachPlatform:(lomira::platform::macos::MacPlatform*)platform acceptsFirstMouse:(BOOL)accepts;
// Forgets the shell before the view goes.
- (void)detach;
@end

// The same view taking every drag over it for the shell: the page's own drag
// and drop sees none of them.
@interface LMDropWebView : LMWebView <NSDraggingDestination>
- (void)attachObserver:(lomira::platform::WebViewObserver*)observer;
@end

NS_ASSUME_NONNULL_END
