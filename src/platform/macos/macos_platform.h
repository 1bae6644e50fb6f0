#pragma once
// The macOS backend: AppKit and WKWebView (Objective-C++ with ARC). Included by
// the backend's own .mm files only.
//
// Threading: as the platform interface says. The application object, its
// delegate, every window, web view and menu live on the main thread; post()
// hands work to the main dispatch queue from any thread.
#import <AppKit/AppKit.h>
#import <Network/Network.h>
#include <dispatch/dispatch.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

@class LMApplicationDelegate;

namespace lomira::platform::macos {

class MacWindow;
class MenuTree;

class MacPlatform final : public Platform {
 public:
  explicit MacPlatform(const PlatformSetup& setup);
  ~MacPlatform() override;

  // The application object, the signals that ask to quit, the network monitor.
  void open_display() override;

  const PlatformData& data() const override { return macos_platform_data(); }
  bool post(std::function<void()> task) override;
  bool on_main_thread() const override;
  void set_application_name(const std::string& name) override { fallback_name_ = name; }
  int run(std::function<void()> ready) override;
  void exit_loop(int status) override;
  void set_quit_handler(std::function<void()> handler) override { quit_handler_ = std::move(handler); }

  std::unique_ptr<Window> create_window(const config::WindowRecord& record, WindowObserver* observer) override;
  std::unique_ptr<WebView> create_webview(Window& window, WebViewOptions options) override;

  void set_app_menu(menu::NodePtr menu) override;
  void set_help_menu(menu::NodePtr submenu) override;
  void set_menu_activation_handler(std::function<void(const std::string&)> handler) override {
    activation_handler_ = std::move(handler);
  }
  void show_about(const AboutInfo& info) override;
  void perform_predefined(menu::PredefinedKind kind) override;

  TimerId start_timer(std::chrono::milliseconds delay, std::function<void()> task) override;
  void cancel_timer(TimerId id) override;
  bool network_available() const override { return network_up_; }
  void add_network_handler(std::function<void(bool)> handler) override {
    network_handlers_.push_back(std::move(handler));
  }

  std::vector<MonitorInfo> monitors() const override;
  std::optional<MonitorInfo> primary_monitor() const override;
  Point cursor_position() const override;

  // ---- backend internals (main thread) ----------------------------------------
  // Runs `fn`, catching any exception: a fault inside an event handler stops the
  // loop, and run() then ends the process with the fatal report.
  void guarded(const std::function<void()>& fn);
  // The application's name as the system shows it: the bundle's display name,
  // else the name the shell gave.
  std::string application_name() const;
  // Choosing a page-made item (a check item flips first) or the About item.
  void activate_item(const menu::NodePtr& node);
  // Launching finished: the ready step, then the work posted before it.
  void launched();
  // The user quits (the Quit item, its shortcut, the Dock): the quit handler
  // runs the exit clean-up and ends the process.
  void will_terminate();
  // The Window, Help and services menus registered with the application again
  // after the menu bar changed.
  void register_standard_menus();
  void window_created(MacWindow* w) { windows_.push_back(w); }
  void window_gone(MacWindow* w);
  const std::vector<MacWindow*>& windows() const { return windows_; }
  MacWindow* window_of(NSWindow* window) const;

 private:
  std::atomic<bool> accepting_{true};
  int exit_status_ = 0;
  bool faulted_ = false;
  std::string fault_message_;
  std::function<void()> ready_;
  bool launched_ = false;
  std::vector<std::function<void()>> early_tasks_;  // posted before launching finished
  std::function<void()> quit_handler_;
  std::function<void(const std::string&)> activation_handler_;
  std::string fallback_name_;
  LMApplicationDelegate* delegate_ = nil;
  std::unique_ptr<MenuTree> menu_bar_;
  menu::NodePtr help_menu_;
  std::vector<MacWindow*> windows_;
  std::map<TimerId, std::function<void()>> timers_;  // started, not yet run nor cancelled
  TimerId last_timer_ = 0;
  nw_path_monitor_t network_monitor_ = nil;
  bool network_up_ = true;           // until the monitor's first report
  std::vector<std::function<void(bool)>> network_handlers_;
  std::vector<dispatch_source_t> signal_sources_;  // SIGTERM, SIGINT
};

// The height of the primary display (the first screen, which holds the menu
// bar) in points: what AppKit's upward screen space is flipped with. 0 when
// there is no screen.
double primary_display_height();

}  // namespace lomira::platform::macos
