#pragma once
// MenuEventChannels: the shell-wide map from item id to the page channel that
// hears that item's activations. A later registration under the same item id
// replaces the earlier one; entries are never removed otherwise.
//
// Items that name the same page callback share one channel, so its messages
// are numbered in one sequence. A channel is released when no item id maps to
// it any more; the page then hears the end of the stream. A page callback that
// other items still use is therefore not ended when one of them is replaced.
//
// Thread-safe: one mutex, held for an insertion or a lookup; an activation is
// sent while it is held, so a replacement never overtakes a send.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lomira::commands {

// What the map needs of a page channel. Destroying it releases the stream:
// once opened, the page hears its end.
class MenuChannel {
 public:
  virtual ~MenuChannel() = default;
  // Starts the stream; called when the channel is first registered.
  virtual void open() = 0;
  // Sends one JSON text to the page.
  virtual void send_json(const std::string& json_text) = 0;
  // Names the page callback the channel reaches (web view and callback id).
  virtual std::string target() const = 0;
};

class MenuEventChannels {
 public:
  // Registers `channel` for `item_id`, or the channel already registered for
  // the same page callback. The channel it replaces is released unless other
  // item ids still map to it.
  void set(const std::string& item_id, std::shared_ptr<MenuChannel> channel);

  // Sends `json_text` over the channel of `item_id`; false when there is none.
  bool send(const std::string& item_id, const std::string& json_text);

  bool contains(const std::string& item_id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<MenuChannel>, std::less<>> channels_;
  std::map<std::string, std::weak_ptr<MenuChannel>, std::less<>> by_target_;
};

}  // namespace lomira::commands
