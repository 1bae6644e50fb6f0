// Our own declarations, for checking the macOS backend's Objective-C++ on Linux
// with clang; never linked into anything (link_check.py only reads the names
// in the objects compiled against them). Written from Apple's
// AppKit reference (developer.apple.com/documentation/appkit), holding only
// what the backend uses, with the documented selectors, types, nullability and
// availability. On a Mac the real SDK is used instead.
#pragma once

#include <Foundation/Foundation.h>

// Gives clang the names, types and numeric constants that window, menu and drag code needs, with
// no method bodies. Control starts at NSApplication, whose run loop hands events to windows and
// views, while delegates held by weak references answer questions and receive notifications. Menus
// hang from the application and send a selector to a target; drags arrive at a view through
// NSDraggingInfo. Pointers in this region count as nonnull unless marked otherwise, and
// API_AVAILABLE lets clang flag uses below the stated macOS release. Enum values are compiled into
// the calling code, so a wrong number would pass the type check and still change behaviour.
NS_ASSUME_NONNULL_BEGIN

@class NSGraphicsContext, NSImage, NSMenu, NSScreen, NSView, NSWindow, NSPasteboard;

// ---- events and responders ----------------------------------------------------------------

typedef NS_ENUM(NSUInteger, NSEventType){
    // The numbers have gaps, so each value is written out instead of left to count up. Buttons
    // beyond left and right share the two OtherMouse types, and buttonNumber tells them apart.
    NSEventTypeLeftMouseDown = 1,       NSEventTypeLeftMouseUp = 2,    NSEventTypeRightMouseDown = 3,
    NSEventTypeRightMouseUp = 4,        NSEventTypeMouseMoved = 5,     NSEventTypeKeyDown = 10,
    NSEventTypeKeyUp = 11,              NSEventTypeApplicationDefined = 15, NSEventTypeOtherMouseDown = 25,
    NSEventTypeOtherMouseUp = 26,
};

// Independent bits, so test one with & and not with ==. Command with Shift is (1 << 20) | (1 <<
// 17) = 1179648, and an active Caps Lock would add 65536 to that.
typedef NS_OPTIONS(NSUInteger, NSEventModifierFlags){
    NSEventModifierFlagCapsLock = 1 << 16, NSEventModifierFlagShift = 1 << 17,
    NSEventModifierFlagControl = 1 << 18,  NSEventModifierFlagOption = 1 << 19,
    NSEventModifierFlagCommand = 1 << 20,  NSEventModifierFlagNumericPad = 1 << 21,
    NSEventModifierFlagHelp = 1 << 22,     NSEventModifierFlagFunction = 1 << 23,
};

// The factory method serves application-defined and similar events, not mouse or key ones, and its
// result can be nil. Such an event, posted with postEvent:atStart:, is the usual way to wake a run
// loop that is waiting for input.
@interface NSEvent : NSObject <NSCopying>
+ (nullable NSEvent*)otherEventWithType:(NSEventType)type
                               location:(NSPoint)location
                          modifierFlags:(NSEventModifierFlags)flags
                              timestamp:(double)time
                           windowNumber:(NSInteger)wNum
                                context:(nullable NSGraphicsContext*)unusedPassNil
                                subtype:(short)subtype
                                  data1:(NSInteger)d1
                                  data2:(NSInteger)d2;
// The pointer in screen coordinates (origin at the bottom-left of the primary
// display).
@property (class, readonly) NSPoint mouseLocation;
// Bit n set while mouse button n is down (0 left, 1 right, 2 and up others).
@property (class, readonly) NSUInteger pressedMouseButtons;
// Check this before the mouse details below: asking a non-mouse event for its clickCount raises an
// exception.
@property (readonly) NSEventType type;
@property (readonly) NSEventModifierFlags modifierFlags;
// Window base coordinates, with the origin at the bottom-left. A view gets its own coordinates
// from convertPoint:fromView: with nil as the view.
@property (readonly) NSPoint locationInWindow;
@property (readonly) NSInteger buttonNumber;
// Grows with quick successive clicks: the second press of a double click reports 2, so a handler
// that wants one reaction per double click compares with 2.
@property (readonly) NSInteger clickCount;
@end

