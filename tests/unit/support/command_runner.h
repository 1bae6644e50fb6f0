#pragma once
// Calls a command module's handler the way the bridge does and waits for its one
// answer, running the fake platform's main-thread queue meanwhile. For unit
// tests of command modules against the FakePlatform.
#include <chrono>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/command.h"
#include "app/app_state.h"
#include "support/fake_platform.h"

namespace lomira::test_support {

struct Answer {
  bridge::CommandAnswer::Kind kind = bridge::CommandAnswer::Kind::Json;
  std::string data;  // JSON text (Json, Error) or bytes

  bool ok() const { return kind == bridge::CommandAnswer::Kind::Json; }
  bool error() const { return kind == bridge::CommandAnswer::Kind::Error; }
  nlohmann::json value() const { return nlohmann::json::parse(data); }
};

class CommandRunner {
 public:
  CommandRunner(AppState& app, FakePlatform& platform) : app_(app), platform_(platform) {}

  // Runs `command` of `module` with `body`, as sent from the web view and window
  // labelled `webview`/`window`. nullopt when no answer came within `timeout`
  // (also when the module has no such command).
  std::optional<Answer> call(const bridge::CommandModule& module, const std::string& command,
                             bridge::Body body = nlohmann::json::object(), const std::string& webview = "main",
                             const std::string& window = "main",
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

 private:
  AppState& app_;
  FakePlatform& platform_;
};

// A fake web view `label` in window `window_label`, kept in `owned` and
// registered in `app` as the runtime registers web views.
FakeWebView& register_fake_webview(AppState& app, std::vector<std::unique_ptr<FakeWebView>>& owned,
                                   const std::string& label, const std::string& window_label);

// A shell on the fake platform: the AppState with its registries, and windows
// and web views registered under labels, as the runtime registers them.
class FakeShell {
 public:
  FakeShell();
  // Refuses further main-thread work and drops what is queued, so that no worker
  // task is left waiting when the AppState joins its workers.
  ~FakeShell();

  FakeWindow& add_window(const std::string& label);
  FakeWebView& add_webview(const std::string& label, const std::string& window_label);
  // The registry entry keeps its label but loses its native window, as after
  // the window was destroyed and before the registry forgot it.
  void clear_native_window(const std::string& label);

  FakePlatform platform;
  AppState app;
  CommandRunner runner{app, platform};

 private:
  std::vector<std::unique_ptr<FakeWindow>> windows_;
  std::vector<std::unique_ptr<FakeWebView>> webviews_;
};

}  // namespace lomira::test_support
