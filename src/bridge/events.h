#pragma once
// Events between shell and page: event names and targets, the native listener
// table, the registration and delivery scripts, and emission.
//
// Thread-safety: everything here may be used from any thread. The listener
// table is behind one mutex; scripts are run in the web views on the main
// thread (posted there when the caller is elsewhere). The listener-identifier
// counter is atomic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace lomira {
class AppState;
}

namespace lomira::bridge {

// An event payload. Its objects keep their keys in the order they were added:
// the page receives {"width":...,"height":...} as built, not sorted.
using Payload = nlohmann::ordered_json;

// ---- names and targets ---------------------------------------------------------

inline constexpr std::string_view kInvalidEventNameMessage =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Letters and digits of any script, "-", "/", ":" and "_"; the empty name is valid.
bool is_valid_event_name(std::string_view name);

struct EventTarget {
  enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
  Kind kind = Kind::Any;
  std::string label;  // only for AnyLabel, Window, Webview and WebviewWindow

  static EventTarget any() { return {}; }
  static EventTarget labelled(Kind kind, std::string label) { return {kind, std::move(label)}; }
  bool has_label() const { return kind != Kind::Any && kind != Kind::App; }
  // {"kind": ..., "label": ...} (no label for Any and App).
  nlohmann::ordered_json to_json() const;
  bool operator==(const EventTarget&) const = default;
};

// Decodes an event target from its JSON form; on failure, the decoder's
// message (for the "invalid args `target` ..." error).
// Read where the page's value is, in the order-keeping form every request has.
std::variant<EventTarget, std::string> parse_event_target(const Payload& value);

// Whether an emission to `emitted` (not Any) reaches a listener registered with
// target `listener`. Listeners with target Any are reached by every emission.
bool emission_reaches(const EventTarget& emitted, const EventTarget& listener);
// Whether an emission to the window `window_label` reaches `listener`: Any, or
// Window / WebviewWindow with that label ("AnyLabel" listeners are left out).
bool window_emission_reaches(std::string_view window_label, const EventTarget& listener);

// ---- page scripts ----------------------------------------------------------------

inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kListenersFunction = "__internal_unstable_listeners_function_id__";

// Stores the listener's record in the page-side listener table.
std::string registration_script(std::string_view event, std::uint32_t listener_id, const EventTarget& target,
                                 std::uint32_t handler_id);
// Hands the event to the page's dispatch function for the listed identifiers.
std::string delivery_script(std::string_view event, const Payload& payload,
                            const std::vector<std::uint32_t>& listener_ids);

// ---- the native listener table ---------------------------------------------------

// Per web view label, per event name, the set of (listener id, target) records.
// A web view's records belong to its current document: they end when its main
// frame commits a new one. One mutex guards the whole table.
class ListenerTable {
 public:
  struct Record {
    std::uint32_t id;
    EventTarget target;
  };
  // One delivery: the web view and the identifiers collected in it.
  struct Delivery {
    std::string webview_label;
    std::vector<std::uint32_t> ids;
  };

  // The web view's current document, as a number that changes with each new
  // document (read it before running the registration script).
  std::uint64_t document(const std::string& webview_label) const;
  // Adds the record, provided `document` is still the web view's current one;
  // false (nothing added) when a new document came in the meantime.
  bool add(const std::string& webview_label, const std::string& event, Record record, std::uint64_t document);
  // The web view has a new document, or is gone: its records end.
  void end_document(const std::string& webview_label);
  // Removes the record `id` of `event` from every web view's entry.
  void remove(const std::string& event, std::uint32_t id);

  // Deliveries of an emission to all: every web view with a set for `event`.
  std::vector<Delivery> collect_all(const std::string& event) const;
  // Deliveries of an emission to `target`: every web view with a set for
  // `event`, even when no identifier matched (Any is an emission to all).
  std::vector<Delivery> collect_to(const EventTarget& target, const std::string& event) const;
  // Deliveries of an emission to a window.
  std::vector<Delivery> collect_to_window(const std::string& window_label, const std::string& event) const;

  // Whether any web view holds a record of `event` for which `pred` holds.
  bool any(const std::string& event, const std::function<bool(const EventTarget&)>& pred) const;

 private:
  template <class Pred>
  std::vector<Delivery> collect(const std::string& event, Pred&& reaches) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, std::vector<Record>>> table_;
  std::map<std::string, std::uint64_t> documents_;  // per web view label, from 0
};

// ---- the hub -------------------------------------------------------------------------

class EventHub {
 public:
  explicit EventHub(AppState& app) : app_(app) {}

  // The next listener identifier: 0 for the first listener of the run, then 1, 2...
  std::uint32_t next_listener_id() { return next_id_.fetch_add(1, std::memory_order_relaxed); }

  // Registers a page listener of `webview_label`: runs the registration script
  // in that web view and, once it ran, adds the native record and calls `done`
  // with the identifier (or with the failure text). `done` runs on the main
  // thread, or on the caller's thread when the main thread cannot be reached.
  using ListenDone = std::function<void(std::variant<std::uint32_t, std::string> result)>;
  void listen(const std::string& webview_label, const std::string& event, const EventTarget& target,
              std::uint32_t handler_id, ListenDone done);
  void unlisten(const std::string& event, std::uint32_t id);
  // The main frame of `webview_label` committed a new document (or the web
  // view is gone): the earlier document's listeners end, including those whose
  // "listen" is still under way. Thread-safe. Called by AppState::end_document,
  // which ends the document's channels too.
  void document_ended(const std::string& webview_label) { table_.end_document(webview_label); }

  // Native listeners (the application registers none; tests do). They run on
  // the emitting thread, after the page deliveries have been handed over.
  using NativeListener = std::function<void(const std::string& event, const Payload& payload)>;
  std::uint32_t listen_native(const std::string& event, const EventTarget& target, NativeListener listener);

  // Emission from native code and from the event commands. Each returns the
  // failure text when the delivery scripts could not be handed to the main
  // thread (the application is ending), else nothing.
  std::optional<std::string> emit_all(const std::string& event, const Payload& payload);
  std::optional<std::string> emit_to(const nlohmann::json& target, const std::string& event, const Payload& payload);
  std::optional<std::string> emit_to(const EventTarget& target, const std::string& event, const Payload& payload);
  std::optional<std::string> emit_to_window(const std::string& window_label, const std::string& event,
                                            const Payload& payload);

  // True when some page listens for `shell://close-requested` on this window
  // with a "Window" or "WebviewWindow" target: the close is then prevented.
  bool prevents_close(const std::string& window_label) const;

  const ListenerTable& table() const { return table_; }

 private:
  struct NativeRecord {
    std::uint32_t id;
    std::string event;
    EventTarget target;
    NativeListener listener;
  };
  std::optional<std::string> deliver(const std::string& event, const Payload& payload,
                                     std::vector<ListenerTable::Delivery> deliveries);
  void notify_native(const std::string& event, const Payload& payload,
                     const std::function<bool(const EventTarget&)>& reaches);

  AppState& app_;
  std::atomic<std::uint32_t> next_id_{0};
  ListenerTable table_;
  mutable std::mutex native_mutex_;
  std::vector<NativeRecord> native_;
};

}  // namespace lomira::bridge
