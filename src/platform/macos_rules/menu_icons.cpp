/*
 * Answers three separate questions about a menu icon: what AppKit calls a named image, whether
 * RGBA data covers its stated size, and how large to show it. No function calls another, so
 * fit_within judges the dimensions alone and says nothing about whether the pixels are there;
 * image_is_complete has to be asked for that.
 */
#include "platform/macos_rules/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lomira::platform::menu_icons {

// A table is needed because the suffix follows no rule: "Add" takes "Template" and "Advanced" does
// not. The returned view points at a string literal and stays valid for the life of the program.
std::optional<std::string_view> appkit_image_name(std::string_view n) {
  static const std::map<std::string_view, std::string_view> table = {
      {"Add", "NSAddTemplate"},
      {"Advanced", "NSAdvanced"},
      {"Bluetooth", "NSBluetoothTemplate"},
      {"Bookmarks", "NSBookmarksTemplate"},
      {"Caution", "NSCaution"},
      {"ColorPanel", "NSColorPanel"},
      {"ColumnView", "NSColumnViewTemplate"},
      {"Computer", "NSComputer"},
      {"EnterFullScreen", "NSEnterFullScreenTemplate"},
      {"Everyone", "NSEveryone"},
      {"ExitFullScreen", "NSExitFullScreenTemplate"},
      {"FlowView", "NSFlowViewTemplate"},
      {"Folder", "NSFolder"},
      {"FolderBurnable", "NSFolderBurnable"},
      {"FolderSmart", "NSFolderSmart"},
      {"FollowLinkFreestanding", "NSFollowLinkFreestandingTemplate"},
      {"FontPanel", "NSFontPanel"},
      {"GoLeft", "NSGoLeftTemplate"},
      {"GoRight", "NSGoRightTemplate"},
      {"Home", "NSHomeTemplate"},
      {"IChatTheater", "NSIChatTheaterTemplate"},
      {"IconView", "NSIconViewTemplate"},
      {"Info", "NSInfo"},
      {"InvalidDataFreestanding", "NSInvalidDataFreestandingTemplate"},
      {"LeftFacingTriangle", "NSLeftFacingTriangleTemplate"},
      {"ListView", "NSListViewTemplate"},
      {"LockLocked", "NSLockLockedTemplate"},
      {"LockUnlocked", "NSLockUnlockedTemplate"},
      {"MenuMixedState", "NSMenuMixedStateTemplate"},
      {"MenuOnState", "NSMenuOnStateTemplate"},
      {"MobileMe", "NSMobileMe"},
      {"MultipleDocuments", "NSMultipleDocuments"},
      {"Network", "NSNetwork"},
      {"Path", "NSPathTemplate"},
      {"PreferencesGeneral", "NSPreferencesGeneral"},
      {"QuickLook", "NSQuickLookTemplate"},
      {"RefreshFreestanding", "NSRefreshFreestandingTemplate"},
      {"Refresh", "NSRefreshTemplate"},
      {"Remove", "NSRemoveTemplate"},
      {"RevealFreestanding", "NSRevealFreestandingTemplate"},
      {"RightFacingTriangle", "NSRightFacingTriangleTemplate"},
      {"Share", "NSShareTemplate"},
      {"Slideshow", "NSSlideshowTemplate"},
      {"SmartBadge", "NSSmartBadgeTemplate"},
      {"StatusAvailable", "NSStatusAvailable"},
      {"StatusNone", "NSStatusNone"},
      {"StatusPartiallyAvailable", "NSStatusPartiallyAvailable"},
      {"StatusUnavailable", "NSStatusUnavailable"},
      {"StopProgressFreestanding", "NSStopProgressFreestandingTemplate"},
      {"StopProgress", "NSStopProgressTemplate"},
      {"TrashEmpty", "NSTrashEmpty"},
      {"TrashFull", "NSTrashFull"},
      {"User", "NSUser"},
      {"UserAccounts", "NSUserAccounts"},
      {"UserGroup", "NSUserGroup"},
      {"UserGuest", "NSUserGuest"},
  };
  auto it = table.find(n);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

bool image_is_complete(const config::Image& image) {
  const std::uint64_t w = image.width, h = image.height;
  // Dividing the byte count avoids width x height x 4, which could overflow even 64 bits; the zero
  // tests come first to guard the division. A 16 x 16 image needs 1024 bytes: 1024 / 4 / 16 = 16
  // passes, while 1023 gives 15 and fails. Surplus bytes are accepted.
  return w > 0 && h > 0 && image.rgba.size() / 4 / w >= h;
}

Size fit_within(std::uint32_t width, std::uint32_t height, double max_side) {
  if (width == 0 || height == 0) return {};
  double w = width, h = height;
  if (w <= max_side && h <= max_side) return {w, h};
  // The longer side decides: 64 x 32 within 18 gives a scale of 0.28125 and a result of 18 x 9.
  double scale = max_side / std::max(w, h);
  // Rounding down keeps the sides whole and within the limit. A thin image would lose its short
  // side that way (1000 x 10 within 18 gives 0.18, so 0), hence the minimum of 1.
  return {std::max(1.0, std::floor(w * scale)), std::max(1.0, std::floor(h * scale))};
}

}  // namespace lomira::platform::menu_icons
