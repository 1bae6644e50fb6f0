// A page that stops answering: nothing is said while it answers again within
// the grace period; then a question, wait or reload.
#include <gtest/gtest.h>

#include <optional>

#include "shell/unresponsive_page.h"

namespace lomira::shell {
namespace {

class FakeHost : public UnresponsivePage::Host {
 public:
  void start_hang_timer(std::chrono::milliseconds delay) override { timer = delay; }
  void stop_hang_timer() override { timer.reset(); }
  void ask_wait_or_reload() override { ++asked; }
  void dismiss_question() override { ++dismissed; }
  void end_process_and_reload() override { ++reloads; }

  std::optional<std::chrono::milliseconds> timer;
  int asked = 0, dismissed = 0, reloads = 0;
};

TEST(UnresponsivePage, AShortHangSaysNothing) {
  FakeHost host;
  UnresponsivePage watch(host);
  watch.responsive_changed(true);  // no change
  EXPECT_FALSE(host.timer);
  watch.responsive_changed(false);
  EXPECT_EQ(host.timer, UnresponsivePage::kGrace);
  watch.responsive_changed(true);
  EXPECT_FALSE(host.timer);
  watch.timer_fired();  // a timer already on its way
  EXPECT_EQ(host.asked + host.dismissed + host.reloads, 0);
}

TEST(UnresponsivePage, ALongHangAsksAndTheQuestionGoesWhenThePageAnswers) {
  FakeHost host;
  UnresponsivePage watch(host);
  watch.responsive_changed(false);
  watch.responsive_changed(false);  // repeated reports restart nothing
  watch.timer_fired();
  EXPECT_EQ(host.asked, 1);
  EXPECT_TRUE(watch.asking());
  watch.timer_fired();
  EXPECT_EQ(host.asked, 1);
  watch.responsive_changed(true);
  EXPECT_EQ(host.dismissed, 1);
  EXPECT_FALSE(watch.asking());
  watch.answered(true);  // an answer after the question went: nothing
  EXPECT_EQ(host.reloads, 0);
}

TEST(UnresponsivePage, WaitAsksAgainLaterAndReloadEndsTheProcess) {
  FakeHost host;
  UnresponsivePage watch(host);
  watch.responsive_changed(false);
  watch.timer_fired();
  host.timer.reset();
  watch.answered(false);  // Wait
  EXPECT_EQ(host.timer, UnresponsivePage::kGrace);
  watch.timer_fired();
  EXPECT_EQ(host.asked, 2);
  watch.answered(true);  // Reload
  EXPECT_EQ(host.reloads, 1);
  EXPECT_FALSE(host.timer);
  watch.process_ended();
  EXPECT_EQ(host.dismissed, 0);  // answered: nothing to take away
  watch.timer_fired();
  EXPECT_EQ(host.asked, 2);
}

TEST(UnresponsivePage, AnEndedProcessTakesTheQuestionAway) {
  FakeHost host;
  UnresponsivePage watch(host);
  watch.responsive_changed(false);
  watch.timer_fired();
  watch.process_ended();
  EXPECT_EQ(host.dismissed, 1);
  EXPECT_FALSE(host.timer);
  watch.responsive_changed(false);  // the new process hangs too: a new watch
  EXPECT_EQ(host.timer, UnresponsivePage::kGrace);
}

}  // namespace
}  // namespace lomira::shell
