// Menu icons: the native names as AppKit image names, and RGBA images sized
// for a menu.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/macos_rules/menu_icons.h"

namespace {

using namespace lomira;
using namespace lomira::platform::menu_icons;

// The 56 native icon names a page may give.
const char* const kNativeNames[] = {
    "Add", "Advanced", "Bluetooth", "Bookmarks", "Caution", "ColorPanel", "ColumnView", "Computer",
    "EnterFullScreen", "Everyone", "ExitFullScreen", "FlowView", "Folder", "FolderBurnable", "FolderSmart",
    "FollowLinkFreestanding", "FontPanel", "GoLeft", "GoRight", "Home", "IChatTheater", "IconView", "Info",
    "InvalidDataFreestanding", "LeftFacingTriangle", "ListView", "LockLocked", "LockUnlocked", "MenuMixedState",
    "MenuOnState", "MobileMe", "MultipleDocuments", "Network", "Path", "PreferencesGeneral", "QuickLook",
    "RefreshFreestanding", "Refresh", "Remove", "RevealFreestanding", "RightFacingTriangle", "Share", "Slideshow",
    "SmartBadge", "StatusAvailable", "StatusNone", "StatusPartiallyAvailable", "StatusUnavailable",
    "StopProgressFreestanding", "StopProgress", "TrashEmpty", "TrashFull", "User", "UserAccounts", "UserGroup",
    "UserGuest"};

// Each name must be known, follow the naming pattern and lead to an image no other name uses.
TEST(MenuIcons, EveryNativeNameHasItsOwnAppKitImage) {
  std::set<std::string> seen;
  for (const char* name : kNativeNames) {
    auto image = appkit_image_name(name);
    ASSERT_TRUE(image) << name;
    // "NS" + the name, with "Template" for the images AppKit draws as templates.
    std::string plain = std::string("NS") + name;
    // Both endings are accepted here, so the loop alone would not notice a missing or needless
    // "Template"; the exact comparisons below settle that for four names.
    EXPECT_TRUE(*image == plain || *image == plain + "Template") << name << " -> " << *image;
    // insert reports false in second when the image was already there, which catches two names
    // leading to the same image.
    EXPECT_TRUE(seen.insert(std::string(*image)).second) << *image;
  }
  // The count guards the list above as well: a name left out of it would pass the loop but fail
  // here.
  EXPECT_EQ(seen.size(), 56u);
  EXPECT_EQ(*appkit_image_name("Add"), "NSAddTemplate");
  EXPECT_EQ(*appkit_image_name("User"), "NSUser");
  EXPECT_EQ(*appkit_image_name("StopProgressFreestanding"), "NSStopProgressFreestandingTemplate");
  EXPECT_EQ(*appkit_image_name("TrashFull"), "NSTrashFull");
}

// The lookup is exact. Another case, a trailing space, an AppKit name or a file path finds
// nothing, which lets a caller treat such texts as something else.
TEST(MenuIcons, OtherTextsAreNoNativeName) {
  for (const char* text : {"user", "ADD", "", "NSUser", "Add ", "AddTemplate", "/tmp/icon.png"})
    EXPECT_FALSE(appkit_image_name(text)) << text;
}

// An image is complete when both sides are above zero and the bytes match width times height times
// four. In the overflow case both sides are 2^31, so the product is 2^64, which wraps to 0 even in
// 64-bit arithmetic.
TEST(MenuIcons, CompleteImagesAndMenuSizes) {
  // 16 by 8 pixels need 512 bytes; taking one away below makes the image incomplete.
  config::Image image{std::vector<std::uint8_t>(16 * 8 * 4), 16, 8};
  EXPECT_TRUE(image_is_complete(image));
  image.rgba.pop_back();
  EXPECT_FALSE(image_is_complete(image));
  // No bytes for no pixels would match by count alone, so a zero size is refused for its own sake.
  EXPECT_FALSE(image_is_complete({{}, 0, 0}));
  EXPECT_FALSE(image_is_complete({std::vector<std::uint8_t>(4), 0, 1}));
  // A size whose byte count overflows 32 bits is not complete with few bytes.
  EXPECT_FALSE(image_is_complete({std::vector<std::uint8_t>(64), 0x80000000u, 0x80000000u}));

  auto size = fit_within(16, 8, 16);
  EXPECT_EQ(size.width, 16);
  EXPECT_EQ(size.height, 8);
  // The longer side sets the scale: 64 becomes 16, a quarter, so 32 becomes 8.
  size = fit_within(64, 32, 16);
  EXPECT_EQ(size.width, 16);
  EXPECT_EQ(size.height, 8);
  // Scaling the height gives 0.016, which would vanish without the lower bound of one.
  size = fit_within(1000, 1, 16);  // a sliver keeps one point
  EXPECT_EQ(size.width, 16);
  EXPECT_EQ(size.height, 1);
  // The lower bound is not applied to a side that was zero from the start.
  size = fit_within(0, 5, 16);
  EXPECT_EQ(size.width, 0);
}

}  // namespace
