// Requests on the shell's custom schemes, from WebKit's URL scheme tasks.
#import <Foundation/Foundation.h>
#import <WebKit/WebKit.h>
#include <dispatch/dispatch.h>

#include <atomic>
#include <map>
#include <memory>

#include "platform/macos/macos_scheme_handler.h"
#include "platform/macos/macos_strings.h"

namespace {

using lomira::platform::Headers;
using lomira::platform::SchemeRequest;
using lomira::platform::SchemeResponse;
using lomira::platform::macos::ns_string;
using lomira::platform::macos::std_string;

// One task while it is the engine's: answered at most once, never after the
// engine stopped it. Only the main thread reads or changes it; its last
// reference is let go there too.
struct TaskState {
  id<WKURLSchemeTask> task;
  bool stopped = false;
  std::atomic<bool> answered{false};
  ~TaskState() {
    if ([NSThread isMainThread]) return;
    id<WKURLSchemeTask> last = task;
    task = nil;
    dispatch_async(dispatch_get_main_queue(), ^{
      (void)last;
    });
  }
};

// The whole body, however the engine hands it over: as data, or as a stream
// read to its end.
std::string body_of(NSURLRequest* request) {
  if (NSData* data = request.HTTPBody) return std::string(static_cast<const char*>(data.bytes), data.length);
  NSInputStream* stream = request.HTTPBodyStream;
  if (!stream) return {};
  std::string body;
  [stream open];
  uint8_t buffer[65536];
  for (;;) {
    NSInteger n = [stream read:buffer maxLength:sizeof buffer];
    if (n <= 0) break;  // the end, or a failure of the stream
    body.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  [stream close];
  return body;
}

SchemeRequest read_request(NSURLRequest* request, const std::string& label) {
  SchemeRequest out;
  out.webview_label = label;
  out.method = request.HTTPMethod ? std_string(request.HTTPMethod) : "GET";
  out.url = std_string(request.URL.absoluteString);
  NSDictionary<NSString*, NSString*>* fields = request.allHTTPHeaderFields;
  for (NSString* name in fields) out.headers.emplace_back(std_string(name), std_string(fields[name]));
  out.body = body_of(request);
  return out;
}

void finish(id<WKURLSchemeTask> task, const SchemeResponse& response) {
  // Repeated names are joined, as HTTP allows for a list.
  NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
  for (const auto& [name, value] : response.headers) {
    NSString* key = ns_string(name);
    NSString* before = fields[key];
    fields[key] = before ? [NSString stringWithFormat:@"%@, %@", before, ns_string(value)] : ns_string(value);
  }
  NSHTTPURLResponse* head = [[NSHTTPURLResponse alloc] initWithURL:task.request.URL
                                                        statusCode:response.status
                                                       HTTPVersion:@"HTTP/1.1"
                                                      headerFields:fields];
  if (!head) {
    [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain code:NSURLErrorBadServerResponse userInfo:nil]];
    return;
  }
  [task didReceiveResponse:head];
  [task didReceiveData:[NSData dataWithBytes:response.body.data() length:response.body.size()]];
  [task didFinish];
}

}  // namespace

@interface LMSchemeHandler ()
// The task is done: it is no longer the engine's to stop.
- (void)forgetTask:(void*)key state:(const std::shared_ptr<TaskState>&)state;
@end

@implementation LMSchemeHandler {
  lomira::platform::macos::MacPlatform* _platform;
  std::string _label;
  lomira::platform::SchemeHandler _handler;
  std::map<void*, std::shared_ptr<TaskState>> _live;  // the engine's tasks, by identity
}

- (instancetype)initWithPlatform:(lomira::platform::macos::MacPlatform*)platform
                    webviewLabel:(const std::string&)label
                         handler:(lomira::platform::SchemeHandler)handler {
  if ((self = [super init])) {
    _platform = platform;
    _label = label;
    _handler = std::move(handler);
  }
  return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  auto state = std::make_shared<TaskState>();
  state->task = urlSchemeTask;
  void* key = (__bridge void*)urlSchemeTask;
  _live[key] = state;
  SchemeRequest request = read_request(urlSchemeTask.request, _label);

  auto* platform = _platform;
  __weak LMSchemeHandler* weakSelf = self;
  lomira::platform::SchemeResponder respond = [platform, state, weakSelf, key](SchemeResponse response) {
    if (state->answered.exchange(true)) return;
    platform->run_on_main([state, weakSelf, key, response = std::move(response)] {
      if (state->stopped) return;  // the engine took the task back
      finish(state->task, response);
      state->stopped = true;
      if (LMSchemeHandler* handler = weakSelf) [handler forgetTask:key state:state];
    });
  };
  _platform->guarded([&] { _handler(std::move(request), std::move(respond)); });
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  void* key = (__bridge void*)urlSchemeTask;
  auto it = _live.find(key);
  if (it == _live.end()) return;
  it->second->stopped = true;
  _live.erase(it);
}

- (void)forgetTask:(void*)key state:(const std::shared_ptr<TaskState>&)state {
  auto it = _live.find(key);
  if (it != _live.end() && it->second == state) _live.erase(it);
}

@end
