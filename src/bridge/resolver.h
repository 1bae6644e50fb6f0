#pragma once
// The one answer of a command, and the resolver through which it is given.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace lomira::bridge {

template <class J>
concept JsonValue = nlohmann::detail::is_basic_json<J>::value;

// The JSON text of a value for a page. Text that is not valid UTF-8 (a file
// name, say) has each invalid sequence replaced by U+FFFD instead of failing.
template <JsonValue J>
std::string page_json_text(const J& value) {
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

struct CommandAnswer {
  enum class Kind { Json, Bytes, Error };
  Kind kind = Kind::Json;
  // Json: the JSON text of the value; Bytes: the raw bytes; Error: the JSON text
  // of the failure value (for refusals and errors, a JSON string).
  std::string data;
};

// Answers a request exactly once. Copies share one answer slot; the first
// answer wins and later ones are ignored. A resolver dropped without an answer
// sends nothing. Thread-safe: the transport delivers the answer to the web view
// on the main thread.
//
// Every JSON answer and failure reaches the page as valid UTF-8: invalid
// sequences, in values and in texts given as they are, become U+FFFD.
class Resolver {
 public:
  using Deliver = std::function<void(CommandAnswer)>;
  Resolver() = default;
  explicit Resolver(Deliver deliver) : state_(std::make_shared<State>(std::move(deliver))) {}

  // Values the page sees keep their keys in the order they were built
  // (nlohmann::ordered_json); scalars and texts convert to it.
  void resolve(const nlohmann::ordered_json& value) { answer({CommandAnswer::Kind::Json, page_json_text(value)}); }
  template <JsonValue J>
  void resolve(const J& value) {
    answer({CommandAnswer::Kind::Json, page_json_text(value)});
  }
  void resolve_json_text(std::string json_text) { answer({CommandAnswer::Kind::Json, std::move(json_text)}); }
  void resolve_bytes(std::string bytes) { answer({CommandAnswer::Kind::Bytes, std::move(bytes)}); }
  void reject(const nlohmann::json& value) { answer({CommandAnswer::Kind::Error, page_json_text(value)}); }
  void reject(const std::string& message) { reject(nlohmann::json(message)); }
  void reject(const char* message) { reject(nlohmann::json(message)); }

  bool answered() const { return state_ && state_->used.load(); }

 private:
  struct State {
    explicit State(Deliver d) : deliver(std::move(d)) {}
    std::atomic<bool> used{false};
    Deliver deliver;
  };
  void answer(CommandAnswer a) {
    if (!state_ || state_->used.exchange(true)) return;
    if (a.kind != CommandAnswer::Kind::Bytes) a.data = valid_utf8(std::move(a.data));
    auto deliver = std::move(state_->deliver);
    if (deliver) deliver(std::move(a));
  }
  static std::string valid_utf8(std::string text);
  std::shared_ptr<State> state_;
};

}  // namespace lomira::bridge
