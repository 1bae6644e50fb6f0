#include "shell/load_recovery.h"

namespace lomira::shell {

void LoadRecovery::load_failed(const platform::LoadFailure& failure) {
  FailurePage page;
  page.kind = classify_failure(failure.cause, host_.network_available());
  page.url = failure.url;
  page.http_status = failure.http_status;
  page.next_try = retry_delay(attempt_);
  failing_ = page;
  host_.show_failure_page(failure_page_html(page), page.url);
  host_.start_timer(page.next_try);
}

void LoadRecovery::page_committed(const std::string&) {
  if (!failing_) return;
  failing_.reset();
  attempt_ = 0;
  host_.stop_timer();
}

void LoadRecovery::retry() {
  if (!failing_) return;
  // A try still on its way is replaced by this one (the view cancels it).
  host_.stop_timer();
  host_.load(failing_->url);
}

void LoadRecovery::retry_requested() { retry(); }

void LoadRecovery::timer_fired() {
  if (!failing_) return;
  ++attempt_;
  retry();
}

void LoadRecovery::network_changed(bool available) {
  if (!available || !failing_) return;
  // A new network: the backoff starts over.
  attempt_ = 0;
  retry();
}

}  // namespace lomira::shell
