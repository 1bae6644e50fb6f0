#pragma once
// Running work on the main thread from a worker task and waiting for its result.
// The main thread itself never waits: called there, the work runs at once.
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "bridge/command.h"
#include "platform/platform.h"

namespace lomira::bridge {

inline constexpr const char* kFailedToSend = "runtime error: failed to send message to the webview";
inline constexpr const char* kFailedToReceive = "runtime error: failed to receive message from webview";

// Runs `work` on the main thread and returns its result. Throws CommandError with
// the runtime texts when the main thread cannot be reached or drops the work
// (for example while the application exits). A CommandError of `work` is thrown
// again here with its value, any other exception as a std::runtime_error with
// its text: failures cross the threads as plain values, never as exception
// objects shared by both.
template <class F>
auto call_on_main(platform::Platform& platform, F work) -> std::invoke_result_t<F&> {
  using T = std::invoke_result_t<F&>;
  if (platform.on_main_thread()) return work();
  struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<nlohmann::json> command_error;
    std::optional<std::string> error;
  };
  // The promise belongs to the task alone: a task dropped unrun breaks it.
  auto outcome = std::make_shared<Outcome>();
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  bool posted = platform.post([done = std::move(done), outcome, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        outcome->value = true;
      } else {
        outcome->value.emplace(work());
      }
    } catch (const CommandError& e) {
      outcome->command_error = e.value;
    } catch (const std::exception& e) {
      outcome->error = e.what();
    } catch (...) {
      outcome->error = "unknown error";
    }
    done->set_value();
  });
  if (!posted) throw CommandError(kFailedToSend);
  try {
    finished.get();
  } catch (const std::future_error&) {
    throw CommandError(kFailedToReceive);
  }
  if (outcome->command_error) throw CommandError(std::move(*outcome->command_error));
  if (outcome->error) throw std::runtime_error(*outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace lomira::bridge
