#pragma once
// A platform for unit tests: windows and web views whose state the test sets,
// displays and a pointer the test places, and a main-thread queue the test
// drains. Nothing here touches a real desktop.
//
// Threading: the thread that constructs the FakePlatform is its main thread.
// post() either queues the task for the test to run with run_pending() /
// drain_until() (the default), runs it at once on the posting thread, refuses it
// (as a stopped loop does) or accepts and drops it unrun (as a loop that ends
// with work still queued does).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace lomira::test_support {

class FakePlatform;

class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(std::string label, platform::WindowObserver* window_observer = nullptr)
      : observer(window_observer), label_(std::move(label)) {}
  ~FakeWindow() override;

  // ---- state the test sets (logical units) ----
  std::string title_text = "fake window";
  platform::Theme theme_value = platform::Theme::Light;
  double scale = 1.0;
  platform::Size inner{800, 600};
  platform::Size frame_extra{0, 0};         // outer = inner + this
  platform::Point position{0, 0};           // inner position
  platform::Point frame_offset{0, 0};       // outer position = inner position - this
  bool fullscreen = false, minimized = false, maximized = false, focused = true, decorated = true,
       resizable = true, maximizable = true, minimizable = true, closable = true, visible = true, enabled = true,
       always_on_top = false;
  std::optional<platform::MonitorInfo> monitor;
  // The work area a maximised window fills (as a window manager would do).
  std::optional<platform::Rect> maximize_to;
  platform::WindowObserver* observer;

  // ---- what the code under test did ----
  int set_maximized_calls = 0;
  int close_requests = 0;
  bool destroyed = false;
  menu::NodePtr menu_bar;
  struct Popup {
    menu::NodePtr menu;
    std::optional<platform::Point> position;
  };
  std::vector<Popup> popups;
  // Called when a popup closes (tests call it to dismiss the menu).
  std::function<void()> popup_closed;

  const std::string& label() const override { return label_; }
  std::string title() const override { return title_text; }
  platform::Theme theme() const override { return theme_value; }
  double scale_factor() const override { return scale; }
  platform::Size inner_size() const override { return inner; }
  platform::Size outer_size() const override {
    return {inner.width + frame_extra.width, inner.height + frame_extra.height};
  }
  platform::Point inner_position() const override { return position; }
  platform::Point outer_position() const override {
    return {position.x - frame_offset.x, position.y - frame_offset.y};
  }
  bool is_fullscreen() const override { return fullscreen; }
  bool is_minimized() const override { return minimized; }
  bool is_maximized() const override { return maximized; }
  bool is_focused() const override { return focused; }
  bool is_decorated() const override { return decorated; }
  bool is_resizable() const override { return resizable; }
  bool is_maximizable() const override { return maximizable; }
  bool is_minimizable() const override { return minimizable; }
  bool is_closable() const override { return closable; }
  bool is_visible() const override { return visible; }
  bool is_enabled() const override { return enabled; }
  bool is_always_on_top() const override { return always_on_top; }
  std::optional<platform::MonitorInfo> current_monitor() const override { return monitor; }

  // Maximising saves the geometry and fills `maximize_to` (when set);
  // restoring brings the saved geometry back.
  void set_maximized(bool value) override;
  void set_minimized(bool value) override { minimized = value; }
  void set_fullscreen(bool value) override { fullscreen = value; }
  void request_close() override;
  void destroy() override;
  void set_menu_bar(menu::NodePtr menu) override { menu_bar = std::move(menu); }
  void popup_menu(menu::NodePtr menu, std::optional<platform::Point> at, std::function<void()> closed) override;

 private:
  friend class FakePlatform;
  std::string label_;
  std::optional<std::pair<platform::Point, platform::Size>> restore_;
  FakePlatform* owner_ = nullptr;  // set when made by FakePlatform::create_window
};

class FakeWebView final : public platform::WebView {
 public:
  explicit FakeWebView(std::string label, platform::WebViewOptions view_options = {})
      : options(std::move(view_options)), label_(std::move(label)) {}
  ~FakeWebView() override;

  platform::Rect frame{{0, 0}, {800, 600}};  // in the window's content area, top-left origin
  std::string url;
  std::vector<std::string> scripts;  // every evaluate_script() call, in order
  platform::WebViewOptions options;