@interface NSResponder : NSObject
- (void)otherMouseDown:(NSEvent*)event;
- (void)otherMouseUp:(NSEvent*)event;
@end

// ---- appearance, colours, images --------------------------------------------------------------

typedef NSString* NSAppearanceName;
APPKIT_EXTERN NSAppearanceName const NSAppearanceNameAqua;
// A weakly linked symbol when the deployment target is older than 10.14, so its value may be read
// only behind an availability check.
APPKIT_EXTERN NSAppearanceName const NSAppearanceNameDarkAqua API_AVAILABLE(macos(10.14));

// bestMatchFromAppearancesWithNames: picks from the names passed in, or gives nil. To detect dark
// mode, pass both Aqua and DarkAqua and compare the answer; comparing the appearance's own name
// would miss variants such as high contrast.
@interface NSAppearance : NSObject
+ (nullable NSAppearance*)appearanceNamed:(NSAppearanceName)name;
- (nullable NSAppearanceName)bestMatchFromAppearancesWithNames:(NSArray<NSAppearanceName>*)appearances
    API_AVAILABLE(macos(10.14));
@end

@interface NSColor : NSObject <NSCopying>
+ (NSColor*)colorWithSRGBRed:(CGFloat)red green:(CGFloat)green blue:(CGFloat)blue alpha:(CGFloat)alpha;
@end

typedef NSString* NSImageName;
typedef NSString* NSColorSpaceName;
APPKIT_EXTERN NSColorSpaceName const NSDeviceRGBColorSpace;

// Zero means integer samples, alpha last and colours premultiplied. Half-transparent red is
// 255,0,0,128 as straight RGBA but 128,0,0,128 premultiplied, so straight pixels need the
// Nonpremultiplied bit or they blend too brightly.
typedef NS_OPTIONS(NSUInteger, NSBitmapFormat){
    NSBitmapFormatAlphaFirst = 1 << 0,
    NSBitmapFormatAlphaNonpremultiplied = 1 << 1,
    NSBitmapFormatFloatingPointSamples = 1 << 2,
};

@interface NSImageRep : NSObject <NSCopying>
@end

@interface NSBitmapImageRep : NSImageRep
- (nullable instancetype)initWithBitmapDataPlanes:(unsigned char* _Nullable* _Nullable)planes
                                       pixelsWide:(NSInteger)width
                                       pixelsHigh:(NSInteger)height
                                    bitsPerSample:(NSInteger)bps
                                  samplesPerPixel:(NSInteger)spp
                                         hasAlpha:(BOOL)alpha
                                         isPlanar:(BOOL)isPlanar
                                   colorSpaceName:(NSColorSpaceName)colorSpaceName
                                     bitmapFormat:(NSBitmapFormat)bitmapFormat
                                      bytesPerRow:(NSInteger)rBytes
                                     bitsPerPixel:(NSInteger)pBits;
// Points into storage owned by the representation, so it must not outlive it; the attribute makes
// ARC extend the receiver's life. Rows are bytesPerRow apart: 16 pixels of four 8-bit samples take
// at least 16 * 4 = 64 bytes.
@property (nullable, readonly) unsigned char* bitmapData NS_RETURNS_INNER_POINTER;
@end

@interface NSImage : NSObject <NSCopying>
+ (nullable NSImage*)imageNamed:(NSImageName)name;
- (instancetype)initWithSize:(NSSize)size;
- (void)addRepresentation:(NSImageRep*)imageRep;
// In points, not pixels. A 64-pixel representation in an image of size 32 by 32 supplies two
// pixels per point.
@property NSSize size;
@end

// ---- views ------------------------------------------------------------------------------------

typedef NS_OPTIONS(NSUInteger, NSAutoresizingMaskOptions){
    // A bit names what may stretch when the superview resizes. Width and height together, 2 | 16 =
    // 18, keep a view that fills its parent filling it.
    NSViewNotSizable = 0,  NSViewMinXMargin = 1,  NSViewWidthSizable = 2,  NSViewMaxXMargin = 4,
    NSViewMinYMargin = 8, NSViewHeightSizable = 16, NSViewMaxYMargin = 32,
};

typedef NSString* NSPasteboardType;

