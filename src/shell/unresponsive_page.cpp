/*
 * Two flags, the engine's last report and whether a question is open, decide which timer events
 * and answers still count.
 */
#include "shell/unresponsive_page.h"

namespace lomira::shell {

void UnresponsivePage::responsive_changed(bool responsive) {
  // A repeated report must not restart the timer, which would put off the question.
  if (responsive == !unresponsive_) return;
  unresponsive_ = !responsive;
  if (unresponsive_) {
    host_.start_hang_timer(kGrace);
    return;
  }
  host_.stop_hang_timer();
  if (asking_) {
    // Cleared before the dismissal, so an answer arriving through it is ignored.
    asking_ = false;
    host_.dismiss_question();
  }
}

void UnresponsivePage::timer_fired() {
  if (!unresponsive_ || asking_) return;
  asking_ = true;
  host_.ask_wait_or_reload();
}

void UnresponsivePage::answered(bool reload) {
  if (!asking_) return;
  asking_ = false;
  if (reload) {
    host_.stop_hang_timer();
    host_.end_process_and_reload();
  } else if (unresponsive_) {
    host_.start_hang_timer(kGrace);
  }
}

void UnresponsivePage::process_ended() {
  unresponsive_ = false;
  host_.stop_hang_timer();
  if (asking_) {
    asking_ = false;
    host_.dismiss_question();
  }
}

}  // namespace lomira::shell