  const std::string& label() const override { return label_; }
  void evaluate_script(const std::string& script) override;
  platform::Rect bounds() const override { return frame; }
  std::string current_url() const override { return url; }
  void load_url(const std::string& u) override { url = u; }

  // Evaluated scripts so far (thread-safe copy).
  std::vector<std::string> evaluated() const;

 private:
  friend class FakePlatform;
  std::string label_;
  mutable std::mutex mutex_;
  FakePlatform* owner_ = nullptr;
};

class FakePlatform final : public platform::Platform {
 public:
  enum class PostMode {
    Queue,   // keep the task for run_pending()/drain_until()
    Inline,  // run it at once on the posting thread
    Refuse,  // return false (the loop is gone)
    Drop,    // accept it, then destroy it without running
  };

  FakePlatform();
  ~FakePlatform() override;

  // ---- settings ----
  void set_post_mode(PostMode mode);
  const platform::PlatformData* platform_data;  // linux_platform_data() unless set
  std::vector<platform::MonitorInfo> displays;
  // The primary display; when unset, the first of `displays` (if any).
  std::optional<platform::MonitorInfo> primary;
  platform::Point pointer{0, 0};

  // ---- the main-thread queue ----
  // Runs every task queued so far (and those they queue). Returns how many ran.
  std::size_t run_pending();
  // Runs queued tasks as they come until `done()` holds or `timeout` passes.
  // Returns done().
  bool drain_until(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  std::size_t queued() const;
  // Destroys every queued task unrun (their waiters see the work dropped).
  void discard_pending();

  // ---- what the code under test did ----
  menu::NodePtr app_menu;
  menu::NodePtr help_menu;
  std::vector<platform::AboutInfo> about_shown;
  std::vector<menu::PredefinedKind> performed;
  std::function<void()> quit_handler;
  std::function<void(const std::string&)> activation_handler;
  std::optional<int> exit_status;
  std::string application_name;

  // ---- Platform ----
  const platform::PlatformData& data() const override { return *platform_data; }
  bool post(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }
  void set_application_name(const std::string& name) override { application_name = name; }
  // Runs `ready`, then the queue, until exit_loop().
  int run(std::function<void()> ready) override;
  void exit_loop(int status) override;
  void set_quit_handler(std::function<void()> handler) override { quit_handler = std::move(handler); }
  // A FakeWindow (FakeWebView) owned by the caller; window()/webview() find it
  // while it lives.
  std::unique_ptr<platform::Window> create_window(const config::WindowRecord& record,
                                                  platform::WindowObserver* observer) override;
  std::unique_ptr<platform::WebView> create_webview(platform::Window& window,
                                                    platform::WebViewOptions options) override;
  void set_app_menu(menu::NodePtr menu) override { app_menu = std::move(menu); }
  void set_help_menu(menu::NodePtr submenu) override { help_menu = std::move(submenu); }
  void set_menu_activation_handler(std::function<void(const std::string&)> handler) override {
    activation_handler = std::move(handler);
  }
  void show_about(const platform::AboutInfo& info) override { about_shown.push_back(info); }
  void perform_predefined(menu::PredefinedKind kind) override { performed.push_back(kind); }
  std::vector<platform::MonitorInfo> monitors() const override { return displays; }
  std::optional<platform::MonitorInfo> primary_monitor() const override;
  platform::Point cursor_position() const override { return pointer; }

  // Live windows and web views made by create_window/create_webview, by label;
  // nullptr when there is none.
  FakeWindow* window(const std::string& label) const;
  FakeWebView* webview(const std::string& label) const;
  // The web views made for `window`, in order of creation.
  std::vector<FakeWebView*> webviews_of(const platform::Window& window) const;

 private:
  std::thread::id main_thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::atomic<PostMode> mode_{PostMode::Queue};
  std::atomic<bool> running_{false};
  friend class FakeWindow;
  friend class FakeWebView;
  std::vector<FakeWindow*> made_windows_;
  std::vector<std::pair<const platform::Window*, FakeWebView*>> made_webviews_;
};

// A display's MonitorInfo with the work area equal to the bounds.
platform::MonitorInfo make_monitor(std::optional<std::string> name, platform::Rect bounds, double scale = 1.0);

}  // namespace lomira::test_support
