#pragma once
// Running work on the main thread from a worker task and waiting for its result.
// The main thread itself never waits: called there, the work runs at once.
#include <future>
#include <memory>
#include <type_traits>

#include "bridge/command.h"
#include "platform/platform.h"

namespace lomira::bridge {

inline constexpr const char* kFailedToSend = "runtime error: failed to send message to the webview";
inline constexpr const char* kFailedToReceive = "runtime error: failed to receive message from webview";

// Runs `work` on the main thread and returns its result. Throws CommandError with
// the runtime texts when the main thread cannot be reached or drops the work
// (for example while the application exits). Exceptions of `work` propagate.
template <class F>
auto call_on_main(platform::Platform& platform, F work) -> std::invoke_result_t<F&> {
  using T = std::invoke_result_t<F&>;
  if (platform.on_main_thread()) return work();
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> result = promise->get_future();
  bool posted = platform.post([promise = std::move(promise), work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        promise->set_value();
      } else {
        promise->set_value(work());
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  if (!posted) throw CommandError(kFailedToSend);
  try {
    return result.get();
  } catch (const std::future_error&) {
    throw CommandError(kFailedToReceive);
  }
}

}  // namespace lomira::bridge
