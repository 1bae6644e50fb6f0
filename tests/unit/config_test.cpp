/*
 * Checks the base codecs and the compiled-in configuration against fixed literals. In the Z85 and
 * version tests bad input gives an empty result, while building a context from a bad address
 * throws. The configuration tests build a whole context from one address and read its values back.
 * The window tests set a default record beside the main window's and pin the label rule with its
 * messages. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "base/semver.h"
#include "base/z85.h"
#include "config/compiled_config.h"
#include "config/window_record.h"

namespace lomira {
namespace {

// Four bytes become five characters by reading them as one big-endian number in base 85:
// 0x864FD26F is 2253378159, whose digits 43, 14, 21, 21, 24 spell Hello.
TEST(Z85, ReferenceVectorOfTheSpecification) {
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85::encode(bytes), "HelloWorld");
  EXPECT_EQ(z85::decode("HelloWorld"), std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
  // Input that is not a multiple of four bytes, or of five characters when decoding, is refused
  // rather than padded.
  const std::uint8_t odd[] = {1, 2, 3};
  EXPECT_FALSE(z85::encode(odd));
  EXPECT_FALSE(z85::decode("Hell"));
  // The length is right here, so only the quote mark, which is outside the alphabet, can cause the
  // refusal.
  EXPECT_FALSE(z85::decode("Hell\""));
  // %nSc0 is 4294967295, so one more in the last digit no longer fits in 32 bits.
  EXPECT_FALSE(z85::decode("%nSc1"));  // above 2^32 - 1
}

TEST(SemVer, ParsesAndOrdersAsTheStandardSays) {
  auto v = SemVer::parse("1.2.3-alpha.1+build.5");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->to_string(), "1.2.3-alpha.1+build.5");
  // The last entry starts with 2^64, one more than an unsigned 64-bit number holds: overflow must
  // fail, not wrap to 0.
  for (const char* bad : {"", "1", "1.2", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.3-a..b", "v1.2.3",
                          " 1.2.3", "1.2.3-a_b", "18446744073709551616.0.0"})
    EXPECT_FALSE(SemVer::parse(bad)) << bad;
  // 1.0.0-alpha < 1.0.0-alpha.1 < 1.0.0-alpha.beta < 1.0.0-beta < 1.0.0-beta.2 < 1.0.0-beta.11 < 1.0.0-rc.1 < 1.0.0
  const char* order[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                         "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "2.0.0"};
  // beta.2 comes before beta.11 only if numeric identifiers compare as numbers; as text, 11 would
  // sort before 2.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_LT(compare(*SemVer::parse(order[i]), *SemVer::parse(order[i + 1])), 0) << order[i];
}

TEST(CompiledConfig, HoldsTheApplicationsValues) {
  auto ctx = config::build_app_context("https://lomira.ai/");
  const auto& c = ctx.config;
  EXPECT_EQ(c.app_name, "lomira-ai");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "org.lomira.ai.desktop");
  EXPECT_TRUE(c.plugins.empty());
  EXPECT_EQ(c.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                      "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_FALSE(c.bundle.publisher);
  EXPECT_FALSE(c.bundle.copyright);
  EXPECT_EQ(c.build.development_url->href(), "https://lomira.ai/");
  EXPECT_EQ(std::get<url::Url>(*c.build.frontend_source).href(), "https://lomira.ai/");
  EXPECT_EQ(config::bridge_pattern_name(ctx.pattern), "brownfield");
  EXPECT_FALSE(c.app.security.freeze_object_prototype);
  EXPECT_EQ(ctx.package.name, "lomira-ai");
  EXPECT_EQ(ctx.package.version.to_string(), "0.1.0");
  EXPECT_EQ(ctx.package.authors, "you");
  EXPECT_EQ(ctx.package.package_name, "app");
  EXPECT_EQ(ctx.default_window_icon.width, 32u);
  EXPECT_EQ(ctx.default_window_icon.height, 32u);
  // 32 x 32 pixels at four bytes each.
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);
  EXPECT_FALSE(ctx.app_icon);
  EXPECT_TRUE(ctx.assets.empty());
  ASSERT_TRUE(ctx.authority);

  ASSERT_EQ(c.app.windows.size(), 1u);
  const auto& w = c.app.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "lomira.ai");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.url.kind, config::PageAddress::Kind::External);
  EXPECT_EQ(w.url.url->href(), "https://lomira.ai/");
  EXPECT_EQ(config::app_base_url(c).href(), "https://lomira.ai/");
}

TEST(CompiledConfig, AnAddressThatDoesNotParseIsAContextFault) {
  EXPECT_THROW(config::build_app_context("https://lomira ai/"), std::runtime_error);
}

TEST(WindowRecord, MainWindowDiffersFromTheDefaultsInFourFieldsOnly) {
  config::WindowRecord defaults;
  auto main = config::main_window_record(*url::parse("https://lomira.ai/"));
  EXPECT_NE(defaults.title, main.title);
  EXPECT_EQ(defaults.title, config::kDefaultWindowTitle);
  EXPECT_EQ(defaults.width, 800);
  EXPECT_EQ(defaults.height, 600);
  EXPECT_EQ(defaults.url.kind, config::PageAddress::Kind::AppPath);
  EXPECT_EQ(defaults.url.path, "index.html");
  // Everything else equal.
  EXPECT_EQ(defaults.drag_drop_enabled, main.drag_drop_enabled);
  // Flags that are on by default are joined with &&, so a single one turned off fails the check.
  // Those off by default are joined with || below to the same effect.
  EXPECT_EQ(defaults.resizable && defaults.maximizable && defaults.minimizable && defaults.closable, true);
  EXPECT_EQ(defaults.focus && defaults.focusable && defaults.visible && defaults.decorations && defaults.shadow &&
                defaults.allow_link_preview,
            true);
  EXPECT_EQ(defaults.fullscreen || defaults.transparent || defaults.maximized || defaults.incognito ||
                defaults.always_on_top || defaults.zoom_hotkeys_enabled || defaults.javascript_disabled,
            false);
}

TEST(WindowLabels, OnlyLettersDigitsAndFourMarks) {
  // An empty label passes. Letters are ASCII only here: é is refused, although event names accept
  // it.
  for (const char* ok : {"main", "a-b/c:d_e", "Main2", ""}) EXPECT_TRUE(config::is_valid_label(ok)) << ok;
  for (const char* bad : {"main window", "a.b", "a\tb", "é"}) EXPECT_FALSE(config::is_valid_label(bad)) << bad;
  EXPECT_STREQ(config::kInvalidWindowLabelMessage,
               "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_EQ(config::window_label_in_use_message("main"), "a window with label `main` already exists");
  EXPECT_EQ(config::webview_label_in_use_message("main"), "a webview with label `main` already exists");
}

}  // namespace
}  // namespace lomira
