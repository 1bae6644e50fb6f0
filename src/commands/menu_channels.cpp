/*
 * Maps item ids to page channels, with owning pointers by item id and weak ones by callback, so
 * the callback table never keeps a channel alive.
 */
#include "commands/menu_channels.h"

#include <utility>

namespace lomira::commands {

void MenuEventChannels::set(const std::string& item_id, std::shared_ptr<MenuChannel> channel) {
  if (!channel) return;
  std::shared_ptr<MenuChannel> released;  // let go after the lock, maybe the last holder
  {
    std::lock_guard lock(mutex_);
    std::erase_if(by_target_, [](const auto& entry) { return entry.second.expired(); });
    auto& shared = by_target_[channel->target()];
    if (auto existing = shared.lock()) {
      // The channel passed in is dropped without being opened.
      channel = std::move(existing);
    } else {
      shared = channel;
      // Opened under the lock and before it enters channels_, so no send can come first.
      channel->open();
    }
    released = std::exchange(channels_[item_id], std::move(channel));
  }
}

bool MenuEventChannels::send(const std::string& item_id, const std::string& json_text) {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(item_id);
  if (it == channels_.end() || !it->second) return false;
  try {
    it->second->send_json(json_text);
  } catch (...) {
    // A failure to send is ignored.
  }
  // True means a channel was found, not that the message arrived.
  return true;
}

bool MenuEventChannels::contains(const std::string& item_id) const {
  std::lock_guard lock(mutex_);
  return channels_.count(item_id) != 0;
}

}  // namespace lomira::commands
