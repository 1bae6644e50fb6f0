/*
 * Connects page and native listeners to the events that are emitted. Listening runs a registration
 * script in the web view first and adds the native record only once that script has run and the
 * same document is still current. Emitting collects the matching identifiers per web view under
 * the table's lock, turns them into scripts and runs those on the main thread, then calls native
 * listeners on the emitting thread. Page and native listeners draw their identifiers from one
 * counter, and each kind sits behind its own mutex.
 */
#include "bridge/events.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "bridge/main_thread.h"
#include "app/app_state.h"

namespace lomira::bridge {

using nlohmann::json;

namespace {

constexpr std::string_view kCloseRequested = "shell://close-requested";
constexpr const char* kWebviewGone = "failed to acquire webview reference";
constexpr const char* kDocumentGone = "the document that asked to listen has been replaced";

// JSON text for a page script. Text that is not valid UTF-8 (a file name, say)
// is replaced rather than thrown on.
template <class J>
std::string script_json(const J& value) {
  // An indent of -1 keeps the text on one line, and the replace handler puts U+FFFD where bytes
  // are not valid UTF-8.
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

struct KindName {
  EventTarget::Kind kind;
  std::string_view name;
};
// Read in both directions, by kind_name for writing and by parse_event_target for reading. A kind
// without a row here would be written as "Any" and refused when parsed.
constexpr KindName kKinds[] = {
    {EventTarget::Kind::Any, "Any"},         {EventTarget::Kind::AnyLabel, "AnyLabel"},
    {EventTarget::Kind::App, "App"},         {EventTarget::Kind::Window, "Window"},
    {EventTarget::Kind::Webview, "Webview"}, {EventTarget::Kind::WebviewWindow, "WebviewWindow"},
};

std::string_view kind_name(EventTarget::Kind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "Any";
}

// Words a JSON value for the "invalid type" messages: 5 becomes integer `5`, "a" becomes string
// "a", while arrays and objects are named without their content.
std::string describe(const Payload& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::string: return "string " + script_json(value);
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace

// ---- names and targets ---------------------------------------------------------

bool is_valid_event_name(std::string_view name) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  // ICU's UTF-8 macros index with 32-bit signed offsets, so a longer name is refused before the
  // loop uses the narrowed length.
  if (name.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT moves i past the sequence it read and gives a negative value for an ill-formed one.
    if (c < 0) return false;  // not UTF-8
    if (c == '-' || c == '/' || c == ':' || c == '_') continue;
    // The page scripts write the name between single quotes without escaping it, so quotes,
    // backslashes and line breaks must fail here. "user/été" passes, while "a b" fails at the
    // space.
    if (!u_isalnum(c)) return false;
  }
  return true;
}

nlohmann::ordered_json EventTarget::to_json() const {
  nlohmann::ordered_json out;
  out["kind"] = std::string(kind_name(kind));
  if (has_label()) out["label"] = label;
  return out;
}

std::variant<EventTarget, std::string> parse_event_target(const Payload& value) {
  if (!value.is_object()) return "invalid type: " + describe(value) + ", expected an event target object";
  auto kind = value.find("kind");
  if (kind == value.end()) return std::string("missing field `kind`");
  if (!kind->is_string()) return "invalid type: " + describe(*kind) + ", expected a variant name";
  const auto& name = kind->get_ref<const std::string&>();
  const KindName* found = nullptr;
  for (const auto& k : kKinds)
    if (k.name == name) found = &k;
  if (!found)
    return "unknown variant `" + name + "`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, " +
           "`WebviewWindow`";
  EventTarget target{found->kind, {}};
  // A label sent along with Any or App is ignored; for the other kinds it must be present and a
  // string, though it may be empty.
  if (target.has_label()) {
    auto label = value.find("label");
    if (label == value.end()) return std::string("missing field `label`");
    if (!label->is_string()) return "invalid type: " + describe(*label) + ", expected a string";
    target.label = label->get<std::string>();
  }
  return target;
}

bool emission_reaches(const EventTarget& emitted, const EventTarget& listener) {
  using K = EventTarget::Kind;
  // Settled first, so the cases below compare labels only for listeners that are not Any.
  if (listener.kind == K::Any || emitted.kind == K::Any) return true;
  switch (emitted.kind) {
    case K::App: return listener.kind == K::App;
    // Matches on the label whatever the listener's kind: an emission to AnyLabel "main" reaches
    // Window "main" and Webview "main" alike. App listeners carry no label and are left out.
    case K::AnyLabel: return listener.kind != K::App && listener.label == emitted.label;
    case K::Window:
    case K::Webview:
    case K::WebviewWindow:
      // A specific kind reaches its own kind and AnyLabel. Window "main" therefore does not reach
      // a listener on Webview "main" or WebviewWindow "main".
      return (listener.kind == K::AnyLabel || listener.kind == emitted.kind) && listener.label == emitted.label;
    case K::Any: return true;
  }
  return false;
}

bool window_emission_reaches(std::string_view window_label, const EventTarget& listener) {
  using K = EventTarget::Kind;
  if (listener.kind == K::Any) return true;
  // Differs from emission_reaches with a Window target in two ways: WebviewWindow listeners with
  // the label are reached, and AnyLabel ones are not.
  return (listener.kind == K::Window || listener.kind == K::WebviewWindow) && listener.label == window_label;
}

// ---- page scripts ----------------------------------------------------------------

std::string registration_script(std::string_view event, std::uint32_t listener_id, const EventTarget& target,
                                 std::uint32_t handler_id) {
  // The table name, the event name (alphanumerics, "-", "/", ":", "_") and the
  // identifier are written between single quotes; the target and the handler
  // as they are.
  const std::string table = "window['" + std::string(kListenersObject) + "']";
  // The event name goes in unescaped, so it must have passed is_valid_event_name before it gets
  // here.
  const std::string entry = table + "['" + std::string(event) + "']";
  std::string s;
  s += "(function () {\n";
  s += "  if (" + table + " === undefined) {\n";
  // An object without a prototype has no inherited members. With a plain one, an event named
  // "constructor" would seem to have an entry already and its own table would not be created.
  s += "    Object.defineProperty(window, '" + std::string(kListenersObject) + "', { value: Object.create(null) });\n";
  s += "  }\n";
  s += "  if (" + entry + " === undefined) {\n";
  s += "    Object.defineProperty(" + table + ", '" + std::string(event) + "', { value: Object.create(null) });\n";
  s += "  }\n";
  s += "  Object.defineProperty(" + entry + ", '" + std::to_string(listener_id) + "', {\n";
  s += "    value: { target: " + script_json(target.to_json()) + ", handlerId: " + std::to_string(handler_id) +
       " },\n";
  // Properties made by defineProperty are fixed by default; this lets the page delete or redefine
  // the record later.
  s += "    configurable: true\n";
  s += "  });\n";
  s += "})();\n";
  return s;
}

std::string delivery_script(std::string_view event, const Payload& payload, const std::vector<std::uint32_t>& ids) {
  std::string s;
  s += "(function () {\n";
  // A page that has not defined the dispatch function ignores the event without raising a script
  // error.
  s += "  const dispatch = window['" + std::string(kListenersFunction) + "'];\n";
  s += "  if (dispatch) {\n";
  s += "    dispatch({event: '" + std::string(event) + "', payload: " + script_json(payload) + "}, " +
       script_json(json(ids)) + ");\n";
  s += "  }\n";
  s += "})();\n";
  return s;
}

// ---- the native listener table ---------------------------------------------------

std::uint64_t ListenerTable::document(const std::string& webview_label) const {
  std::lock_guard lock(mutex_);
  auto it = documents_.find(webview_label);
  // A label with no count yet reads as 0, the same default that add compares with.
  return it == documents_.end() ? 0 : it->second;
}

bool ListenerTable::add(const std::string& webview_label, const std::string& event, Record record,
                        std::uint64_t document) {
  std::lock_guard lock(mutex_);
  auto it = documents_.find(webview_label);
  // Checked under the same lock as the insertion, so end_document cannot come between the two. If
  // listen read 0 and a new document made the count 1, the record for 0 is refused.
  if ((it == documents_.end() ? 0 : it->second) != document) return false;
  table_[webview_label][event].push_back(std::move(record));
  return true;
}

void ListenerTable::end_document(const std::string& webview_label) {
  std::lock_guard lock(mutex_);
  table_.erase(webview_label);
  // The count outlives the records and is never reset here. A later web view with the same label
  // thus continues from it, and a listen still pending for the old one cannot match.
  ++documents_[webview_label];
}

void ListenerTable::remove(const std::string& event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  for (auto& [label, events] : table_) {
    auto it = events.find(event);
    if (it == events.end()) continue;
    std::erase_if(it->second, [&](const Record& r) { return r.id == id; });
    // Dropping the emptied set makes collect skip this web view for the event. Only the inner map
    // changes, so the outer loop's iterator stays valid.
    if (it->second.empty()) events.erase(it);
  }
}

template <class Pred>
std::vector<ListenerTable::Delivery> ListenerTable::collect(const std::string& event, Pred&& reaches) const {
  // The predicate runs while the mutex is held, so it must not call back into the table; the mutex
  // is not recursive.
  std::lock_guard lock(mutex_);
  std::vector<Delivery> out;
  for (const auto& [label, events] : table_) {
    auto it = events.find(event);
    if (it == events.end()) continue;
    Delivery d{label, {}};
    for (const Record& r : it->second)
      if (reaches(r.target)) d.ids.push_back(r.id);
    // Added even when no identifier matched, as long as the web view has a set for the event.
    // emit_to hands such empty deliveries on, and emit_to_window removes them.
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<ListenerTable::Delivery> ListenerTable::collect_all(const std::string& event) const {
  return collect(event, [](const EventTarget&) { return true; });
}

std::vector<ListenerTable::Delivery> ListenerTable::collect_to(const EventTarget& target,
                                                                const std::string& event) const {
  return collect(event, [&](const EventTarget& listener) { return emission_reaches(target, listener); });
}

std::vector<ListenerTable::Delivery> ListenerTable::collect_to_window(const std::string& window_label,
                                                                       const std::string& event) const {
  return collect(event, [&](const EventTarget& listener) { return window_emission_reaches(window_label, listener); });
}

bool ListenerTable::any(const std::string& event, const std::function<bool(const EventTarget&)>& pred) const {
  std::lock_guard lock(mutex_);
  for (const auto& [label, events] : table_) {
    auto it = events.find(event);
    if (it == events.end()) continue;
    // The predicate is called under the lock here too and must not use the table.
    for (const Record& r : it->second)
      if (pred(r.target)) return true;
  }
  return false;
}

// ---- the hub -------------------------------------------------------------------------

void EventHub::listen(const std::string& webview_label, const std::string& event, const EventTarget& target,
                      std::uint32_t handler_id, ListenDone done) {
  // Drawn before anything can fail, because the script has to contain it. A listen that fails
  // leaves a gap in the numbering.
  std::uint32_t id = next_listener_id();
  std::string script = registration_script(event, id, target, handler_id);
  // Everything is captured by value, since the task and the script's callback may run after the
  // caller's arguments are gone.
  auto task = [this, webview_label, event, target, id, script = std::move(script), done]() mutable {
    auto entry = app_.webview(webview_label);
    platform::WebView* view = entry ? entry->webview : nullptr;
    if (!view) {
      done(std::string(kWebviewGone));
      return;
    }
    // The record belongs to the document the script runs in: if another one
    // commits before the script is known to have run, it is not added.
    std::uint64_t document = table_.document(webview_label);
    view->evaluate_script_then(script, [this, webview_label, event, target, id, document,
                                        done](std::optional<std::string> error) {
      if (error) {
        done(std::move(*error));
        return;
      }
      // Adding the record after the script succeeded means an emission finds the identifier only
      // when the page already holds its handler.
      if (!table_.add(webview_label, event, {id, target}, document)) {
        done(std::string(kDocumentGone));
        return;
      }
      done(id);
    });
  };
  // Already on the main thread, the task runs at once, so a missing web view is reported through
  // done before listen returns.
  if (app_.platform().on_main_thread()) {
    task();
  } else if (!app_.platform().post(std::move(task))) {
    done(std::string(kFailedToSend));
  }
}

void EventHub::unlisten(const std::string& event, std::uint32_t id) {
  // The caller need not say which kind of listener it removes: both stores are searched, and an
  // identifier that is in neither changes nothing.
  table_.remove(event, id);
  std::lock_guard lock(native_mutex_);
  std::erase_if(native_, [&](const NativeRecord& r) { return r.id == id && r.event == event; });
}

std::uint32_t EventHub::listen_native(const std::string& event, const EventTarget& target, NativeListener listener) {
  std::uint32_t id = next_listener_id();
  std::lock_guard lock(native_mutex_);
  native_.push_back({id, event, target, std::move(listener)});
  return id;
}

void EventHub::notify_native(const std::string& event, const Payload& payload,
                             const std::function<bool(const EventTarget&)>& reaches) {
  // Matching listeners are copied out and called after the lock is released, so one may itself
  // call listen_native or unlisten without deadlock. A listener removed during the loop can still
  // receive this event.
  std::vector<NativeListener> listeners;
  {
    std::lock_guard lock(native_mutex_);
    for (const auto& r : native_)
      if (r.event == event && reaches(r.target)) listeners.push_back(r.listener);
  }
  for (auto& l : listeners) l(event, payload);
}

std::optional<std::string> EventHub::deliver(const std::string& event, const Payload& payload,
                                             std::vector<ListenerTable::Delivery> deliveries) {
  if (deliveries.empty()) return std::nullopt;
  // One task for the whole emission: its deliveries reach the web views one
  // after another, in order. A web view that is gone by then gets nothing.
  std::vector<std::pair<std::string, std::string>> scripts;
  scripts.reserve(deliveries.size());
  // The payload is written into the scripts on the calling thread, so the task keeps no reference
  // to it.
  for (auto& d : deliveries) scripts.emplace_back(d.webview_label, delivery_script(event, payload, d.ids));
  auto task = [this, scripts = std::move(scripts)] {
    for (const auto& [label, script] : scripts) {
      auto entry = app_.webview(label);
      // Looked up again when the task runs, because the web view may have closed since the
      // identifiers were collected.
      if (entry && entry->webview) entry->webview->evaluate_script(script);
    }
  };
  if (app_.platform().on_main_thread()) {
    task();
    return std::nullopt;
  }
  if (!app_.platform().post(std::move(task))) return std::string(kFailedToSend);
  return std::nullopt;
}

std::optional<std::string> EventHub::emit_all(const std::string& event, const Payload& payload) {
  auto result = deliver(event, payload, table_.collect_all(event));
  // Native listeners are told even when the page scripts could not be posted; the failure text is
  // returned afterwards.
  notify_native(event, payload, [](const EventTarget&) { return true; });
  return result;
}

std::optional<std::string> EventHub::emit_to(const json& target, const std::string& event, const Payload& payload) {
  auto parsed = parse_event_target(target);
  // A target that does not parse ends the emission here: the decoder's message is returned and
  // neither pages nor native listeners hear of the event.
  if (auto* message = std::get_if<std::string>(&parsed)) return *message;
  return emit_to(std::get<EventTarget>(parsed), event, payload);
}

std::optional<std::string> EventHub::emit_to(const EventTarget& target, const std::string& event,
                                             const Payload& payload) {
  if (target.kind == EventTarget::Kind::Any) return emit_all(event, payload);
  auto result = deliver(event, payload, table_.collect_to(target, event));
  notify_native(event, payload, [&](const EventTarget& listener) { return emission_reaches(target, listener); });
  return result;
}

std::optional<std::string> EventHub::emit_to_window(const std::string& window_label, const std::string& event,
                                                    const Payload& payload) {
  auto deliveries = table_.collect_to_window(window_label, event);
  // Web views with no matching listener get no script at all, and if none is left deliver returns
  // without posting a task.
  std::erase_if(deliveries, [](const ListenerTable::Delivery& d) { return d.ids.empty(); });
  auto result = deliver(event, payload, std::move(deliveries));
  notify_native(event, payload,
                [&](const EventTarget& listener) { return window_emission_reaches(window_label, listener); });
  return result;
}

bool EventHub::prevents_close(const std::string& window_label) const {
  using K = EventTarget::Kind;
  return table_.any(std::string(kCloseRequested), [&](const EventTarget& t) {
    // Narrower than window_emission_reaches: a listener with target Any does receive an emission
    // to the window, but it does not hold the close back.
    return (t.kind == K::Window || t.kind == K::WebviewWindow) && t.label == window_label;
  });
}

}  // namespace lomira::bridge
