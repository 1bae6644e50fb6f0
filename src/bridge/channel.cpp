#include "bridge/channel.h"

#include <deque>

#include "access/decision.h"
#include "bridge/args.h"
#include "bridge/request.h"
#include "bridge/script_text.h"
#include "app/app_state.h"

namespace lomira::bridge {

// ---- ChannelDataQueue ------------------------------------------------------------

std::uint32_t ChannelDataQueue::store(ChannelValue value) {
  std::uint32_t id = next_id_.fetch_add(1);
  std::lock_guard lock(mutex_);
  values_[id] = std::move(value);
  return id;
}

std::optional<ChannelValue> ChannelDataQueue::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(id);
  if (it == values_.end()) return std::nullopt;
  ChannelValue value = std::move(it->second);
  values_.erase(it);
  return value;
}

std::size_t ChannelDataQueue::size() const {
  std::lock_guard lock(mutex_);
  return values_.size();
}

// ---- references ----------------------------------------------------------------------

std::optional<std::uint32_t> parse_channel_reference(std::string_view text) {
  if (text.size() <= kChannelPrefix.size() || !text.starts_with(kChannelPrefix)) return std::nullopt;
  return parse_u32(text.substr(kChannelPrefix.size()));
}

std::string invalid_channel_text(std::string_view text) {
  return "invalid channel value `" + std::string(text) + "`, expected a string in the `" +
         std::string(kChannelPrefix) + "ID` format";
}

std::variant<std::uint32_t, std::string> decode_channel_value(const nlohmann::json& value) {
  if (!value.is_string()) return invalid_type_message(value, "a string");
  const auto& text = value.get_ref<const std::string&>();
  if (auto id = parse_channel_reference(text)) return *id;
  return invalid_channel_text(text);
}

// ---- scripts -----------------------------------------------------------------------------

namespace {
constexpr std::string_view kRunCallback = "window.__SHELL_INTERNALS__.runCallback(";
}

std::string channel_message_script(std::uint32_t channel_id, std::uint32_t index, ChannelValue value,
                                   ChannelDataQueue& queue) {
  const std::string id = std::to_string(channel_id);
  const std::string at = std::to_string(index);
  const bool json = value.kind == ChannelValue::Kind::Json;
  if (json && value.data.size() < kInlineJsonLimit)
    return std::string(kRunCallback) + id + ", { message: " + value.data + ", index: " + at + " })";
  if (!json && value.data.size() < kInlineBytesLimit)
    return std::string(kRunCallback) + id + ", { message: new Uint8Array(" + bytes_json_array(value.data) +
           ").buffer, index: " + at + " })";
  const std::uint32_t data_id = queue.store(std::move(value));
  return "window.__SHELL_INTERNALS__.invoke('" + std::string(access::kChannelFetchCommand) +
         "', null, { headers: { '" + std::string(kChannelIdHeader) + "': '" + std::to_string(data_id) +
         "' } }).then((response) => " + std::string(kRunCallback) + id + ", { message: response, index: " + at +
         " })).catch(console.error)";
}

std::string channel_end_script(std::uint32_t channel_id, std::uint32_t index) {
  return std::string(kRunCallback) + std::to_string(channel_id) + ", { end: true, index: " + std::to_string(index) +
         " })";
}

// ---- Channel -----------------------------------------------------------------------------

// The scripts of one channel wait here, in the order their indexes were taken,
// until the main thread runs them; one drain at a time hands them to the web
// view. A script never overtakes one queued before it, whichever thread sent
// it, and the end message is queued after every value sent before the close.
struct ChannelOutbox {
  ChannelOutbox(AppState& a, std::string label)
      : app(a), webview(std::move(label)), document(app.current_document(webview)) {}

  // Whether the document the channel was made for is still the web view's.
  bool document_current() const { return app.current_document(webview) == document; }

