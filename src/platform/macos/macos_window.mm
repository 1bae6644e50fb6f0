// Windows: an NSWindow built from a WindowRecord, its delegate, the queries of
// the window commands and the context menus shown over it.
#import <AppKit/AppKit.h>
#include <dispatch/dispatch.h>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/macos/macos_menu.h"
#include "platform/macos/macos_strings.h"
#include "platform/macos/macos_window.h"
#include "platform/macos_rules/screen_space.h"

using lomira::platform::macos::MacWindow;

// Turns the window's notifications, and changes of the system appearance, into
// calls on the shell's window.
@interface LMWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithWindow:(MacWindow*)window;
- (void)detach;
@end

@implementation LMWindowDelegate {
  MacWindow* _window;  // null once detached
  BOOL _observing;
}

- (instancetype)initWithWindow:(MacWindow*)window {
  if ((self = [super init])) {
    _window = window;
    [NSApp addObserver:self forKeyPath:@"effectiveAppearance" options:NSKeyValueObservingOptionNew context:nullptr];
    _observing = YES;
  }
  return self;
}

- (void)detach {
  if (_observing) [NSApp removeObserver:self forKeyPath:@"effectiveAppearance" context:nullptr];
  _observing = NO;
  _window = nullptr;
}

- (void)dealloc {
  [self detach];
}

- (BOOL)windowShouldClose:(NSWindow*)sender {
  return _window ? _window->should_close() : YES;
}

- (void)windowWillClose:(NSNotification*)notification {
  if (_window) _window->will_close();
}

- (void)windowDidResize:(NSNotification*)notification {
  if (_window) _window->did_resize();
}

- (void)windowDidMove:(NSNotification*)notification {
  if (_window) _window->did_move();
}

- (void)windowDidBecomeKey:(NSNotification*)notification {
  if (_window) _window->key_changed(true);
}

- (void)windowDidResignKey:(NSNotification*)notification {
  if (_window) _window->key_changed(false);
}

- (void)windowDidChangeBackingProperties:(NSNotification*)notification {
  if (_window) _window->backing_changed();
}

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
  if (_window) _window->appearance_changed();
}

@end

namespace lomira::platform::macos {
namespace {

Size size_of(NSSize s) { return {s.width, s.height}; }
Rect rect_of(NSRect r) { return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }

Theme theme_of(NSAppearance* appearance) {
  NSAppearanceName best = [appearance bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
  return [best isEqualToString:NSAppearanceNameDarkAqua] ? Theme::Dark : Theme::Light;
}

NSWindowStyleMask style_of(const config::WindowRecord& r) {
  NSWindowStyleMask style = 0;
  if (r.decorations) {
    style |= NSWindowStyleMaskTitled;
    if (r.closable) style |= NSWindowStyleMaskClosable;
    if (r.minimizable) style |= NSWindowStyleMaskMiniaturizable;
    if (r.title_bar_style == config::TitleBarMode::Overlay) style |= NSWindowStyleMaskFullSizeContentView;
  }
  if (r.resizable) style |= NSWindowStyleMaskResizable;
  return style;
}

}  // namespace

// WindowRecord fields and how they are applied on macOS. Without effect here:
// "transparent" (off in every record of this build), "alwaysOnBottom",
// "skipTaskbar" and "windowClassname" (no such notions for one window of a
// regular application), "trafficLightPosition" (the buttons keep AppKit's
// layout), "windowEffects" (no materials in this build), "preventOverflow"
// (AppKit keeps a window's title bar on screen), "focusable" (a titled window
// can always become key).
MacWindow::MacWindow(MacPlatform& platform, const config::WindowRecord& r, WindowObserver* observer)
    : platform_(platform), label_(r.label), observer_(observer) {
  window_ = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, r.width, r.height)
                                        styleMask:style_of(r)
                                          backing:NSBackingStoreBuffered
                                            defer:NO];
  window_.releasedWhenClosed = NO;  // this object owns it
  if (r.tabbing_identifier) window_.tabbingIdentifier = ns_string(*r.tabbing_identifier);
  window_.title = ns_string(r.title);
  if (r.title_bar_style != config::TitleBarMode::Visible) window_.titlebarAppearsTransparent = YES;
  if (r.hidden_title) window_.titleVisibility = NSWindowTitleHidden;
  if (!r.maximizable) [window_ standardWindowButton:NSWindowZoomButton].enabled = NO;
  window_.hasShadow = r.shadow;
  if (r.always_on_top) window_.level = NSFloatingWindowLevel;
  if (r.visible_on_all_workspaces)
    window_.collectionBehavior = window_.collectionBehavior | NSWindowCollectionBehaviorCanJoinAllSpaces;
  if (r.content_protected) window_.sharingType = NSWindowSharingNone;
  if (r.theme)
    window_.appearance =
        [NSAppearance appearanceNamed:*r.theme == config::WindowTheme::Dark ? NSAppearanceNameDarkAqua : NSAppearanceNameAqua];
  if (r.background_color) {
    const auto& c = *r.background_color;
    window_.backgroundColor = [NSColor colorWithSRGBRed:c.r / 255.0 green:c.g / 255.0 blue:c.b / 255.0 alpha:c.a / 255.0];
  }
  if (r.min_width || r.min_height) {
    NSSize min = window_.contentMinSize;
    if (r.min_width) min.width = *r.min_width;
    if (r.min_height) min.height = *r.min_height;
    window_.contentMinSize = min;
  }
  if (r.max_width || r.max_height) {
    NSSize max = window_.contentMaxSize;
    if (r.max_width) max.width = *r.max_width;
    if (r.max_height) max.height = *r.max_height;
    window_.contentMaxSize = max;
  }
  if (r.x && r.y) {
    // The record's position is the window's top-left corner, top-left space.
    Point corner = screen_space::flip_point({*r.x, *r.y}, primary_display_height());
    [window_ setFrameTopLeftPoint:NSMakePoint(corner.x, corner.y)];
  } else if (r.center) {
    // Centred in the work area of the screen (without the menu bar and Dock).
    NSScreen* screen = window_.screen ?: [NSScreen mainScreen];
    if (screen) {
      Point origin = screen_space::centred_origin(rect_of(screen.visibleFrame), size_of(window_.frame.size));
      [window_ setFrameOrigin:NSMakePoint(origin.x, origin.y)];
    }
  } else {
    [window_ center];  // the platform's own placement
  }
  if (r.parent) {
    for (MacWindow* w : platform_.windows())
      if (w->label() == *r.parent) [w->ns_window() addChildWindow:window_ ordered:NSWindowAbove];
  }

