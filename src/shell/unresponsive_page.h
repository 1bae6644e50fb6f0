#pragma once
// What the user hears of a page whose web content process stopped answering:
// nothing while it answers again within kGrace of the engine's report; after
// that a question, wait or reload, asked again kGrace after "Wait" while the
// page still does not answer, and taken away once it answers. Main thread
// only.
#include <chrono>

namespace lomira::shell {

class UnresponsivePage {
 public:
  static constexpr std::chrono::seconds kGrace{5};

  // What the watch acts on: one main-thread timer, the question, the view.
  class Host {
   public:
    virtual ~Host() = default;
    virtual void start_hang_timer(std::chrono::milliseconds delay) = 0;  // replaces a running one
    virtual void stop_hang_timer() = 0;
    virtual void ask_wait_or_reload() = 0;
    virtual void dismiss_question() = 0;
    // Ends the web content process; its page is then loaded again.
    virtual void end_process_and_reload() = 0;
  };

  explicit UnresponsivePage(Host& host) : host_(host) {}

  void responsive_changed(bool responsive);
  void timer_fired();
  void answered(bool reload);
  // The process ended: whatever was asked is moot.
  void process_ended();

  bool asking() const { return asking_; }

 private:
  Host& host_;
  bool unresponsive_ = false;
  bool asking_ = false;
};

}  // namespace lomira::shell
