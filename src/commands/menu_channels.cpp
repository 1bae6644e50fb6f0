#include "commands/menu_channels.h"

#include <utility>

namespace lomira::commands {

void MenuEventChannels::set(const std::string& item_id, std::shared_ptr<MenuChannel> channel) {
  std::shared_ptr<MenuChannel> replaced;
  {
    std::lock_guard lock(mutex_);
    auto& slot = channels_[item_id];
    // The same page callback again: keep the channel in use (and its message
    // count); the new one has sent nothing and goes silently.
    if (slot && channel && slot->same_target(*channel)) return;
    replaced = std::exchange(slot, std::move(channel));
  }
  if (replaced) replaced->close();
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
  return true;
}

bool MenuEventChannels::contains(const std::string& item_id) const {
  std::lock_guard lock(mutex_);
  return channels_.count(item_id) != 0;
}

}  // namespace lomira::commands
