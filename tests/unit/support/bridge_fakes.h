#pragma once
// A shell for the bridge's unit tests: the compiled-in context (with its access
// data) for a chosen start address, on the fake platform, with the command
// modules the bridge itself provides and web views registered by label.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/request.h"
#include "bridge/resolver.h"
#include "app/app_state.h"
#include "support/fake_platform.h"

namespace lomira::test_support {

class BridgeShell {
 public:
  static constexpr const char* kInvokeKey = "0123456789abcdefghij";

  explicit BridgeShell(const std::string& start_address = "https://lomira.ai/");
  ~BridgeShell();

  // A web view `label` in window `window_label`, registered as the runtime does.
  FakeWebView& add_webview(const std::string& label = "main", const std::string& window_label = "main");

  // A request with the launch's key, from `page_url`.
  static bridge::CommandRequest request(std::string command, std::string page_url = "https://lomira.ai",
                                        nlohmann::json body = nlohmann::json::object());

  // Runs the common path and waits for the answer (nullopt: none came).
  std::optional<bridge::CommandAnswer> dispatch(bridge::CommandRequest request, const std::string& webview = "main",
                                                std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

  // Runs a request on the "ipc" scheme and waits for its response.
  std::optional<platform::SchemeResponse> scheme(platform::SchemeRequest request,
                                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

  FakePlatform platform;
  AppState app;

 private:
  std::vector<std::unique_ptr<FakeWebView>> webviews_;
};

// The value of header `name` in `headers`, or "" when absent.
std::string header(const platform::Headers& headers, const std::string& name);

}  // namespace lomira::test_support
