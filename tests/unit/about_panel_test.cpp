// The options the standard About panel gets from an About record.
#include <gtest/gtest.h>

#include "platform/macos_rules/about_panel.h"

namespace {

using namespace lomira;
using namespace lomira::platform;
using about_panel::Option;

std::vector<Option> kinds(const std::vector<about_panel::Entry>& entries) {
  std::vector<Option> out;
  for (const auto& e : entries) out.push_back(e.option);
  return out;
}

TEST(AboutPanel, EveryShownFieldInTheFixedOrder) {
  AboutInfo info;
  info.credits = "Thanks";
  info.icon = config::Image{std::vector<std::uint8_t>(4 * 4 * 4, 0xff), 4, 4};
  info.copyright = "(c) lomira";
  info.short_version = "0.1";
  info.version = "0.1.0";
  info.name = "lomira-ai";
  // Not shown on this platform.
  info.authors = {"someone"};
  info.comments = "c";
  info.license = "l";
  info.website = "https://lomira.ai/";
  info.website_label = "site";

  auto entries = about_panel::options(info);
  EXPECT_EQ(kinds(entries), (std::vector<Option>{Option::ApplicationName, Option::ApplicationVersion,
                                                 Option::Version, Option::Copyright, Option::ApplicationIcon,
                                                 Option::Credits}));
  EXPECT_EQ(entries[0].text, "lomira-ai");
  EXPECT_EQ(entries[1].text, "0.1.0");
  EXPECT_EQ(entries[2].text, "0.1");
  EXPECT_EQ(entries[3].text, "(c) lomira");
  ASSERT_TRUE(entries[4].icon);
  EXPECT_EQ(entries[4].icon->width, 4u);
  EXPECT_EQ(entries[5].text, "Thanks");
}

TEST(AboutPanel, OnlyWhatTheRecordSets) {
  // The application menu's own record: name and version.
  AboutInfo info;
  info.name = "lomira-ai";
  info.version = "0.1.0";
  EXPECT_EQ(kinds(about_panel::options(info)), (std::vector<Option>{Option::ApplicationName, Option::ApplicationVersion}));
  // An empty text is still set.
  info = {};
  info.copyright = "";
  EXPECT_EQ(kinds(about_panel::options(info)), (std::vector<Option>{Option::Copyright}));
  // No record: the panel's defaults.
  EXPECT_TRUE(about_panel::options({}).empty());
  // An icon with too few bytes is left out.
  info = {};
  info.icon = config::Image{std::vector<std::uint8_t>(10), 4, 4};
  EXPECT_TRUE(about_panel::options(info).empty());
}

}  // namespace
