/*
 * Stands in for the native platform: windows and web views that record what is done to them, and a
 * main-thread queue that runs only when a test or run() drains it. Creating a window or view hands
 * ownership to the caller and keeps a raw pointer for lookup by label, which the object's
 * destructor removes again. One mutex guards both the queue and these lists, so tasks are run with
 * it released.
 */
#include "support/fake_platform.h"

#include <algorithm>

namespace lomira::test_support {

// ---- FakeWindow ----------------------------------------------------------------

FakeWindow::~FakeWindow() {
  // Null when the platform was destroyed first or never made this window; then there is no list to
  // leave.
  if (owner_) {
    std::lock_guard lock(owner_->mutex_);
    std::erase(owner_->made_windows_, this);
  }
}

void FakeWindow::set_maximized(bool value) {
  ++set_maximized_calls;
  // Without this return, a second maximize would overwrite restore_ with the maximized geometry
  // and the original would be lost.
  if (value == maximized) return;
  maximized = value;
  if (value) {
    restore_ = {position, inner};
    if (maximize_to) {
      position = maximize_to->position;
      // The target is an outer frame, so the decorations come off: 1440x900 with a frame_extra of
      // 0x28 gives an inner size of 1440x872.
      inner = {maximize_to->size.width - frame_extra.width, maximize_to->size.height - frame_extra.height};
    }
  } else if (restore_) {
    // A window created as maximized has no saved geometry and keeps its present position and size
    // when restored.
    position = restore_->first;
    inner = restore_->second;
    restore_.reset();
  }
  if (observer) observer->resized(inner);
}

void FakeWindow::request_close() {
  ++close_requests;
  if (destroyed) return;
  // The observer can veto by returning false; with no observer the window is destroyed directly.
  if (!observer || observer->close_requested()) destroy();
}

void FakeWindow::destroy() {
  if (destroyed) return;
  // Set before the observer is told, so a destroy() called from within destroyed() returns at once
  // and the notice goes out a single time.
  destroyed = true;
  visible = false;
  if (observer) observer->destroyed();
}

void FakeWindow::popup_menu(menu::NodePtr menu, std::optional<platform::Point> at, std::function<void()> closed) {
  popups.push_back({std::move(menu), at});
  // Stored and not called, so the menu counts as open until someone calls it; a later popup
  // replaces it.
  popup_closed = std::move(closed);
}

// ---- FakeWebView ---------------------------------------------------------------

FakeWebView::~FakeWebView() {
  if (owner_) {
    std::lock_guard lock(owner_->mutex_);
    std::erase_if(owner_->made_webviews_, [this](const auto& pair) { return pair.second == this; });
  }
}

void FakeWebView::evaluate_script(const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts.push_back(script);
}

std::vector<std::string> FakeWebView::evaluated() const {
  // Returns a copy made under the lock, so the caller can walk it while further scripts are added.
  std::lock_guard lock(mutex_);
  return scripts;
}

// ---- FakePlatform ----------------------------------------------------------------

FakePlatform::FakePlatform() : platform_data(&platform::linux_platform_data()), main_thread_(std::this_thread::get_id()) {}

FakePlatform::~FakePlatform() {
  std::lock_guard lock(mutex_);
  // Windows and views may outlive the platform; without this their destructors would lock a mutex
  // that no longer exists.
  for (auto* w : made_windows_) w->owner_ = nullptr;
  for (auto& [window, view] : made_webviews_) view->owner_ = nullptr;
}

void FakePlatform::set_post_mode(PostMode mode) { mode_.store(mode); }

bool FakePlatform::post(std::function<void()> task) {
  switch (mode_.load()) {
    case PostMode::Refuse: return false;
    // The caller is told the task was accepted although it will never run.
    case PostMode::Drop: {
      // Moving it into a local destroys its captures before post() returns.
      auto dropped = std::move(task);  // destroyed here, unrun
      return true;
    }
    // Runs on whichever thread called post(), before it returns.
    case PostMode::Inline: task(); return true;
    case PostMode::Queue: break;
  }
  {
    std::lock_guard lock(mutex_);
    // Checked again under the lock for teardown, which sets Refuse and then discards. A post that
    // gets the lock before the discard has its task swept out; one that gets it afterwards sees
    // Refuse here.
    if (mode_.load() == PostMode::Refuse) return false;  // switched meanwhile
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
  return true;
}

std::size_t FakePlatform::run_pending() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      // Moved out so that the task runs unlocked and may post more work. Such work is run in this
      // same loop, so a task that keeps reposting itself would stop it from returning.
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    ++ran;
  }
}

