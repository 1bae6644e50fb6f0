#pragma once
// The one answer of a command, and the resolver through which it is given.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace lomira::bridge {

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
class Resolver {
 public:
  using Deliver = std::function<void(CommandAnswer)>;
  Resolver() = default;
  explicit Resolver(Deliver deliver) : state_(std::make_shared<State>(std::move(deliver))) {}

  void resolve(const nlohmann::json& value) { answer({CommandAnswer::Kind::Json, value.dump()}); }
  void resolve_json_text(std::string json_text) { answer({CommandAnswer::Kind::Json, std::move(json_text)}); }
  void resolve_bytes(std::string bytes) { answer({CommandAnswer::Kind::Bytes, std::move(bytes)}); }
  void reject(const nlohmann::json& value) { answer({CommandAnswer::Kind::Error, value.dump()}); }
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
    auto deliver = std::move(state_->deliver);
    if (deliver) deliver(std::move(a));
  }
  std::shared_ptr<State> state_;
};

}  // namespace lomira::bridge