@interface NSView : NSResponder
- (instancetype)initWithFrame:(NSRect)frameRect NS_DESIGNATED_INITIALIZER;
// In the superview's coordinates, whereas bounds below is in the view's own.
@property NSRect frame;
@property NSRect bounds;
@property NSAutoresizingMaskOptions autoresizingMask;
// NO by default, which puts y = 0 at the bottom. For a top-left origin, subtract from the height:
// in a view 600 points high, y = 580 becomes 20.
@property (readonly, getter=isFlipped) BOOL flipped;
// Not an owning reference, and nil while the view is in no window.
@property (nullable, readonly, assign) NSWindow* window;
- (NSPoint)convertPoint:(NSPoint)point fromView:(nullable NSView*)view;
- (void)addSubview:(NSView*)view;
- (void)removeFromSuperview;
- (BOOL)acceptsFirstMouse:(nullable NSEvent*)event;
- (void)registerForDraggedTypes:(NSArray<NSPasteboardType>*)newTypes;
@end

@interface NSControl : NSView
@property (getter=isEnabled) BOOL enabled;
@end

@interface NSButton : NSControl
@end

typedef NSInteger NSControlStateValue;
// Nonzero, so a plain truth test takes the mixed state for on; compare with the constants instead.
static const NSControlStateValue NSControlStateValueMixed = -1;
static const NSControlStateValue NSControlStateValueOff = 0;
static const NSControlStateValue NSControlStateValueOn = 1;

// ---- drags ------------------------------------------------------------------------------------

typedef NS_OPTIONS(NSUInteger, NSDragOperation){
    // Returning None from draggingEntered: or draggingUpdated: refuses the drop. An accepted drop
    // goes through prepare, perform and conclude in that order, and a NO from prepare ends it
    // before perform.
    NSDragOperationNone = 0, NSDragOperationCopy = 1, NSDragOperationLink = 2,
    NSDragOperationGeneric = 4, NSDragOperationMove = 16, NSDragOperationDelete = 32,
};

// A view receives drag messages for the types it passed to registerForDraggedTypes:, so this one
// must be registered for file drops to arrive.
APPKIT_EXTERN NSPasteboardType const NSPasteboardTypeFileURL API_AVAILABLE(macos(10.13));
APPKIT_EXTERN NSPasteboardType const NSPasteboardTypeURL API_AVAILABLE(macos(10.13));
typedef NSString* NSPasteboardReadingOptionKey;
// Takes a boolean NSNumber in the options of readObjectsForClasses:options:. With YES, reading
// NSURL objects leaves out web links.
APPKIT_EXTERN NSPasteboardReadingOptionKey const NSPasteboardURLReadingFileURLsOnlyKey;

@interface NSPasteboard : NSObject
- (nullable NSArray*)readObjectsForClasses:(NSArray<Class>*)classArray
                                   options:(nullable NSDictionary<NSPasteboardReadingOptionKey, id>*)options;
@end

@protocol NSDraggingInfo <NSObject>
@property (readonly) NSPasteboard* draggingPasteboard;
// In the base coordinate system of the destination's window.
@property (readonly) NSPoint draggingLocation;
@end

@protocol NSDraggingDestination <NSObject>
@optional
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender;
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender;
- (void)draggingExited:(nullable id<NSDraggingInfo>)sender;
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender;
- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender;
- (void)concludeDragOperation:(nullable id<NSDraggingInfo>)sender;
@end

// ---- menus ------------------------------------------------------------------------------------

@interface NSMenuItem : NSObject <NSCopying>
+ (NSMenuItem*)separatorItem;
- (instancetype)initWithTitle:(NSString*)string
                       action:(nullable SEL)selector
                keyEquivalent:(NSString*)charCode NS_DESIGNATED_INITIALIZER;
@property (copy) NSString* title;
@property (nullable, strong) NSMenu* submenu;
@property (nullable) SEL action;
// Weak, so something else must keep the target alive. With nil, the action goes along the
// responder chain, which is how standard items such as copy reach the focused view.
@property (nullable, weak) id target;
// Overridden by the menu's own validation while its autoenablesItems is YES.
@property (getter=isEnabled) BOOL enabled;
@property NSControlStateValue state;
@property (nullable, strong) NSImage* image;
// An upper-case letter implies Shift, and an empty string means no shortcut.
@property (copy) NSString* keyEquivalent;
// Starts out as Command, so a shortcut without modifiers has to set this to 0.
@property NSEventModifierFlags keyEquivalentModifierMask;
@property (readonly, getter=isSeparatorItem) BOOL separatorItem;
@end