  // Queues `script` (the caller holds `mutex`); true when the caller must
  // schedule a drain once it has let the mutex go.
  bool queue(std::string script) {
    scripts.push_back(std::move(script));
    if (drain_scheduled) return false;
    drain_scheduled = true;
    return true;
  }

  static void schedule_drain(const std::shared_ptr<ChannelOutbox>& outbox) {
    // At once on the main thread, else posted there.
    bool scheduled = outbox->app.platform().run_on_main([outbox] { outbox->drain(); });
    if (!scheduled) {
      // The loop is gone: nothing will run these scripts.
      std::lock_guard lock(outbox->mutex);
      outbox->scripts.clear();
      outbox->drain_scheduled = false;
    }
  }

  // Main thread.
  void drain() {
    std::deque<std::string> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(scripts);
      drain_scheduled = false;
    }
    std::shared_ptr<WebViewEntry> entry = app.webview(webview);
    if (!entry || !entry->webview || !document_current()) return;
    for (const std::string& script : batch) entry->webview->evaluate_script(script);
  }

  AppState& app;
  const std::string webview;
  const std::uint64_t document;  // the web view's document when the channel was made
  std::mutex mutex;
  std::deque<std::string> scripts;  // guarded by mutex
  bool drain_scheduled = false;     // guarded by mutex
};

struct Channel::State {
  State(AppState& a, std::string label, std::uint32_t channel)
      : app(a), outbox(std::make_shared<ChannelOutbox>(a, label)), webview(std::move(label)), id(channel) {}
  ~State() { end(); }

  void deliver(ChannelValue value) {
    bool schedule = false;
    {
      // The index is taken and the script queued under one lock: scripts
      // reach the page in index order, and nothing follows the end.
      std::lock_guard lock(outbox->mutex);
      if (closed) return;
      if (!outbox->document_current()) {
        closed = true;  // its document ended: the next one hears nothing
        return;
      }
      const std::uint32_t index = counter++;
      schedule = outbox->queue(channel_message_script(id, index, std::move(value), app.channel_queue()));
    }
    if (schedule) ChannelOutbox::schedule_drain(outbox);
  }
  void end() {
    bool schedule = false;
    {
      std::lock_guard lock(outbox->mutex);
      if (closed) return;
      closed = true;
      if (!outbox->document_current()) return;
      schedule = outbox->queue(channel_end_script(id, counter));
    }
    if (schedule) ChannelOutbox::schedule_drain(outbox);
  }

  AppState& app;
  const std::shared_ptr<ChannelOutbox> outbox;
  const std::string webview;
  const std::uint32_t id;
  std::uint32_t counter = 0;  // guarded by outbox->mutex
  bool closed = false;        // guarded by outbox->mutex
};

Channel::Channel(AppState& app, std::string webview_label, std::uint32_t id)
    : state_(std::make_shared<State>(app, std::move(webview_label), id)) {}

std::uint32_t Channel::id() const { return state_ ? state_->id : 0; }

const std::string& Channel::webview_label() const {
  static const std::string none;
  return state_ ? state_->webview : none;
}

void Channel::send(const nlohmann::json& value) {
  send_json(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Channel::send_json(std::string json_text) {
  if (state_) state_->deliver({ChannelValue::Kind::Json, std::move(json_text)});
}

void Channel::send_bytes(std::string bytes) {
  if (state_) state_->deliver({ChannelValue::Kind::Bytes, std::move(bytes)});
}

void Channel::close() {
  if (state_) state_->end();
}

Channel channel_argument(const Invocation& inv, std::string_view key) {
  Args args(inv);
  const PageJson& value = args.required(key);
  if (!value.is_string()) args.fail(key, invalid_type_message(value, "a string"));
  const auto& text = value.get_ref<const std::string&>();
  auto id = parse_channel_reference(text);
  if (!id) throw CommandError(invalid_channel_text(text));
  return Channel(*inv.app, inv.webview_label, *id);
}

}  // namespace lomira::bridge
