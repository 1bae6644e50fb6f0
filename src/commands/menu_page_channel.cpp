#include "commands/menu_page_channel.h"

#include <atomic>

#include "shell/app_state.h"

namespace lomira::commands {

// interim until the bridge's channels land
std::optional<std::uint32_t> parse_channel_reference(std::string_view text) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (!text.starts_with(kPrefix) || text.size() <= kPrefix.size()) return std::nullopt;
  std::string_view rest = text.substr(kPrefix.size());
  if (rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n > 0xffffffffu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(n);
}

std::string invalid_channel_message(std::string_view text) {
  return "invalid channel value `" + std::string(text) + "`, expected a string in the `__CHANNEL__:ID` format";
}

namespace {

class PageChannel final : public MenuChannel {
 public:
  PageChannel(AppState& app, std::string label, std::uint32_t id) : app_(app), label_(std::move(label)), id_(id) {}
  void send_json(const std::string& json_text) override {
    run("{ message: " + json_text + ", index: " + std::to_string(counter_.fetch_add(1)) + " }");
  }
  void close() override { run("{ end: true, index: " + std::to_string(counter_.load()) + " }"); }
  bool same_target(const MenuChannel& other) const override {
    auto* o = dynamic_cast<const PageChannel*>(&other);
    return o && o->id_ == id_ && o->label_ == label_;
  }

 private:
  void run(std::string value) {
    std::string script =
        "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id_) + ", " + std::move(value) + ")";
    app_.platform().post([&app = app_, label = label_, script = std::move(script)] {
      auto entry = app.webview(label);
      if (entry && entry->webview) entry->webview->evaluate_script(script);
    });
  }
  AppState& app_;
  std::string label_;
  std::uint32_t id_;
  std::atomic<std::uint32_t> counter_{0};
};

}  // namespace

std::shared_ptr<MenuChannel> make_page_channel(AppState& app, const std::string& webview_label,
                                               std::uint32_t channel_id) {
  return std::make_shared<PageChannel>(app, webview_label, channel_id);
}

}  // namespace lomira::commands