@protocol NSMenuItemValidation <NSObject>
- (BOOL)validateMenuItem:(NSMenuItem*)menuItem;
@end

@interface NSMenu : NSObject <NSCopying>
- (instancetype)initWithTitle:(NSString*)title NS_DESIGNATED_INITIALIZER;
@property (copy) NSString* title;
// YES by default: items are then enabled according to whether a target responds to the action and
// what validateMenuItem: says. Set NO before relying on each item's enabled value.
@property BOOL autoenablesItems;
- (void)addItem:(NSMenuItem*)newItem;
- (void)insertItem:(NSMenuItem*)newItem atIndex:(NSInteger)index;
- (void)removeItemAtIndex:(NSInteger)index;
- (void)removeAllItems;
// Shows the menu and returns when it is dismissed. `view` nil: `location` is
// in screen coordinates.
- (BOOL)popUpMenuPositioningItem:(nullable NSMenuItem*)item atLocation:(NSPoint)location inView:(nullable NSView*)view;
@end

// ---- screens ----------------------------------------------------------------------------------

typedef NSString* NSDeviceDescriptionKey;

@interface NSScreen : NSObject
@property (class, readonly, copy) NSArray<NSScreen*>* screens;
// The screen with keyboard focus, not necessarily the primary display; that one is the first entry
// of screens.
@property (class, readonly, nullable, strong) NSScreen* mainScreen;
// Global points with y upwards from the primary display's bottom-left, while Core Graphics counts
// down from its top-left. With a primary display 900 high, a rectangle 300 high whose top is at
// 100 gets y = 900 - 100 - 300 = 500.
@property (readonly) NSRect frame;
@property (readonly) NSRect visibleFrame;
@property (readonly) CGFloat backingScaleFactor;
// The entry under "NSScreenNumber" is an NSNumber holding the CGDirectDisplayID, the link from a
// screen to the Core Graphics display calls.
@property (readonly, copy) NSDictionary<NSDeviceDescriptionKey, id>* deviceDescription;
@end

// ---- windows ----------------------------------------------------------------------------------

typedef NS_OPTIONS(NSUInteger, NSWindowStyleMask){
    // Borderless is the absence of bits, so & cannot test for it. Titled, closable, miniaturizable
    // and resizable add up to 1 + 2 + 4 + 8 = 15. Change single bits of the current mask: altering
    // the FullScreen bit outside a full-screen transition raises an exception.
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1 << 0,
    NSWindowStyleMaskClosable = 1 << 1,
    NSWindowStyleMaskMiniaturizable = 1 << 2,
    NSWindowStyleMaskResizable = 1 << 3,
    NSWindowStyleMaskFullScreen = 1 << 14,
    NSWindowStyleMaskFullSizeContentView = 1 << 15,
};

typedef NS_ENUM(NSUInteger, NSBackingStoreType){
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};

typedef NSInteger NSWindowLevel;
static const NSWindowLevel NSNormalWindowLevel = 0;
static const NSWindowLevel NSFloatingWindowLevel = 3;

typedef NS_OPTIONS(NSUInteger, NSWindowCollectionBehavior){
    // CanJoinAllSpaces and MoveToActiveSpace exclude each other, so clear one before setting the
    // other.
    NSWindowCollectionBehaviorDefault = 0,
    NSWindowCollectionBehaviorCanJoinAllSpaces = 1 << 0,
    NSWindowCollectionBehaviorMoveToActiveSpace = 1 << 1,
};

typedef NS_ENUM(NSUInteger, NSWindowSharingType){
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
};

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility){
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
};

typedef NS_ENUM(NSUInteger, NSWindowButton){
    NSWindowCloseButton = 0,
    NSWindowMiniaturizeButton = 1,
    NSWindowZoomButton = 2,
};

typedef NS_ENUM(NSInteger, NSWindowOrderingMode){
    NSWindowBelow = -1,
    NSWindowOut = 0,
    NSWindowAbove = 1,
};

