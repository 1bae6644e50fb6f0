/*
 * Runs bridge requests from end to end on the fake platform and hands back the answer. Both entry
 * points start a request, then run the fake main-thread queue on the calling thread until the
 * answer lands in a shared slot or the timeout passes. The slot is the only link between the
 * answering code and the waiting test.
 */
#include "support/bridge_fakes.h"

#include <mutex>

#include "bridge/dispatch.h"
#include "bridge/module_registry.h"
#include "bridge/protocol.h"
#include "commands/modules.h"
#include "commands/state_parts.h"
#include "config/compiled_config.h"
#include "support/command_runner.h"

namespace lomira::test_support {

BridgeShell::BridgeShell(const std::string& start_address)
    : app(config::build_app_context(start_address), platform, kInvokeKey) {
  commands::attach_state_parts(app);
  app.modules().add(commands::make_app_module(app));
  app.modules().add(commands::make_channel_module(app));
}

BridgeShell::~BridgeShell() {
  // Refusing comes before discarding; the other way round, a task posted in between would stay
  // queued while the members are destroyed.
  platform.set_post_mode(FakePlatform::PostMode::Refuse);
  platform.discard_pending();
}

FakeWebView& BridgeShell::add_webview(const std::string& label, const std::string& window_label) {
  return register_fake_webview(app, webviews_, label, window_label);
}

bridge::CommandRequest BridgeShell::request(std::string command, std::string page_url, nlohmann::json body) {
  bridge::CommandRequest r;
  r.command = std::move(command);
  // The two callback numbers differ, so an answer sent to the wrong one can be told apart.
  r.callback = 1;
  r.error = 2;
  r.page_url = std::move(page_url);
  r.body = std::move(body);
  r.invoke_key = kInvokeKey;
  return r;
}

namespace {
template <class T>
struct Slot {
  // Guards value, which may be set on another thread while the waiting one polls has().
  std::mutex mutex;
  std::optional<T> value;
  void set(T v) {
    std::lock_guard lock(mutex);
    value = std::move(v);
  }
  bool has() {
    std::lock_guard lock(mutex);
    return value.has_value();
  }
  std::optional<T> get() {
    std::lock_guard lock(mutex);
    return value;
  }
};
}  // namespace

std::optional<bridge::CommandAnswer> BridgeShell::dispatch(bridge::CommandRequest request, const std::string& webview,
                                                           std::chrono::milliseconds timeout) {
  // The callback shares ownership of the slot, so an answer arriving after the timeout still has
  // somewhere valid to write.
  auto slot = std::make_shared<Slot<bridge::CommandAnswer>>();
  bridge::dispatch_request(app, std::move(request), webview,
                           bridge::Resolver([slot](bridge::CommandAnswer a) { slot->set(std::move(a)); }));
  // Draining instead of just blocking lets work posted to the main thread run here; a handler that
  // depends on it could otherwise not finish.
  platform.drain_until([&] { return slot->has(); }, timeout);
  return slot->get();
}

std::optional<platform::SchemeResponse> BridgeShell::scheme(platform::SchemeRequest request,
                                                            std::chrono::milliseconds timeout) {
  auto slot = std::make_shared<Slot<platform::SchemeResponse>>();
  bridge::handle_ipc_request(app, std::move(request), [slot](platform::SchemeResponse r) { slot->set(std::move(r)); });
  platform.drain_until([&] { return slot->has(); }, timeout);
  return slot->get();
}

std::string header(const platform::Headers& headers, const std::string& name) {
  // An absent header and one with an empty value both come back as "".
  const std::string* value = bridge::find_header(headers, name);
  return value ? *value : std::string();
}

}  // namespace lomira::test_support
