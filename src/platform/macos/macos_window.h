#pragma once
// A window: an NSWindow whose content view holds the web view, and its
// delegate, which turns AppKit's window notifications into the observer's
// events.
#import <AppKit/AppKit.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/macos/macos_platform.h"

@class LMWindowDelegate;

namespace lomira::platform::macos {

class MacWebView;

class MacWindow final : public Window {
 public:
  MacWindow(MacPlatform& platform, const config::WindowRecord& record, WindowObserver* observer);
  ~MacWindow() override;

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
  bool is_maximizable() const override;
  bool is_minimizable() const override;
  bool is_closable() const override;
  bool is_visible() const override;
  bool is_enabled() const override { return true; }
  bool is_always_on_top() const override;
  std::optional<MonitorInfo> current_monitor() const override;

  void set_maximized(bool maximized) override;
  void set_minimized(bool minimized) override;
  void set_fullscreen(bool fullscreen) override;
  void request_close() override;
  void destroy() override;
  // The menu bar is the application's, shown at the top of the screen: a
  // window menu is recorded by the menu module and changes nothing here.
  void set_menu_bar(menu::NodePtr menu) override {}
  void popup_menu(menu::NodePtr menu, std::optional<Point> position, std::function<void()> closed) override;

  NSWindow* ns_window() const { return window_; }
  // The view the web view fills (the window's content view).
  NSView* container() const { return container_; }
  MacWebView* webview = nullptr;

  // From the delegate (main thread).
  bool should_close();
  void will_close();
  void did_resize();
  void did_move();
  void key_changed(bool key);
  void backing_changed();
  // The system appearance changed: reported when this window's own theme did
  // (a window with a theme of its own keeps it).
  void appearance_changed();

 private:
  MacPlatform& platform_;
  std::string label_;
  WindowObserver* observer_;
  NSWindow* window_ = nil;
  NSView* container_ = nil;
  LMWindowDelegate* delegate_ = nil;  // the window holds its delegate weakly
  bool closed_ = false;
  double last_scale_ = 0;
  Theme last_theme_ = Theme::Light;  // as last reported (or found at creation)
};

// The display of a screen as the window commands report it.
std::optional<MonitorInfo> monitor_of_screen(NSScreen* screen);

}  // namespace lomira::platform::macos
