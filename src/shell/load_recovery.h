#pragma once
// Recovery of one web view from failed loads: shows the failure page, tries
// the failed address again with backoff (2 s, 4 s, 8 s, ... at most 60 s),
// at once when the desktop reports the network back or the user chooses "Try
// again", and stops when a real page arrives. Main thread only.
#include <chrono>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "shell/load_failure.h"

namespace lomira::shell {

// How often a view's web content process may end before the shell stops
// reloading its page by itself: an end reloads the page unless the previous
// end came less than kWindow before it; then the stopped page is shown, with
// "Reload" for the user. Pure; not thread-safe.
class ProcessEndLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWindow{30};

  // Counts an end at `now`; true when the page is to be reloaded by itself.
  bool reload_after_end(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_end_;
};

class LoadRecovery {
 public:
  // What the recovery acts on: the web view and a main-thread timer.
  class Host {
   public:
    virtual ~Host() = default;
    virtual void show_failure_page(const std::string& html, const std::string& failing_url) = 0;
    virtual void load(const std::string& url) = 0;
    virtual void start_timer(std::chrono::milliseconds delay) = 0;  // replaces a running one
    virtual void stop_timer() = 0;
    virtual bool network_available() const = 0;
  };

  explicit LoadRecovery(Host& host) : host_(host) {}

  // Events of the view (`now`: when the failure page is shown).
  void load_failed(const platform::LoadFailure& failure,
                   ProcessEndLimit::Clock::time_point now = ProcessEndLimit::Clock::now());
  void page_committed(const std::string& url);
  void retry_requested();  // "Try again"
  // Events of the desktop and the timer.
  void network_changed(bool available);
  void timer_fired();

  // The view's web content process ended at `now` while it showed `url`
  // (the address of its document, or of the load under way).
  enum class ProcessEndAction {
    Reloaded,     // the page was loaded again
    ShownStopped, // the page ended again soon: the stopped page is shown
    Reshown,      // the shell's own page was showing: it is shown again
  };
  ProcessEndAction process_ended(const std::string& url, ProcessEndLimit::Clock::time_point now);

  bool failing() const { return failing_.has_value(); }
  // The automatic tries made since the last real page (0 before the first).
  unsigned attempts() const { return attempt_; }
  const std::optional<FailurePage>& current() const { return failing_; }

 private:
  void retry();

  Host& host_;
  std::optional<FailurePage> failing_;
  ProcessEndLimit::Clock::time_point next_try_at_{};  // when the running timer fires
  unsigned attempt_ = 0;
  ProcessEndLimit process_ends_;
};

}  // namespace lomira::shell
