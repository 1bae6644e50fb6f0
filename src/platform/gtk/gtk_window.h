#pragma once
#include <gtk/gtk.h>

#include <optional>

#include "platform/gtk/gtk_platform.h"

namespace lomira::platform::gtk {

// A top-level GtkWindow holding, top to bottom, the menu bar and the web view.
class GtkWindowImpl final : public Window {
 public:
  GtkWindowImpl(GtkPlatform& platform, const config::WindowRecord& record, WindowObserver* observer);
  ~GtkWindowImpl() override;

  const std::string& label() const override { return label_; }
  std::string title() const override;
  Theme theme() const override;
  double scale_factor() const override;
  Size inner_size() const override;
  Size outer_size() const override;
  Point inner_position() const override;
  Point outer_position() const override;
  bool is_fullscreen() const override;
  bool is_minimized() const override;
  bool is_maximized() const override;
  bool is_focused() const override;
  bool is_decorated() const override;
  bool is_resizable() const override;
  bool is_maximizable() const override { return maximizable_ && is_resizable(); }
  bool is_minimizable() const override { return minimizable_; }
  bool is_closable() const override;
  bool is_visible() const override;
  bool is_enabled() const override;
  bool is_always_on_top() const override { return always_on_top_; }
  std::optional<MonitorInfo> current_monitor() const override;

  void set_maximized(bool maximized) override;
  void set_minimized(bool minimized) override;
  void set_fullscreen(bool fullscreen) override;
  void request_close() override;
  void destroy() override;
  void set_menu_bar(menu::NodePtr menu) override;
  void popup_menu(menu::NodePtr menu, std::optional<Point> position, std::function<void()> closed) override;

  GtkWindow* gtk_window() const { return window_; }
  GtkBox* content() const { return content_; }
  GtkAccelGroup* accel_group() const { return accel_group_; }
  class GtkWebViewImpl* webview = nullptr;  // the web view filling the window, if any

  // Signal handlers.
  gboolean on_delete();
  void on_destroy();
  gboolean on_configure(GdkEventConfigure* event);
  gboolean on_window_state(GdkEventWindowState* event);
  void on_focus(bool in);
  void on_scale_factor();
  gboolean on_key_press(GdkEventKey* event);
  // The desktop's appearance changed (the platform follows it).
  void notify_theme(Theme theme);

 private:
  GtkPlatform& platform_;
  std::string label_;
  WindowObserver* observer_;
  GtkWindow* window_ = nullptr;
  GtkBox* content_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  GtkAccelGroup* accel_group_ = nullptr;
  GdkWindowState state_ = GdkWindowState(0);
  // A maximise or restore asked of the window manager and not yet confirmed by
  // a state change: queries report it, so that requests made in a row (two
  // toggles before the window manager answers the first) build on each other.
  std::optional<bool> pending_maximized_;
  guint pending_timeout_ = 0;
  void clear_pending_maximized();
  void reveal();
  void set_icons();
  void take_size_baseline();
  bool maximizable_ = true;
  bool minimizable_ = true;
  bool always_on_top_ = false;
  bool focused_ = false;
  bool destroyed_ = false;
  guint deferred_show_ = 0;  // the idle that shows the window, while it is put off
  int last_width_ = -1, last_height_ = -1, last_x_ = INT32_MIN, last_y_ = INT32_MIN;
  double last_scale_ = 0;
};

}  // namespace lomira::platform::gtk
