// The back and forward mouse buttons, the first click, and file drags taken by
// the shell.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/extra_buttons.h"
#include "platform/macos/macos_strings.h"
#include "platform/macos/macos_webview.h"
#include "platform/macos/macos_webview_input.h"
#include "platform/macos_rules/screen_space.h"

namespace {

using lomira::platform::DragEvent;
using lomira::platform::Point;

// AppKit's numbers of the mouse's back and forward buttons, which the page
// knows by the same numbers.
constexpr NSInteger kBackButton = 3;
constexpr NSInteger kForwardButton = 4;

}  // namespace

@interface LMWebView ()
// The pointer at `locationInWindow`, in this view from its top-left corner.
- (Point)pointerOf:(NSPoint)locationInWindow;
// Runs the shell's handling of an event; a fault in it stops the loop.
- (void)runGuarded:(void (^)(void))work;
// Mouse buttons 4 and 5 go back and forward in the page's history; NO for
// any other button.
- (BOOL)sendExtraButton:(NSEvent*)event press:(BOOL)press;
@end

@interface LMDropWebView ()
- (std::vector<std::string>)pathsOf:(id<NSDraggingInfo>)info;
// Tells the observer of a drag over the view.
- (void)tell:(DragEvent)event;
@end

@implementation LMWebView {
  lomira::platform::macos::MacPlatform* _platform;
  BOOL _acceptsFirstMouse;
}

- (void)attachPlatform:(lomira::platform::macos::MacPlatform*)platform acceptsFirstMouse:(BOOL)accepts {
  _platform = platform;
  _acceptsFirstMouse = accepts;
}

- (void)detach {
  _platform = nullptr;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
  return _acceptsFirstMouse;
}

- (void)runGuarded:(void (^)(void))work {
  if (_platform) _platform->guarded([&] { work(); });
}

- (Point)pointerOf:(NSPoint)locationInWindow {
  NSPoint p = [self convertPoint:locationInWindow fromView:nil];
  return lomira::platform::screen_space::view_point_from_top({p.x, p.y}, self.bounds.size.height, self.isFlipped);
}

- (BOOL)sendExtraButton:(NSEvent*)event press:(BOOL)press {
  if (!_platform || (event.buttonNumber != kBackButton && event.buttonNumber != kForwardButton)) return NO;
  Point at = [self pointerOf:event.locationInWindow];
  lomira::platform::ExtraButtonEvent e;
  e.press = press;
  e.button = static_cast<int>(event.buttonNumber);
  e.buttons = lomira::platform::dom_buttons_from_pressed_mask([NSEvent pressedMouseButtons]);
  e.x = std::lround(at.x);
  e.y = std::lround(at.y);
  e.detail = event.clickCount > 0 ? static_cast<int>(event.clickCount) : 1;
  NSEventModifierFlags flags = event.modifierFlags;
  e.ctrl = (flags & NSEventModifierFlagControl) != 0;
  e.meta = (flags & NSEventModifierFlagCommand) != 0;
  e.shift = (flags & NSEventModifierFlagShift) != 0;
  e.alt = (flags & NSEventModifierFlagOption) != 0;
  [self evaluateJavaScript:lomira::platform::macos::script_with_plain_result(lomira::platform::extra_button_script(e))
         completionHandler:nil];
  return YES;
}

- (void)otherMouseDown:(NSEvent*)event {
  if (![self sendExtraButton:event press:YES]) [super otherMouseDown:event];
}

- (void)otherMouseUp:(NSEvent*)event {
  if (![self sendExtraButton:event press:NO]) [super otherMouseUp:event];
}

@end

@implementation LMDropWebView {
  lomira::platform::WebViewObserver* _observer;
}

- (void)attachObserver:(lomira::platform::WebViewObserver*)observer {
  _observer = observer;
  [self registerForDraggedTypes:@[ NSPasteboardTypeFileURL, NSPasteboardTypeURL ]];
}

- (void)detach {
  _observer = nullptr;
  [super detach];
}

// The absolute paths of the files dragged (none when no file is).
- (std::vector<std::string>)pathsOf:(id<NSDraggingInfo>)info {
  std::vector<std::string> paths;
  NSArray* urls = [info.draggingPasteboard readObjectsForClasses:@[ [NSURL class] ]
                                                          options:@{NSPasteboardURLReadingFileURLsOnlyKey : @YES}];
  for (id object in urls) {
    if (![object isKindOfClass:[NSURL class]]) continue;
    NSURL* url = object;
    if (url.isFileURL && url.path) paths.push_back(lomira::platform::macos::std_string(url.path));
  }
  return paths;
}

- (void)tell:(DragEvent)event {
  auto* observer = _observer;
  if (!observer) return;
  [self runGuarded:^{
    observer->drag(event);
  }];
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
  [self tell:DragEvent{DragEvent::Kind::Enter, [self pathsOf:sender], [self pointerOf:sender.draggingLocation]}];
  return NSDragOperationCopy;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
  [self tell:DragEvent{DragEvent::Kind::Over, {}, [self pointerOf:sender.draggingLocation]}];
  return NSDragOperationCopy;
}

- (void)draggingExited:(nullable id<NSDraggingInfo>)sender {
  [self tell:DragEvent{DragEvent::Kind::Leave, {}, {}}];
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender {
  return YES;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
  [self tell:DragEvent{DragEvent::Kind::Drop, [self pathsOf:sender], [self pointerOf:sender.draggingLocation]}];
  return YES;
}

- (void)concludeDragOperation:(nullable id<NSDraggingInfo>)sender {
}

@end
