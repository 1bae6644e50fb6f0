#include "shell/load_recovery.h"

#include <algorithm>

namespace lomira::shell {

bool ProcessEndLimit::reload_after_end(Clock::time_point now) {
  const bool reload = !last_end_ || now - *last_end_ >= kWindow;
  last_end_ = now;
  return reload;
}

void LoadRecovery::load_failed(const platform::LoadFailure& failure, ProcessEndLimit::Clock::time_point now) {
  FailurePage page;
  page.kind = classify_failure(failure.cause, host_.network_available());
  page.url = failure.url;
  page.http_status = failure.http_status;
  page.next_try = retry_delay(attempt_);
  failing_ = page;
  next_try_at_ = now + page.next_try;
  host_.show_failure_page(failure_page_html(page), page.url);
  host_.start_timer(page.next_try);
}

void LoadRecovery::page_committed(const std::string&) {
  if (!failing_) return;
  failing_.reset();
  attempt_ = 0;
  host_.stop_timer();
}

LoadRecovery::ProcessEndAction LoadRecovery::process_ended(const std::string& url,
                                                           ProcessEndLimit::Clock::time_point now) {
  if (failing_) {
    // The shell's own page went with the process: the same page again; its
    // tries go on as they were, and it tells the time left to the next one.
    FailurePage page = *failing_;
    if (page.kind != FailureKind::Stopped) {
      const auto left = std::chrono::ceil<std::chrono::seconds>(next_try_at_ - now);
      page.next_try = std::max(left, std::chrono::seconds(0));
    }
    host_.show_failure_page(failure_page_html(page), page.url);
    return ProcessEndAction::Reshown;
  }
  if (process_ends_.reload_after_end(now)) {
    host_.load(url);
    return ProcessEndAction::Reloaded;
  }
  FailurePage page;
  page.kind = FailureKind::Stopped;
  page.url = url;
  failing_ = page;
  host_.stop_timer();
  host_.show_failure_page(failure_page_html(page), url);
  return ProcessEndAction::ShownStopped;
}

void LoadRecovery::retry() {
  if (!failing_) return;
  // A try still on its way is replaced by this one (the view cancels it).
  host_.stop_timer();
  host_.load(failing_->url);
}

void LoadRecovery::retry_requested() { retry(); }

void LoadRecovery::timer_fired() {
  if (!failing_ || failing_->kind == FailureKind::Stopped) return;
  ++attempt_;
  retry();
}

void LoadRecovery::network_changed(bool available) {
  if (!available || !failing_ || failing_->kind == FailureKind::Stopped) return;
  // A new network: the backoff starts over.
  attempt_ = 0;
  retry();
}

}  // namespace lomira::shell