bool FakePlatform::drain_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    run_pending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // Waits in slices of at most 1 ms, because done() can become true on another thread without
    // anything being posted to wake this one.
    if (!wake_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(1)),
                          [this] { return !queue_.empty(); }) &&
        std::chrono::steady_clock::now() >= deadline) {
      // run_pending takes the same non-recursive mutex, so it must be released first. This last
      // pass picks up a task that arrived right at the deadline.
      lock.unlock();
      run_pending();
      return done();
    }
  }
}

std::size_t FakePlatform::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void FakePlatform::discard_pending() {
  // Declared outside the locked block so that the tasks are destroyed after the unlock; a
  // capture's destructor may then use the queue without deadlocking.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
}

int FakePlatform::run(std::function<void()> ready) {
  running_.store(true);
  // An exit requested before run() is forgotten, while one made inside ready() counts and the loop
  // is never entered.
  exit_status.reset();
  if (ready) ready();
  while (!exit_status) {
    run_pending();
    // Leaves at once when a task asked to exit, instead of first sitting through the wait below.
    if (exit_status) break;
    std::unique_lock lock(mutex_);
    // The predicate looks only at the queue, so the 5 ms limit is what brings the loop back to
    // exit_status when nothing is posted.
    wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !queue_.empty(); });
  }
  running_.store(false);
  return *exit_status;
}

void FakePlatform::exit_loop(int status) {
  exit_status = status;
  wake_.notify_all();
}

std::unique_ptr<platform::Window> FakePlatform::create_window(const config::WindowRecord& record,
                                                              platform::WindowObserver* observer) {
  auto window = std::make_unique<FakeWindow>(record.label, observer);
  window->title_text = record.title;
  window->inner = {record.width, record.height};
  // Needs both coordinates; a record with just one leaves the default position.
  if (record.x && record.y) window->position = {*record.x, *record.y};
  window->resizable = record.resizable;
  window->maximizable = record.maximizable;
  window->minimizable = record.minimizable;
  window->closable = record.closable;
  window->decorated = record.decorations;
  window->always_on_top = record.always_on_top;
  window->visible = record.visible;
  window->fullscreen = record.fullscreen;
  // Set directly and not through set_maximized, so no call is counted, the observer isn't told and
  // no geometry is saved for restoring.
  window->maximized = record.maximized;
  window->menu_bar = app_menu;
  window->owner_ = this;
  std::lock_guard lock(mutex_);
  made_windows_.push_back(window.get());
  return window;
}

std::unique_ptr<platform::WebView> FakePlatform::create_webview(platform::Window& window,
                                                                platform::WebViewOptions options) {
  // Label and url are copied out first because options is moved into the view below.
  std::string label = options.label;
  std::string url = options.url;
  auto view = std::make_unique<FakeWebView>(label, std::move(options));
  view->url = url;
  view->frame = {{0, 0}, window.inner_size()};
  view->owner_ = this;
  std::lock_guard lock(mutex_);
  made_webviews_.emplace_back(&window, view.get());
  return view;
}

std::optional<platform::MonitorInfo> FakePlatform::primary_monitor() const {
  // An explicitly set primary wins, then the first display; with neither there is no monitor.
  if (primary) return primary;
  if (!displays.empty()) return displays.front();
  return std::nullopt;
}

FakeWindow* FakePlatform::window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  // Finds the earliest made match. A window that was destroy()ed is still found, since it leaves
  // the list only when the object itself is deleted.
  for (auto* w : made_windows_)
    if (w->label() == label) return w;
  return nullptr;
}

FakeWebView* FakePlatform::webview(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (auto& [window, view] : made_webviews_)
    if (view->label() == label) return view;
  return nullptr;
}

std::vector<FakeWebView*> FakePlatform::webviews_of(const platform::Window& window) const {
  std::lock_guard lock(mutex_);
  std::vector<FakeWebView*> out;
  for (auto& [w, view] : made_webviews_)
    if (w == &window) out.push_back(view);
  return out;
}

platform::MonitorInfo make_monitor(std::optional<std::string> name, platform::Rect bounds, double scale) {
  platform::MonitorInfo m;
  m.name = std::move(name);
  m.bounds = bounds;
  // The work area starts out equal to the full bounds; a test that needs a menu bar or dock has to
  // shrink it afterwards.
  m.work_area = bounds;
  m.scale_factor = scale;
  return m;
}

}  // namespace lomira::test_support