  // The content view holds the web view and follows the window's size.
  container_ = [[NSView alloc] initWithFrame:window_.contentView.bounds];
  container_.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
  window_.contentView = container_;

  delegate_ = [[LMWindowDelegate alloc] initWithWindow:this];
  window_.delegate = delegate_;
  last_scale_ = window_.backingScaleFactor;
  last_theme_ = theme();
  platform_.window_created(this);

  if (r.visible) {
    if (r.focus)
      [window_ makeKeyAndOrderFront:nil];
    else
      [window_ orderFront:nil];
  }
  if (r.maximized && !window_.isZoomed) [window_ zoom:nil];
  if (r.fullscreen) [window_ toggleFullScreen:nil];
}

MacWindow::~MacWindow() {
  [delegate_ detach];
  window_.delegate = nil;
  if (!closed_) {
    closed_ = true;
    [window_ close];
  }
  platform_.window_gone(this);
}

std::string MacWindow::title() const { return std_string(window_.title); }
Theme MacWindow::theme() const { return theme_of(window_.effectiveAppearance); }
double MacWindow::scale_factor() const { return window_.backingScaleFactor; }

Size MacWindow::inner_size() const { return size_of([window_ contentRectForFrameRect:window_.frame].size); }
Size MacWindow::outer_size() const { return size_of(window_.frame.size); }
Point MacWindow::inner_position() const {
  return screen_space::top_left_corner(rect_of([window_ contentRectForFrameRect:window_.frame]),
                                       primary_display_height());
}
Point MacWindow::outer_position() const {
  return screen_space::top_left_corner(rect_of(window_.frame), primary_display_height());
}

bool MacWindow::is_fullscreen() const { return (window_.styleMask & NSWindowStyleMaskFullScreen) != 0; }
bool MacWindow::is_minimized() const { return window_.isMiniaturized; }
bool MacWindow::is_maximized() const { return window_.isZoomed; }
bool MacWindow::is_focused() const { return window_.isKeyWindow; }
bool MacWindow::is_decorated() const { return (window_.styleMask & NSWindowStyleMaskTitled) != 0; }
bool MacWindow::is_resizable() const { return (window_.styleMask & NSWindowStyleMaskResizable) != 0; }
bool MacWindow::is_maximizable() const {
  NSButton* zoom = [window_ standardWindowButton:NSWindowZoomButton];
  return zoom != nil && zoom.enabled;
}
bool MacWindow::is_minimizable() const { return (window_.styleMask & NSWindowStyleMaskMiniaturizable) != 0; }
bool MacWindow::is_closable() const { return (window_.styleMask & NSWindowStyleMaskClosable) != 0; }
bool MacWindow::is_visible() const { return window_.isVisible; }
bool MacWindow::is_always_on_top() const { return window_.level >= NSFloatingWindowLevel; }
std::optional<MonitorInfo> MacWindow::current_monitor() const { return monitor_of_screen(window_.screen); }