typedef NS_ENUM(NSInteger, NSTitlebarSeparatorStyle){
    NSTitlebarSeparatorStyleAutomatic = 0,
    NSTitlebarSeparatorStyleNone = 1,
    NSTitlebarSeparatorStyleLine = 2,
    NSTitlebarSeparatorStyleShadow = 3,
} API_AVAILABLE(macos(11.0));

typedef NSString* NSWindowTabbingIdentifier;

@protocol NSWindowDelegate <NSObject>
@optional
- (BOOL)windowShouldClose:(NSWindow*)sender;
- (void)windowWillClose:(NSNotification*)notification;
- (void)windowDidResize:(NSNotification*)notification;
- (void)windowDidMove:(NSNotification*)notification;
- (void)windowDidBecomeKey:(NSNotification*)notification;
- (void)windowDidResignKey:(NSNotification*)notification;
- (void)windowDidChangeBackingProperties:(NSNotification*)notification;
@end

@interface NSWindow : NSResponder
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag NS_DESIGNATED_INITIALIZER;
@property (copy) NSString* title;
@property NSWindowStyleMask styleMask;
// YES by default for a window created in code. Under ARC set it to NO, or close releases a
// reference that ARC also releases.
@property (getter=isReleasedWhenClosed) BOOL releasedWhenClosed;
@property (copy) NSWindowTabbingIdentifier tabbingIdentifier API_AVAILABLE(macos(10.12));
@property BOOL titlebarAppearsTransparent;
@property NSWindowTitleVisibility titleVisibility;
@property NSTitlebarSeparatorStyle titlebarSeparatorStyle API_AVAILABLE(macos(11.0));
@property BOOL hasShadow;
@property NSWindowLevel level;
@property NSWindowCollectionBehavior collectionBehavior;
@property NSWindowSharingType sharingType;
// Nil means inherit from the application; effectiveAppearance holds the resolved result.
@property (nullable, strong) NSAppearance* appearance;
@property (readonly, strong) NSAppearance* effectiveAppearance API_AVAILABLE(macos(10.14));
// Assigning nil restores the default colour, so reading it back does not give nil.
@property (null_resettable, copy) NSColor* backgroundColor;
// Measures the content without the title bar: with a title bar of 28 points, a minimum content
// height of 300 means a frame of 328.
@property NSSize contentMinSize;
@property NSSize contentMaxSize;
@property (readonly) NSRect frame;
@property (nullable, readonly, strong) NSScreen* screen;
// Pixels per point, so 800 points at 2.0 are 1600 pixels. It can change when the window moves to
// another display, which windowDidChangeBackingProperties: reports.
@property (readonly) CGFloat backingScaleFactor;
@property (nullable, strong) __kindof NSView* contentView;
// Weak, so the owner must hold the delegate. performClose: asks windowShouldClose: first, whereas
// close skips that question; windowWillClose: follows in either case once the window closes.
@property (nullable, weak) id<NSWindowDelegate> delegate;
// zoom: toggles, so read this first when a particular state is wanted.
@property (readonly, getter=isZoomed) BOOL zoomed;
@property (readonly, getter=isMiniaturized) BOOL miniaturized;
@property (readonly, getter=isKeyWindow) BOOL keyWindow;
@property (readonly, getter=isVisible) BOOL visible;
- (nullable NSButton*)standardWindowButton:(NSWindowButton)b;
- (void)setFrameTopLeftPoint:(NSPoint)point;
- (void)setFrameOrigin:(NSPoint)point;
- (NSRect)contentRectForFrameRect:(NSRect)frameRect;
- (void)center;
- (void)addChildWindow:(NSWindow*)childWin ordered:(NSWindowOrderingMode)place;
- (void)makeKeyAndOrderFront:(nullable id)sender;
- (void)orderFront:(nullable id)sender;
- (BOOL)makeFirstResponder:(nullable NSResponder*)responder;
- (void)zoom:(nullable id)sender;
- (void)miniaturize:(nullable id)sender;
- (void)deminiaturize:(nullable id)sender;
- (void)toggleFullScreen:(nullable id)sender;
- (void)performClose:(nullable id)sender;
- (void)close;
@end

@interface NSPanel : NSWindow
@end

typedef NSInteger NSModalResponse;
static const NSModalResponse NSModalResponseOK = 1;
static const NSModalResponse NSModalResponseCancel = 0;

