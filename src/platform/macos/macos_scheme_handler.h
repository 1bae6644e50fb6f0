#pragma once
// The "ipc" and "shell" schemes: a URL scheme handler per scheme and web view,
// handing each request to the shell with its method, every header and the
// whole body, and finishing it at most once. A task the engine has stopped is
// never answered (WebKit raises an exception for that).
#import <WebKit/WebKit.h>

#include <string>

#include "platform/macos/macos_platform.h"

NS_ASSUME_NONNULL_BEGIN

@interface LMSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithPlatform:(lomira::platform::macos::MacPlatform*)platform
                    webviewLabel:(const std::string&)label
                         handler:(lomira::platform::SchemeHandler)handler;
@end

NS_ASSUME_NONNULL_END
