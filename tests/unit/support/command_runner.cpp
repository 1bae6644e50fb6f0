/*
 * Calls single command handlers without the bridge's dispatch and builds the fake shell they run
 * against. A call fills in an invocation, starts the handler and drains the platform's queue until
 * the resolver has stored an answer. The shell owns the fake windows and web views, while the
 * registry entries in the AppState only point at them.
 */
#include "support/command_runner.h"

#include <memory>
#include <mutex>

#include "commands/state_parts.h"

namespace lomira::test_support {

std::optional<Answer> CommandRunner::call(const bridge::CommandModule& module, const std::string& command,
                                          bridge::Body body, const std::string& webview, const std::string& window,
                                          std::chrono::milliseconds timeout) {
  auto it = module.commands.find(command);
  // An unknown command returns at once and doesn't use up the timeout.
  if (it == module.commands.end()) return std::nullopt;
  struct Slot {
    std::mutex mutex;
    std::optional<Answer> answer;
  };
  // Shared with the resolver, so a late answer doesn't write into a finished stack frame.
  auto slot = std::make_shared<Slot>();
  bridge::Invocation inv;
  inv.command = command;
  inv.body = std::move(body);
  inv.webview_label = webview;
  inv.window_label = window;
  inv.app = &app_;
  inv.resolver = bridge::Resolver([slot](bridge::CommandAnswer a) {
    std::lock_guard lock(slot->mutex);
    slot->answer = Answer{a.kind, std::move(a.data)};
  });
  bridge::call_handler(it->second, inv);
  platform_.drain_until(
      [&] {
        // Held only for the check, never while queued tasks run, so a task may answer through the
        // resolver without deadlocking.
        std::lock_guard lock(slot->mutex);
        return slot->answer.has_value();
      },
      timeout);
  // Stays locked until the return value has been copied, in case an answer arrives just after the
  // timeout.
  std::lock_guard lock(slot->mutex);
  return slot->answer;
}

FakeShell::FakeShell() : app(config::AppContext{}, platform, "test-invoke-key") { commands::attach_state_parts(app); }

FakeShell::~FakeShell() {
  platform.set_post_mode(FakePlatform::PostMode::Refuse);
  platform.discard_pending();
}

FakeWindow& FakeShell::add_window(const std::string& label) {
  windows_.push_back(std::make_unique<FakeWindow>(label));
  auto entry = std::make_shared<WindowEntry>();
  entry->label = label;
  // A raw pointer into windows_. Each window is allocated on its own, so the pointer stays valid
  // when the vector grows.
  entry->window = windows_.back().get();
  app.add_window(entry);
  return *windows_.back();
}

FakeWebView& register_fake_webview(AppState& app, std::vector<std::unique_ptr<FakeWebView>>& owned,
                                   const std::string& label, const std::string& window_label) {
  // The caller's vector owns the view and must keep it for as long as the entry's pointer is used.
  owned.push_back(std::make_unique<FakeWebView>(label));
  auto entry = std::make_shared<WebViewEntry>();
  entry->label = label;
  entry->window_label = window_label;
  entry->webview = owned.back().get();
  app.add_webview(entry);
  return *owned.back();
}

FakeWebView& FakeShell::add_webview(const std::string& label, const std::string& window_label) {
  return register_fake_webview(app, webviews_, label, window_label);
}

void FakeShell::clear_native_window(const std::string& label) {
  // Only the entry's pointer is cleared; the fake stays in windows_, so references from add_window
  // remain valid.
  if (auto entry = app.window(label)) entry->window = nullptr;
  for (auto& view : app.webviews())
    if (view->window_label == label) view->webview = nullptr;
}

}  // namespace lomira::test_support
