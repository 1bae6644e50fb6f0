#pragma once
// Channels: streams of values from a command to a page callback, and the
// ChannelDataQueue that parks large values until the page fetches them.
//
// A page names a channel by the text "__CHANNEL__:<callback id>". Each value
// sent goes to the page's callback as { message, index }, where index counts
// the channel's messages from 0. Small values travel inside the delivery script
// (JSON shorter than 8192 bytes, bytes shorter than 1024); larger ones are
// parked in the ChannelDataQueue and the script has the page fetch them with
// the command "plugin:__SHELL_CHANNEL__|fetch". Closing the channel, or letting
// the last copy of it go, sends { end: true, index: <messages sent> }.
//
// Thread-safe: send and close may be called from any thread; the scripts reach
// the web view on the main thread, in the order of their indexes. Every value
// whose send returned before close was called reaches the page before the end
// message; a send after the close sends nothing.
//
// A channel belongs to the document its web view showed when it was made:
// once that document ends (AppState::end_document: a new document committed,
// the web view gone), it sends nothing more, not even its end, so that no
// later page hears what was meant for the earlier one.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/command.h"

namespace lomira {
class AppState;
}

namespace lomira::bridge {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";
// Values at or above these sizes are parked and fetched.
inline constexpr std::size_t kInlineJsonLimit = 8192;
inline constexpr std::size_t kInlineBytesLimit = 1024;

struct ChannelValue {
  enum class Kind { Json, Bytes };
  Kind kind = Kind::Json;
  std::string data;  // JSON text or raw bytes
};

// Parked channel values by data id. Ids come from one counter starting at 0.
// Thread-safe.
class ChannelDataQueue {
 public:
  std::uint32_t store(ChannelValue value);
  // Removes and returns the value stored under `id`; each value is taken once.
  std::optional<ChannelValue> take(std::uint32_t id);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, ChannelValue> values_;
  std::atomic<std::uint32_t> next_id_{0};
};

// ---- channel references ----------------------------------------------------

// The callback id of "__CHANNEL__:<id>" (one optional "+" before the digits),
// or nullopt.
std::optional<std::uint32_t> parse_channel_reference(std::string_view text);
// "invalid channel value `<text>`, expected a string in the `__CHANNEL__:ID` format"
std::string invalid_channel_text(std::string_view text);
// A channel reference held in a JSON value: the callback id, or the decoder's
// message (a wrong type, or the invalid-channel text). For channels nested in
// another argument, where the message goes into that argument's error.
std::variant<std::uint32_t, std::string> decode_channel_value(const nlohmann::json& value);

// ---- delivery scripts (pure; the queue receives parked values) ---------------

// The script that hands message `index` of channel `channel_id` to the page,
// parking the value in `queue` when it is too large to go inline.
std::string channel_message_script(std::uint32_t channel_id, std::uint32_t index, ChannelValue value,
                                   ChannelDataQueue& queue);
std::string channel_end_script(std::uint32_t channel_id, std::uint32_t index);

// ---- the channel a handler sends on --------------------------------------------

class Channel {
 public:
  Channel() = default;
  Channel(AppState& app, std::string webview_label, std::uint32_t id);

  std::uint32_t id() const;
  const std::string& webview_label() const;

  void send(const nlohmann::json& value);
  void send_json(std::string json_text);
  void send_bytes(std::string bytes);
  // Sends the end message; later sends are dropped. Also happens when the last
  // copy of the channel is destroyed.
  void close();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The channel argument `key` of a command: its value must be a JSON string
// holding a channel reference. Throws CommandError: the "invalid args" error
// for a value of another type, the bare invalid-channel text for a bad string.
Channel channel_argument(const Invocation& inv, std::string_view key);

}  // namespace lomira::bridge
