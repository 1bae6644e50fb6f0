// The application object, its delegate and the event loop; the displays and
// the pointer; the About panel and the standard actions of the menu items.
#import <AppKit/AppKit.h>
#import <CoreGraphics/CoreGraphics.h>
#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>

#include <csignal>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/fatal.h"
#include "platform/macos_rules/about_panel.h"
#include "platform/macos/macos_images.h"
#include "platform/macos/macos_menu.h"
#include "platform/macos/macos_platform.h"
#include "platform/macos/macos_strings.h"
#include "platform/macos/macos_webview.h"
#include "platform/macos/macos_window.h"
#include "platform/menu_activation.h"
#include "platform/monitors.h"

using lomira::platform::macos::MacPlatform;

// The application's delegate: launching, quitting, reopening from the Dock.
@interface LMApplicationDelegate : NSObject <NSApplicationDelegate>
- (instancetype)initWithPlatform:(MacPlatform*)platform;
@end

@implementation LMApplicationDelegate {
  MacPlatform* _platform;
}

- (instancetype)initWithPlatform:(MacPlatform*)platform {
  if ((self = [super init])) _platform = platform;
  return self;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
  [NSApp activateIgnoringOtherApps:YES];
  _platform->launched();
}

// Closing the last window ends the loop through the shell's own lifecycle.
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender {
  return NO;
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
  return NSTerminateNow;
}

- (void)applicationWillTerminate:(NSNotification*)notification {
  _platform->will_terminate();
}

// With a visible window AppKit's own reopen handling runs; with none (the
// window is minimized) nothing happens, so it stays in the Dock.
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  return flag;
}

@end

