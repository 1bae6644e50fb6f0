#pragma once
// MenuEventChannels: the shell-wide map from item id to the page channel that
// hears that item's activations. A later registration under the same item id
// replaces the earlier one and closes the earlier channel; entries are never
// removed otherwise.
//
// Thread-safe: one mutex, held for an insertion or a lookup; an activation is
// sent while it is held, so a replacement never overtakes a send.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lomira::commands {

// What the map needs of a page channel.
class MenuChannel {
 public:
  virtual ~MenuChannel() = default;
  // Sends one JSON text to the page.
  virtual void send_json(const std::string& json_text) = 0;
  // Tells the page that no more messages come.
  virtual void close() = 0;
  // True when both name the same page callback in the same web view.
  virtual bool same_target(const MenuChannel& other) const = 0;
};

class MenuEventChannels {
 public:
  // Registers `channel` for `item_id`. A different channel registered before
  // under that id is closed; re-registering the very same page callback keeps
  // it open (closing it would end the new registration too).
  void set(const std::string& item_id, std::shared_ptr<MenuChannel> channel);

  // Sends `json_text` over the channel of `item_id`; false when there is none.
  bool send(const std::string& item_id, const std::string& json_text);

  bool contains(const std::string& item_id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<MenuChannel>, std::less<>> channels_;
};

}  // namespace lomira::commands
