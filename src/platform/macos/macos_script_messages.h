#pragma once
// The "ipc" script message handler: a handler with reply, so that each answer
// goes back to the document that sent the message (the promise its
// postMessage returned) and to no other. The sender is taken from the
// message's frame information: a message from an iframe is judged by that
// frame's own URL, never the top-level one.
#import <WebKit/WebKit.h>

#include <string>

#include "platform/macos/macos_platform.h"

NS_ASSUME_NONNULL_BEGIN

@interface LMScriptMessageHandler : NSObject <WKScriptMessageHandlerWithReply>
- (instancetype)initWithPlatform:(lomira::platform::macos::MacPlatform*)platform
                    webviewLabel:(const std::string&)label
                         handler:(lomira::platform::ScriptMessageHandler)handler;
@end

NS_ASSUME_NONNULL_END