namespace lomira::platform::macos {

double primary_display_height() {
  NSArray<NSScreen*>* screens = [NSScreen screens];
  return screens.count > 0 ? screens[0].frame.size.height : 0;
}

// Nothing of AppKit yet: a second start hands over and ends without it.
MacPlatform::MacPlatform(const PlatformSetup& setup) : fallback_name_(setup.app_name) {}

void MacPlatform::open_display() {
  // Outside a GUI session (a login over ssh, a daemon) AppKit cannot reach the
  // window server.
  if (!CFBridgingRelease(CGSessionCopyCurrentDictionary()))
    throw std::runtime_error("failed to open the display: no window server session");
  [NSApplication sharedApplication];
  [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
  delegate_ = [[LMApplicationDelegate alloc] initWithPlatform:this];
  NSApp.delegate = delegate_;

  // A logout or shutdown (SIGTERM) and Ctrl+C in a terminal (SIGINT) ask the
  // application to end: the same way as the Quit item, on the main thread.
  for (int signal_number : {SIGTERM, SIGINT}) {
    std::signal(signal_number, SIG_IGN);  // the source reports it instead
    dispatch_source_t source =
        dispatch_source_create(DISPATCH_SOURCE_TYPE_SIGNAL, uintptr_t(signal_number), 0, dispatch_get_main_queue());
    dispatch_source_set_event_handler(source, ^{
      [NSApp terminate:nil];
    });
    dispatch_resume(source);
    signal_sources_.push_back(source);
  }

  // Whether the system has a usable network path, and each change of it.
  network_monitor_ = nw_path_monitor_create();
  nw_path_monitor_set_queue(network_monitor_, dispatch_get_main_queue());
  nw_path_monitor_set_update_handler(network_monitor_, ^(nw_path_t path) {
    bool available = nw_path_get_status(path) == nw_path_status_satisfied;
    if (available == network_up_) return;
    network_up_ = available;
    guarded([&] {
      for (auto& handler : network_handlers_) handler(available);
    });
  });
  nw_path_monitor_start(network_monitor_);
}

MacPlatform::~MacPlatform() {
  for (dispatch_source_t source : signal_sources_) dispatch_source_cancel(source);
  if (network_monitor_) nw_path_monitor_cancel(network_monitor_);
  if (delegate_ && NSApp.delegate == delegate_) NSApp.delegate = nil;
}

Platform::TimerId MacPlatform::start_timer(std::chrono::milliseconds delay, std::function<void()> task) {
  const TimerId id = ++last_timer_;
  timers_.emplace(id, std::move(task));
  const int64_t nanoseconds = std::max<int64_t>(0, delay.count()) * int64_t(NSEC_PER_MSEC);
  dispatch_after(dispatch_time(DISPATCH_TIME_NOW, nanoseconds), dispatch_get_main_queue(), ^{
    auto it = timers_.find(id);
    if (it == timers_.end()) return;  // cancelled
    std::function<void()> run = std::move(it->second);
    timers_.erase(it);
    guarded(run);
  });
  return id;
}

void MacPlatform::cancel_timer(TimerId id) { timers_.erase(id); }

bool MacPlatform::on_main_thread() const { return [NSThread isMainThread]; }

bool MacPlatform::post(std::function<void()> task) {
  if (!accepting_.load()) return false;
  auto heap = std::make_shared<std::function<void()>>(std::move(task));
  dispatch_async(dispatch_get_main_queue(), ^{
    if (!launched_) {
      early_tasks_.push_back(std::move(*heap));
      return;
    }
    guarded(*heap);
  });
  return true;
}

int MacPlatform::run(std::function<void()> ready) {
  ready_ = std::move(ready);
  [NSApp run];  // returns after exit_loop() stopped it
  accepting_.store(false);
  if (faulted_) fatal(fault_message_);
  return exit_status_;
}

void MacPlatform::launched() {
  if (launched_) return;
  launched_ = true;
  // The ready step comes before any other event.
  if (ready_) guarded(std::exchange(ready_, nullptr));
  for (auto& task : std::exchange(early_tasks_, {})) guarded(task);
}

void MacPlatform::exit_loop(int status) {
  exit_status_ = status;
  accepting_.store(false);
  [NSApp stop:nil];
  // stop: takes effect after the next event: post one so that it does at once.
  NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                     location:NSMakePoint(0, 0)
                                modifierFlags:0
                                    timestamp:0
                                 windowNumber:0
                                      context:nil
                                      subtype:0
                                        data1:0
                                        data2:0];
  [NSApp postEvent:wake atStart:YES];
}

void MacPlatform::guarded(const std::function<void()>& fn) {
  if (faulted_) return;
  try {
    fn();
  } catch (const std::exception& e) {
    faulted_ = true;
    fault_message_ = e.what();
  } catch (...) {
    faulted_ = true;
    fault_message_ = "unknown fault in an event handler";
  }
  if (faulted_) exit_loop(kFatalExitStatus);
}

void MacPlatform::will_terminate() {
  accepting_.store(false);
  if (quit_handler_) quit_handler_();  // ends the process
}

std::string MacPlatform::application_name() const {
  NSString* name = [NSRunningApplication currentApplication].localizedName;
  if (name.length > 0) return std_string(name);
  return fallback_name_;
}

std::unique_ptr<Window> MacPlatform::create_window(const config::WindowRecord& record, WindowObserver* observer) {
  return std::make_unique<MacWindow>(*this, record, observer);
}

std::unique_ptr<WebView> MacPlatform::create_webview(Window& window, WebViewOptions options) {
  return std::make_unique<MacWebView>(*this, dynamic_cast<MacWindow&>(window), std::move(options));
}

void MacPlatform::window_gone(MacWindow* w) { std::erase(windows_, w); }

MacWindow* MacPlatform::window_of(NSWindow* window) const {
  for (MacWindow* w : windows_)
    if (w->ns_window() == window) return w;
  return nullptr;
}

// ---- menus --------------------------------------------------------------------------

void MacPlatform::set_app_menu(menu::NodePtr menu) {
  menu_bar_.reset();
  if (!menu) {
    NSApp.mainMenu = nil;
    return;
  }
  menu_bar_ = std::make_unique<MenuTree>(*this, menu, [this] { register_standard_menus(); });
  NSApp.mainMenu = menu_bar_->ns_menu();
  register_standard_menus();
}

void MacPlatform::set_help_menu(menu::NodePtr submenu) {
  help_menu_ = std::move(submenu);
  register_standard_menus();
}

void MacPlatform::register_standard_menus() {
  if (!menu_bar_) return;
  if (NSMenu* windows = menu_bar_->submenu_with_id(kWindowMenuId)) NSApp.windowsMenu = windows;
  NSMenu* help = help_menu_ ? menu_bar_->submenu_of(help_menu_) : nil;
  if (!help) help = menu_bar_->submenu_with_id(kHelpMenuId);
  if (help) NSApp.helpMenu = help;
  if (NSMenu* services = menu_bar_->services_menu()) NSApp.servicesMenu = services;
}

void MacPlatform::activate_item(const menu::NodePtr& node) { choose_item(*this, *node, activation_handler_); }

void MacPlatform::show_about(const AboutInfo& info) {
  NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
  for (const auto& entry : about_panel::options(info)) {
    switch (entry.option) {
      case about_panel::Option::ApplicationName:
        options[NSAboutPanelOptionApplicationName] = ns_string(entry.text);
        break;
      case about_panel::Option::ApplicationVersion:
        options[NSAboutPanelOptionApplicationVersion] = ns_string(entry.text);
        break;
      case about_panel::Option::Version:
        options[NSAboutPanelOptionVersion] = ns_string(entry.text);
        break;
      case about_panel::Option::Copyright:
        options[@"Copyright"] = ns_string(entry.text);
        break;
      case about_panel::Option::ApplicationIcon:
        if (NSImage* icon = image_from_rgba(*entry.icon, std::nullopt)) options[NSAboutPanelOptionApplicationIcon] = icon;
        break;
      case about_panel::Option::Credits:
        options[NSAboutPanelOptionCredits] = [[NSAttributedString alloc] initWithString:ns_string(entry.text)];
        break;
    }
  }
  [NSApp orderFrontStandardAboutPanelWithOptions:options];
}

void MacPlatform::perform_predefined(menu::PredefinedKind kind) {
  if (kind == menu::PredefinedKind::About) {
    show_about({});
    return;
  }
  // The item's own action, as choosing it from a menu sends it: to the
  // application, or along the responder chain of the key window.
  PredefinedItemData item = data().predefined(kind);
  if (item.action.empty()) return;  // a line, the services submenu
  [NSApp sendAction:NSSelectorFromString(ns_string(item.action)) to:item.to_application ? NSApp : nil from:nil];
}

// ---- displays and the pointer ---------------------------------------------------------

namespace {

std::vector<CGDirectDisplayID> active_displays() {
  uint32_t count = 0;
  if (CGGetActiveDisplayList(0, nullptr, &count) != kCGErrorSuccess || count == 0) return {};
  std::vector<CGDirectDisplayID> ids(count);
  if (CGGetActiveDisplayList(count, ids.data(), &count) != kCGErrorSuccess) return {};
  ids.resize(count);
  return ids;
}

Rect rect_of(CGRect r) { return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }

// The display as the display services describe it, with its screen object.
monitors::MacDisplay describe(CGDirectDisplayID id) {
  monitors::MacDisplay d;
  d.model_number = CGDisplayModelNumber(id);
  d.bounds = rect_of(CGDisplayBounds(id));
  for (NSScreen* screen in [NSScreen screens]) {
    NSNumber* number = screen.deviceDescription[@"NSScreenNumber"];
    if (![number isKindOfClass:[NSNumber class]] || number.unsignedIntValue != id) continue;
    d.screen = monitors::MacScreen{rect_of(screen.frame), rect_of(screen.visibleFrame), screen.backingScaleFactor};
    break;
  }
  return d;
}

}  // namespace

std::optional<MonitorInfo> monitor_of_screen(NSScreen* screen) {
  if (!screen) return std::nullopt;
  NSNumber* number = screen.deviceDescription[@"NSScreenNumber"];
  if (![number isKindOfClass:[NSNumber class]]) return std::nullopt;
  return monitors::mac_monitor(describe(number.unsignedIntValue));
}

std::vector<MonitorInfo> MacPlatform::monitors() const {
  std::vector<monitors::MacDisplay> list;
  for (CGDirectDisplayID id : active_displays()) list.push_back(describe(id));
  return monitors::mac_monitors(list);
}

std::optional<MonitorInfo> MacPlatform::primary_monitor() const {
  return monitors::mac_monitor(describe(CGMainDisplayID()));
}

Point MacPlatform::cursor_position() const {
  NSPoint location = [NSEvent mouseLocation];
  double main_height = CGDisplayBounds(CGMainDisplayID()).size.height;
  return monitors::mac_cursor_top_left({location.x, location.y}, main_height);
}

}  // namespace lomira::platform::macos

namespace lomira::platform {
std::unique_ptr<Platform> create_platform(const PlatformSetup& setup) {
  return std::make_unique<macos::MacPlatform>(setup);
}
}  // namespace lomira::platform
