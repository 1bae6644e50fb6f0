#include "commands/menu_page_channel.h"

#include <mutex>
#include <optional>

#include "bridge/channel.h"

namespace lomira::commands {
namespace {

class PageChannel final : public MenuChannel {
 public:
  PageChannel(AppState& app, std::string label, std::uint32_t id) : app_(app), label_(std::move(label)), id_(id) {}

  void send_json(const std::string& json_text) override { channel().send_json(json_text); }
  void close() override { channel().close(); }
  bool same_target(const MenuChannel& other) const override {
    auto* o = dynamic_cast<const PageChannel*>(&other);
    return o && o->id_ == id_ && o->label_ == label_;
  }

 private:
  bridge::Channel& channel() {
    std::lock_guard lock(mutex_);
    if (!channel_) channel_.emplace(app_, label_, id_);
    return *channel_;
  }

  AppState& app_;
  std::string label_;
  std::uint32_t id_;
  std::mutex mutex_;
  std::optional<bridge::Channel> channel_;
};

}  // namespace

std::shared_ptr<MenuChannel> make_page_channel(AppState& app, const std::string& webview_label,
                                               std::uint32_t channel_id) {
  return std::make_shared<PageChannel>(app, webview_label, channel_id);
}

}  // namespace lomira::commands
