#pragma once
// Events between shell and page: the native listener table and emission.
// Thread-safe: the listener table is behind one mutex; delivery scripts are run
// on the main thread.
#include <string>

#include <nlohmann/json.hpp>

namespace lomira {
class AppState;
}

namespace lomira::bridge {

class EventHub {
 public:
  explicit EventHub(AppState& app) : app_(app) {}

  // Emission from native code.
  void emit_all(const std::string& event, const nlohmann::json& payload);
  void emit_to(const nlohmann::json& target, const std::string& event, const nlohmann::json& payload);
  void emit_to_window(const std::string& window_label, const std::string& event, const nlohmann::json& payload);

  // True when some page listens for `shell://close-requested` on this window
  // with a "Window" or "WebviewWindow" target: the close is then prevented.
  bool prevents_close(const std::string& window_label) const;

 private:
  [[maybe_unused]] AppState& app_;
};

}  // namespace lomira::bridge
