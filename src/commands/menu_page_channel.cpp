/*
 * Carries JSON messages to one page callback through a bridge channel that is created by the first
 * open() or send_json() and kept until the object is destroyed.
 */
#include "commands/menu_page_channel.h"

#include <mutex>
#include <optional>

#include "bridge/channel.h"

namespace lomira::commands {
namespace {

class PageChannel final : public MenuChannel {
 public:
  PageChannel(AppState& app, std::string label, std::uint32_t id) : app_(app), label_(std::move(label)), id_(id) {}
  // The bridge channel goes with it: once opened, the page hears the end.

  void open() override {
    std::lock_guard lock(mutex_);
    // Opening again keeps the existing bridge channel, and the lock keeps two threads from both
    // building one.
    if (!channel_) channel_.emplace(app_, label_, id_);
  }
  void send_json(const std::string& json_text) override {
    // Opening first guarantees that channel_ holds a value when it is dereferenced below.
    open();
    channel_->send_json(json_text);
  }
  std::string target() const override { return label_ + '\n' + std::to_string(id_); }

 private:
  AppState& app_;
  const std::string label_;
  const std::uint32_t id_;
  std::mutex mutex_;
  std::optional<bridge::Channel> channel_;
};

}  // namespace

std::shared_ptr<MenuChannel> make_page_channel(AppState& app, const std::string& webview_label,
                                               std::uint32_t channel_id) {
  return std::make_shared<PageChannel>(app, webview_label, channel_id);
}

}  // namespace lomira::commands
