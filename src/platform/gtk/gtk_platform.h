#pragma once
// The Linux backend: GTK 3 + WebKitGTK (webkit2gtk-4.1).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/gtk_colour_scheme.h"
#include "platform/gtk/gtk_instance.h"
#include "platform/gtk/gtk_spelling.h"
#include "platform/platform.h"

namespace lomira::platform::gtk {

class GtkMenuRenderer;

class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(const PlatformSetup& setup);
  // What the platform was created with (the store, the test shell's hooks).
  const PlatformSetup& setup() const { return setup_; }
  ~GtkPlatform() override;

  InstanceRole instance_role() const override { return role_; }
  void open_display() override;

  const PlatformData& data() const override { return data_; }
  bool post(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }
  void set_application_name(const std::string& name) override { g_set_application_name(name.c_str()); }
  int run(std::function<void()> ready) override;
  void exit_loop(int status) override;
  void set_quit_handler(std::function<void()> handler) override { quit_handler_ = std::move(handler); }

  std::unique_ptr<Window> create_window(const config::WindowRecord& record, WindowObserver* observer) override;
  std::unique_ptr<WebView> create_webview(Window& window, WebViewOptions options) override;

  void set_app_menu(menu::NodePtr menu) override;
  void set_help_menu(menu::NodePtr submenu) override { help_menu_ = std::move(submenu); }
  void set_menu_activation_handler(std::function<void(const std::string&)> handler) override {
    activation_handler_ = std::move(handler);
  }
  void show_about(const AboutInfo& info) override;
  void perform_predefined(menu::PredefinedKind kind) override;

  TimerId start_timer(std::chrono::milliseconds delay, std::function<void()> task) override;
  void cancel_timer(TimerId id) override;
  bool network_available() const override;
  void add_network_handler(std::function<void(bool)> handler) override;

  std::vector<MonitorInfo> monitors() const override;
  std::optional<MonitorInfo> primary_monitor() const override;
  Point cursor_position() const override;

  // ---- backend internals -----------------------------------------------------
  // Runs `fn`, catching any exception: a fault inside an event handler stops the
  // loop, and run() then ends the process with the fatal report.
  void guarded(const std::function<void()>& fn);
  // Lets go of a reference to `object` on the main thread: at once when called
  // there, else from the main loop (GLib's idle queue takes it from any thread).
  void unref_on_main(gpointer object);
  void quit();  // the Quit item and its shortcut, SIGTERM and SIGINT
  void activate_item(const menu::NodePtr& node);
  const menu::NodePtr& app_menu() const { return app_menu_; }
  WebKitWebContext* web_context();
  class GtkWindowImpl* focused_window() const;
  void window_created(class GtkWindowImpl* w);
  void window_gone(class GtkWindowImpl* w);
  const std::vector<class GtkWindowImpl*>& windows() const { return windows_; }
  // The desktop's light or dark preference, as windows report it.
  Theme theme() const { return colour_scheme_.theme(); }
  // The window icon in every size (owned here).
  GList* window_icons();
  // Shows the windows in front, as a second start asks.
  void present_windows();

 private:
  PlatformSetup setup_;
  PlatformData data_;
  InstanceRole role_ = InstanceRole::Unclaimed;
  BusInstance bus_instance_;
  ColourScheme colour_scheme_;
  SpellChecking spelling_;
  GList* icons_ = nullptr;
  bool icons_decoded_ = false;
  std::set<guint> timers_;
  GNetworkMonitor* network_ = nullptr;
  bool network_up_ = true;
  std::vector<std::function<void(bool)>> network_handlers_;
  std::thread::id main_thread_;
  std::atomic<bool> accepting_{true};
  int exit_status_ = 0;
  std::exception_ptr fault_;
  std::string fault_message_;
  std::function<void()> quit_handler_;
  std::function<void(const std::string&)> activation_handler_;
  menu::NodePtr app_menu_;
  menu::NodePtr help_menu_;  // recorded: the X11 desktop has no Help menu to register
  WebKitWebContext* context_ = nullptr;
  std::vector<class GtkWindowImpl*> windows_;
  std::vector<guint> signal_sources_;  // SIGTERM, SIGINT
};

// MonitorInfo of a GDK monitor.
MonitorInfo monitor_info(GdkMonitor* monitor);

}  // namespace lomira::platform::gtk