void MacWindow::set_maximized(bool maximized) {
  if (bool(window_.isZoomed) != maximized) [window_ zoom:nil];
}
void MacWindow::set_minimized(bool minimized) {
  if (minimized)
    [window_ miniaturize:nil];
  else
    [window_ deminiaturize:nil];
}
void MacWindow::set_fullscreen(bool fullscreen) {
  if (is_fullscreen() != fullscreen) [window_ toggleFullScreen:nil];
}

void MacWindow::request_close() {
  if (closed_) return;
  if (should_close()) destroy();
}

void MacWindow::destroy() {
  if (closed_) return;
  [window_ close];  // windowWillClose: -> will_close()
}

bool MacWindow::should_close() {
  bool allow = true;
  platform_.guarded([&] { allow = observer_ ? observer_->close_requested() : true; });
  return allow;
}

void MacWindow::will_close() {
  if (closed_) return;
  closed_ = true;
  platform_.guarded([&] {
    if (observer_) observer_->destroyed();
  });
}

void MacWindow::did_resize() {
  platform_.guarded([&] {
    if (observer_) observer_->resized(inner_size());
  });
}

void MacWindow::did_move() {
  platform_.guarded([&] {
    if (observer_) observer_->moved(outer_position());
  });
}

void MacWindow::key_changed(bool key) {
  platform_.guarded([&] {
    if (observer_) observer_->focus_changed(key);
  });
}

void MacWindow::backing_changed() {
  double scale = window_.backingScaleFactor;
  if (scale == last_scale_) return;
  last_scale_ = scale;
  platform_.guarded([&] {
    if (observer_) observer_->scale_changed(scale, inner_size());
  });
}

void MacWindow::appearance_changed() {
  Theme theme = this->theme();
  if (theme == last_theme_) return;
  last_theme_ = theme;
  platform_.guarded([&] {
    if (observer_) observer_->theme_changed(theme);
  });
}

void MacWindow::popup_menu(menu::NodePtr menu, std::optional<Point> position, std::function<void()> closed) {
  // Answered once the menu has closed, from the next turn of the loop, so that
  // the chosen item's action has run first.
  auto answer = std::make_shared<std::function<void()>>([closed = std::move(closed)]() mutable {
    if (closed) std::exchange(closed, nullptr)();
  });
  MacPlatform& platform = platform_;
  if (closed_ || !window_.isVisible) {
    // Nothing to show it over; still answer.
    dispatch_async(dispatch_get_main_queue(), ^{
      platform.guarded(*answer);
    });
    return;
  }
  // The bound menu lives until the answer has gone, so that its items'
  // targets are there whenever AppKit sends the chosen item's action.
  auto tree = std::make_shared<MenuTree>(platform_, menu);
  NSWindow* window = window_;
  NSView* container = container_;
  // popUpMenuPositioningItem: tracks the menu until it closes. Called here,
  // from a block of the main dispatch queue (a posted task), it would hold
  // that serial queue the whole time: nothing else posted to the main thread
  // would run while the menu is open. So the menu opens from the run loop
  // itself, outside the queue's drain; while it tracks, the run loop runs in
  // the event-tracking mode, a common mode, in which the main queue drains.
  CFRunLoopRef main_loop = CFRunLoopGetMain();
  CFRunLoopPerformBlock(main_loop, kCFRunLoopCommonModes, ^{
    if (window.isVisible) {
      if (position) {
        // Content-area coordinates, top-left origin: the container measures up.
        Point in_view = screen_space::view_point_from_top(*position, container.bounds.size.height, container.isFlipped);
        [tree->ns_menu() popUpMenuPositioningItem:nil atLocation:NSMakePoint(in_view.x, in_view.y) inView:container];
      } else {
        // At the pointer: a location in screen space without a view.
        [tree->ns_menu() popUpMenuPositioningItem:nil atLocation:[NSEvent mouseLocation] inView:nil];
      }
    }
    dispatch_async(dispatch_get_main_queue(), ^{
      platform.guarded(*answer);
      (void)tree;  // let go after the answer
    });
  });
  CFRunLoopWakeUp(main_loop);
}

}  // namespace lomira::platform::macos
