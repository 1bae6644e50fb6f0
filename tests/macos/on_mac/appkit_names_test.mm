// Runs on a Mac only (part of unit_tests there): the names the portable tables
// give AppKit exist in the running system. On Linux this file is only
// compiled by tests/macos/check.sh.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/macos_rules/menu_icons.h"
#include "platform/platform_data.h"

namespace {

using namespace lomira;

NSString* ns(std::string_view s) {
  return [[NSString alloc] initWithBytes:s.data() length:s.size() encoding:NSUTF8StringEncoding];
}

TEST(AppKitNames, EveryNativeIconNameIsASystemImage) {
  const char* names[] = {
      "Add", "Advanced", "Bluetooth", "Bookmarks", "Caution", "ColorPanel", "ColumnView", "Computer",
      "EnterFullScreen", "Everyone", "ExitFullScreen", "FlowView", "Folder", "FolderBurnable", "FolderSmart",
      "FollowLinkFreestanding", "FontPanel", "GoLeft", "GoRight", "Home", "IChatTheater", "IconView", "Info",
      "InvalidDataFreestanding", "LeftFacingTriangle", "ListView", "LockLocked", "LockUnlocked", "MenuMixedState",
      "MenuOnState", "MobileMe", "MultipleDocuments", "Network", "Path", "PreferencesGeneral", "QuickLook",
      "RefreshFreestanding", "Refresh", "Remove", "RevealFreestanding", "RightFacingTriangle", "Share",
      "Slideshow", "SmartBadge", "StatusAvailable", "StatusNone", "StatusPartiallyAvailable", "StatusUnavailable",
      "StopProgressFreestanding", "StopProgress", "TrashEmpty", "TrashFull", "User", "UserAccounts", "UserGroup",
      "UserGuest"};
  for (const char* name : names) {
    auto image = platform::menu_icons::appkit_image_name(name);
    ASSERT_TRUE(image) << name;
    EXPECT_NE([NSImage imageNamed:ns(*image)], nil) << name << " -> " << *image;
  }
}

TEST(AppKitNames, EveryStandardActionHasAReceiver) {
  // The application's own actions are NSApplication's; the others are found
  // along the key window's responder chain: the web view, the window.
  const auto& data = platform::macos_platform_data();
  for (const auto& item : data.predefined_items) {
    if (item.action.empty()) continue;
    SEL action = NSSelectorFromString(ns(item.action));
    if (item.to_application) {
      EXPECT_TRUE([NSApplication instancesRespondToSelector:action]) << item.action;
    } else {
      EXPECT_TRUE([WKWebView instancesRespondToSelector:action] || [NSWindow instancesRespondToSelector:action])
          << item.action;
    }
  }
}

}  // namespace
