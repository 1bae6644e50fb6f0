// What choosing a menu item does on every backend.
#include "platform/menu_activation.h"

#include <gtest/gtest.h>

namespace lomira::platform {
namespace {

using menu::MenuKind;
using menu::PredefinedKind;

// The node is activated twice, first without details and then with all of them set, to show that
// the panel opens either way and that no detail gets lost on the way to AboutInfo.
TEST(MenuActivation, AboutShowsThePanelWithTheItemsDetails) {
  auto about = menu::make_node(MenuKind::Predefined, "about");
  about->predefined = PredefinedKind::About;
  ItemActivation plain = item_activation(*about);
  EXPECT_EQ(plain.kind, ItemActivation::Kind::ShowAbout);
  EXPECT_FALSE(plain.about.name);
  // Missing authors become an empty list, whereas a missing name stays unset.
  EXPECT_TRUE(plain.about.authors.empty());

  menu::AboutDetails details;
  details.name = "lomira-ai";
  details.version = "0.1.0";
  details.short_version = "0.1";
  details.authors = std::vector<std::string>{"A", "B"};
  details.copyright = "c";
  details.credits = "cr";
  details.license = "l";
  details.website = "https://lomira.ai/";
  details.website_label = "w";
  details.comments = "co";
  // One pixel, so the four RGBA bytes match the size of 1 by 1.
  details.icon = config::Image{{255, 0, 0, 255}, 1, 1};
  about->about = details;
  // Details added after the first activation are seen, so they are read from the node each time it
  // is chosen.
  AboutInfo info = item_activation(*about).about;
  EXPECT_EQ(info.name, "lomira-ai");
  EXPECT_EQ(info.version, "0.1.0");
  EXPECT_EQ(info.short_version, "0.1");
  EXPECT_EQ(info.authors, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(info.copyright, "c");
  EXPECT_EQ(info.credits, "cr");
  EXPECT_EQ(info.license, "l");
  EXPECT_EQ(info.website, "https://lomira.ai/");
  EXPECT_EQ(info.website_label, "w");
  EXPECT_EQ(info.comments, "co");
  ASSERT_TRUE(info.icon);
  EXPECT_EQ(info.icon->width, 1u);
}

// The action is carried in predefined and the id stays empty, so there is nothing to report to the
// page.
TEST(MenuActivation, OtherPredefinedItemsRunTheirActionAndAreNotReported) {
  auto copy = menu::make_node(MenuKind::Predefined, "copy");
  copy->predefined = PredefinedKind::Copy;
  ItemActivation a = item_activation(*copy);
  EXPECT_EQ(a.kind, ItemActivation::Kind::Predefined);
  EXPECT_EQ(a.predefined, PredefinedKind::Copy);
  EXPECT_TRUE(a.id.empty());
}

TEST(MenuActivation, PageItemsAreReportedAndCheckItemsFlipFirst) {
  auto item = menu::make_node(MenuKind::MenuItem, "save");
  ItemActivation a = item_activation(*item);
  EXPECT_EQ(a.kind, ItemActivation::Kind::Report);
  EXPECT_EQ(a.id, "save");

  auto check = menu::make_node(MenuKind::Check, "wrap");
  // Asking for the activation of a check item also changes it: the new item starts unchecked, this
  // call checks it and the next one unchecks it. A caller must therefore ask exactly once for each
  // choice.
  EXPECT_EQ(item_activation(*check).id, "wrap");
  EXPECT_TRUE(check->checked());
  item_activation(*check);
  EXPECT_FALSE(check->checked());
}

}  // namespace
}  // namespace lomira::platform
