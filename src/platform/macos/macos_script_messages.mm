// Messages to the "ipc" handler and their replies.
#import <Foundation/Foundation.h>
#import <WebKit/WebKit.h>
#include <dispatch/dispatch.h>

#include <atomic>
#include <memory>

#include "platform/macos/macos_script_messages.h"
#include "platform/message_reply_text.h"
#include "platform/sender_url.h"
#include "platform/macos/macos_strings.h"

namespace {

using ReplyBlock = void (^)(id _Nullable reply, NSString* _Nullable errorMessage);

// The reply of one message. WebKit wants it called exactly once, on the main
// thread, and raises an exception when it goes uncalled: a message the shell
// leaves unanswered (a wrong invoke key) is replied to with nothing when its
// last reference goes, which the page's bridge ignores.
struct PendingReply {
  ReplyBlock block;
  std::atomic<bool> answered{false};
  // The block (and what WebKit keeps in it) is let go on the main thread.
  ~PendingReply() {
    ReplyBlock last = block;
    block = nil;
    bool unanswered = !answered.load();
    if ([NSThread isMainThread]) {
      if (unanswered) last(nil, nil);
      return;
    }
    dispatch_async(dispatch_get_main_queue(), ^{
      if (unanswered) last(nil, nil);
    });
  }
};

}  // namespace

@implementation LMScriptMessageHandler {
  lomira::platform::macos::MacPlatform* _platform;
  std::string _label;
  lomira::platform::ScriptMessageHandler _handler;
}

- (instancetype)initWithPlatform:(lomira::platform::macos::MacPlatform*)platform
                    webviewLabel:(const std::string&)label
                         handler:(lomira::platform::ScriptMessageHandler)handler {
  if ((self = [super init])) {
    _platform = platform;
    _label = label;
    _handler = std::move(handler);
  }
  return self;
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id _Nullable reply, NSString* _Nullable errorMessage))replyHandler {
  using lomira::platform::macos::ns_string;
  using lomira::platform::macos::std_string;
  lomira::platform::ScriptMessage m;
  m.webview_label = _label;
  // The bridge posts texts; anything else is read as an empty message, which
  // fails to decode like any other malformed one.
  if ([message.body isKindOfClass:[NSString class]]) m.body = std_string((NSString*)message.body);
  // The sender is judged by the security origin of the document that posted
  // the message (fixed when that document was created); the frame's request
  // URL counts only within that origin, so a frame already on its way to
  // another address never lends that address to the document it leaves.
  WKFrameInfo* frame = message.frameInfo;
  WKSecurityOrigin* origin = frame.securityOrigin;
  const std::string protocol = std_string(origin.protocol ?: @"");
  const std::string host = std_string(origin.host ?: @"");
  NSString* request_url = frame.request.URL.absoluteString;
  m.frame_url = lomira::platform::message_sender_url(
      request_url ? std_string(request_url) : std::string(),
      {protocol, host, static_cast<long>(origin.port)});

  auto pending = std::make_shared<PendingReply>();
  pending->block = replyHandler;
  auto* platform = _platform;
  // The answer goes to the page as a JSON text, which its bridge parses.
  m.reply = [platform, pending](lomira::platform::MessageReply reply) {
    if (pending->answered.exchange(true)) return;
    std::string json = lomira::platform::message_reply_text(reply);
    platform->run_on_main([pending, json = std::move(json)] { pending->block(ns_string(json), nil); });
  };
  if (_handler) _platform->guarded([&] { _handler(std::move(m)); });
}

@end