// The sheet call returns at once and the handler runs later with the response. Read URLs there,
// after checking for NSModalResponseOK.
@interface NSSavePanel : NSPanel
@property (readonly, copy) NSArray<NSURL*>* URLs;
- (void)beginSheetModalForWindow:(NSWindow*)window completionHandler:(void (^)(NSModalResponse result))handler;
@end

@interface NSOpenPanel : NSSavePanel
+ (NSOpenPanel*)openPanel;
// Starts as YES and canChooseDirectories as NO, so a folder picker has to change both.
@property BOOL canChooseFiles;
@property BOOL canChooseDirectories;
@property BOOL allowsMultipleSelection;
@end

// ---- the application ----------------------------------------------------------------------------

typedef NS_ENUM(NSInteger, NSApplicationActivationPolicy){
    NSApplicationActivationPolicyRegular = 0,
    NSApplicationActivationPolicyAccessory = 1,
    NSApplicationActivationPolicyProhibited = 2,
};

typedef NS_ENUM(NSUInteger, NSApplicationTerminateReply){
    // With NSTerminateNow, terminate: ends the process and does not return to the caller of run,
    // so final cleanup belongs in applicationWillTerminate:. By contrast, stop: lets run return,
    // but after an event has been handled, hence the need to post one.
    NSTerminateCancel = 0,
    NSTerminateNow = 1,
    NSTerminateLater = 2,
};

typedef NSString* NSAboutPanelOptionKey;
// Expects an NSAttributedString, not a plain NSString. Options left out fall back to what the
// application bundle provides.
APPKIT_EXTERN NSAboutPanelOptionKey const NSAboutPanelOptionCredits API_AVAILABLE(macos(10.13));
APPKIT_EXTERN NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName API_AVAILABLE(macos(10.13));
APPKIT_EXTERN NSAboutPanelOptionKey const NSAboutPanelOptionApplicationIcon API_AVAILABLE(macos(10.13));
APPKIT_EXTERN NSAboutPanelOptionKey const NSAboutPanelOptionVersion API_AVAILABLE(macos(10.13));
APPKIT_EXTERN NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion API_AVAILABLE(macos(10.13));

// Breaks a cycle: the delegate protocol names the class, and the class's delegate property names
// the protocol.
@class NSApplication;

@protocol NSApplicationDelegate <NSObject>
@optional
- (void)applicationDidFinishLaunching:(NSNotification*)notification;
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender;
- (void)applicationWillTerminate:(NSNotification*)notification;
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender;
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag;
@end

@interface NSApplication : NSResponder
@property (class, readonly, strong) __kindof NSApplication* sharedApplication;
@property (nullable, weak) id<NSApplicationDelegate> delegate;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)activateIgnoringOtherApps:(BOOL)flag LM_DEPRECATED_SINCE(14.0);
- (void)run;
- (void)stop:(nullable id)sender;
- (void)terminate:(nullable id)sender;
- (void)postEvent:(NSEvent*)event atStart:(BOOL)flag;
- (BOOL)sendAction:(SEL)action to:(nullable id)target from:(nullable id)sender;
@property (nullable, strong) NSMenu* mainMenu;
// AppKit adds and removes entries for open windows in this menu, so item positions in it are not
// stable.
@property (nullable, strong) NSMenu* windowsMenu;
@property (nullable, strong) NSMenu* helpMenu API_AVAILABLE(macos(10.6));
@property (nullable, strong) NSMenu* servicesMenu;
@property (readonly, strong) NSAppearance* effectiveAppearance API_AVAILABLE(macos(10.14));
- (void)orderFrontStandardAboutPanelWithOptions:(NSDictionary<NSAboutPanelOptionKey, id>*)optionsDictionary;
- (void)hide:(nullable id)sender;
- (void)hideOtherApplications:(nullable id)sender;
- (void)unhideAllApplications:(nullable id)sender;
- (void)arrangeInFront:(nullable id)sender;
@end

// The shared application object (nil until sharedApplication made it).
APPKIT_EXTERN __kindof NSApplication* _Null_unspecified NSApp;

@interface NSRunningApplication : NSObject
@property (class, readonly) NSRunningApplication* currentApplication;
@property (nullable, readonly, copy) NSString* localizedName;
@end

NS_ASSUME_NONNULL_END
