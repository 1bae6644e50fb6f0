/*
 * Checks the application menu that build_app_menu makes from a platform's data table and the
 * application context. The tests build the bar for macOS and for Linux, then read each submenu
 * through shown(), which looks up every item's label and shortcut in the same table. Further tests
 * examine the table's actions and label rules directly. The last one covers the menu nodes
 * themselves, which are shared by pointer and can sit in several menus.
 */
#include <gtest/gtest.h>

#include "config/compiled_config.h"
#include "platform/platform_data.h"
#include "shell/app_menu.h"

namespace lomira {
namespace {

using menu::PredefinedKind;

// The shortcut is empty for items that have none, such as Zoom on macOS.
struct Shown {
  std::string label;
  std::optional<menu::Accelerator> shortcut;
};

// What one submenu shows: labels with the application's name filled in and the
// mnemonic markers removed, and the shortcuts of the platform's table.
std::vector<Shown> shown(const platform::PlatformData& data, const menu::Node& submenu) {
  std::vector<Shown> out;
  for (const auto& item : submenu.children()) {
    // Each child must be a predefined item, since the kind is dereferenced unchecked. Label and
    // shortcut come from the table, so a text set on the node itself would not show here.
    auto d = data.predefined(*item->predefined);
    std::string label = d.label;
    // Only the first "{name}" is replaced, and 6 is its length: "Hide {name}" becomes "Hide
    // lomira-ai". Labels without it pass unchanged.
    if (auto pos = label.find("{name}"); pos != std::string::npos) label.replace(pos, 6, "lomira-ai");
    out.push_back({menu::strip_mnemonics(label), d.shortcut});
  }
  return out;
}

// The modifiers form a bit mask, so combinations are joined with "|", as in kShift | kCmd.
menu::Accelerator key(unsigned mods, const char* code) { return {mods, code}; }
constexpr unsigned kCmd = static_cast<unsigned>(menu::Modifier::Super);
constexpr unsigned kCtrl = static_cast<unsigned>(menu::Modifier::Control);
constexpr unsigned kShift = static_cast<unsigned>(menu::Modifier::Shift);
constexpr unsigned kAlt = static_cast<unsigned>(menu::Modifier::Alt);

// Submenus are reached by position, so the order of titles is checked first, and the later indices
// depend on it.
TEST(AppMenu, MacosTableHasTheSixSubmenusWithTheirItemsAndShortcuts) {
  auto ctx = config::build_app_context("https://lomira.ai/");
  const auto& data = platform::macos_platform_data();
  auto bar = shell::build_app_menu(data, ctx);
  ASSERT_EQ(bar->children().size(), 6u);
  std::vector<std::string> titles;
  for (auto& s : bar->children()) titles.push_back(s->text());
  EXPECT_EQ(titles, (std::vector<std::string>{"lomira-ai", "File", "Edit", "View", "Window", "Help"}));
  // These two submenus have fixed ids, where a menu made without one gets a number. Help is
  // present although it has no items.
  EXPECT_EQ(bar->children()[4]->id(), "__shell_window_menu__");
  EXPECT_EQ(bar->children()[5]->id(), "__shell_help_menu__");
  EXPECT_TRUE(bar->children()[5]->children().empty());

  auto app = shown(data, *bar->children()[0]);
  ASSERT_EQ(app.size(), 8u);
  EXPECT_EQ(app[0].label, "About lomira-ai");
  EXPECT_EQ(app[2].label, "Services");
  EXPECT_EQ(app[4].label, "Hide lomira-ai");
  EXPECT_EQ(app[4].shortcut, key(kCmd, "KeyH"));
  EXPECT_EQ(app[5].label, "Hide Others");
  EXPECT_EQ(app[5].shortcut, key(kAlt | kCmd, "KeyH"));
  EXPECT_EQ(app[7].label, "Quit lomira-ai");
  EXPECT_EQ(app[7].shortcut, key(kCmd, "KeyQ"));

  auto file = shown(data, *bar->children()[1]);
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].label, "Close Window");
  EXPECT_EQ(file[0].shortcut, key(kCmd, "KeyW"));

  auto edit = shown(data, *bar->children()[2]);
  std::vector<std::string> edit_labels;
  for (auto& e : edit) edit_labels.push_back(e.label);
  // The empty label is the separator between Redo and Cut.
  EXPECT_EQ(edit_labels, (std::vector<std::string>{"Undo", "Redo", "", "Cut", "Copy", "Paste", "Select All"}));
  EXPECT_EQ(edit[1].shortcut, key(kShift | kCmd, "KeyZ"));
  EXPECT_EQ(edit[6].shortcut, key(kCmd, "KeyA"));

  auto view = shown(data, *bar->children()[3]);
  EXPECT_EQ(view[0].label, "Toggle Full Screen");
  EXPECT_EQ(view[0].shortcut, key(kCtrl | kCmd, "KeyF"));

  auto window = shown(data, *bar->children()[4]);
  ASSERT_EQ(window.size(), 4u);
  EXPECT_EQ(window[0].label, "Minimize");
  EXPECT_EQ(window[1].label, "Zoom");
  EXPECT_FALSE(window[1].shortcut);
  EXPECT_EQ(window[3].label, "Close Window");

  auto about = bar->children()[0]->children()[0]->about;
  ASSERT_TRUE(about);
  EXPECT_EQ(about->name, "lomira-ai");
  EXPECT_EQ(about->version, "0.1.0");
  EXPECT_FALSE(about->authors);
  EXPECT_FALSE(about->copyright);
}

TEST(AppMenu, MacosStandardActions) {
  // The AppKit action of each standard item, and who receives it.
  const auto& data = platform::macos_platform_data();
  struct Case {
    PredefinedKind kind;
    const char* action;
    // True for actions the application object carries out, such as hide: and terminate:; false for
    // those such as copy: and performClose: that are meant for the focused view or window.
    bool to_application;
  } cases[] = {
      {PredefinedKind::Copy, "copy:", false},
      {PredefinedKind::Cut, "cut:", false},
      {PredefinedKind::Paste, "paste:", false},
      {PredefinedKind::SelectAll, "selectAll:", false},
      {PredefinedKind::Undo, "undo:", false},
      {PredefinedKind::Redo, "redo:", false},
      {PredefinedKind::Minimize, "performMiniaturize:", false},
      {PredefinedKind::Maximize, "performZoom:", false},
      {PredefinedKind::Fullscreen, "toggleFullScreen:", false},
      {PredefinedKind::Hide, "hide:", true},
      {PredefinedKind::HideOthers, "hideOtherApplications:", true},
      {PredefinedKind::ShowAll, "unhideAllApplications:", true},
      {PredefinedKind::CloseWindow, "performClose:", false},
      {PredefinedKind::Quit, "terminate:", true},
      {PredefinedKind::BringAllToFront, "arrangeInFront:", true},
      // Their own handling: a line, the About panel, the services submenu.
      {PredefinedKind::Separator, "", false},
      {PredefinedKind::About, "", false},
      {PredefinedKind::Services, "", false},
  };
  for (const auto& c : cases) {
    auto item = data.predefined(c.kind);
    EXPECT_EQ(item.action, c.action) << item.label;
    EXPECT_EQ(item.to_application, c.to_application) << item.label;
  }
}

// A node's own text comes before the table's label. With an empty name, "Quit " is left and the
// trim removes its trailing space.
TEST(AppMenu, ItemLabelsPutInTheNameTrimAndDropMnemonics) {
  const auto& data = platform::macos_platform_data();
  auto quit = menu::make_node(menu::MenuKind::Predefined);
  quit->predefined = PredefinedKind::Quit;
  EXPECT_EQ(data.item_label(*quit, "lomira-ai"), "Quit lomira-ai");
  EXPECT_EQ(data.item_label(*quit, ""), "Quit");  // trimmed
  auto close = menu::make_node(menu::MenuKind::Predefined);
  close->predefined = PredefinedKind::CloseWindow;
  EXPECT_EQ(data.item_label(*close, "x"), "Close Window");
  close->set_text("Shut");
  EXPECT_EQ(data.item_label(*close, "x"), "Shut");  // its own text wins
  auto separator = menu::make_node(menu::MenuKind::Predefined);
  separator->predefined = PredefinedKind::Separator;
  EXPECT_EQ(data.item_label(*separator, "x"), "");
  auto plain = menu::make_node(menu::MenuKind::MenuItem);
  plain->set_text("Plain");
  EXPECT_EQ(data.item_label(*plain, "x"), "Plain");
  // Trimming applies to the finished label, not to the name: the space at the end goes, but the
  // two in the middle stay.
  EXPECT_EQ(data.predefined_label(PredefinedKind::Hide, " spaced "), "Hide  spaced");
}

// The builder is the same as for macOS and only the table differs. The first submenu shrinks from
// eight entries to five: Services and Hide Others go, and so does one of the separators that would
// otherwise stand side by side.
TEST(AppMenu, LinuxUsesCtrlAndLeavesOutWhatTheDesktopCannotDo) {
  auto ctx = config::build_app_context("https://lomira.ai/");
  const auto& data = platform::linux_platform_data();
  EXPECT_EQ(data.os_name, "linux");
  EXPECT_EQ(data.command_modifier, menu::Modifier::Control);
  EXPECT_EQ(platform::macos_platform_data().command_modifier, menu::Modifier::Super);
  auto bar = shell::build_app_menu(data, ctx);
  ASSERT_EQ(bar->children().size(), 6u);
  auto app = shown(data, *bar->children()[0]);
  std::vector<std::string> labels;
  for (auto& a : app) labels.push_back(a.label);
  // No services, no hiding of other applications; no doubled separators.
  EXPECT_EQ(labels, (std::vector<std::string>{"About lomira-ai", "", "Hide lomira-ai", "", "Quit lomira-ai"}));
  EXPECT_EQ(app.back().shortcut, key(kCtrl, "KeyQ"));
  auto file = shown(data, *bar->children()[1]);
  EXPECT_EQ(file[0].shortcut, key(kCtrl, "KeyW"));
  auto edit = shown(data, *bar->children()[2]);
  EXPECT_EQ(edit[4].shortcut, key(kCtrl, "KeyC"));
  EXPECT_EQ(edit[1].shortcut, key(kShift | kCtrl, "KeyZ"));
  auto view = shown(data, *bar->children()[3]);
  // No modifier at all: full screen is the bare F11 key here, unlike the two-modifier shortcut on
  // macOS.
  EXPECT_EQ(view[0].shortcut, key(0, "F11"));
}

TEST(MenuModel, MnemonicsAndSharedNodes) {
  EXPECT_EQ(menu::strip_mnemonics("&Copy"), "Copy");
  EXPECT_EQ(menu::strip_mnemonics("C&lose Window"), "Close Window");
  EXPECT_EQ(menu::strip_mnemonics("Salt && Pepper"), "Salt & Pepper");
  // Read from the left, "&&" gives one literal "&", the third "&" is a marker and is dropped, "x"
  // stays, and the last "&" marks nothing and is dropped too.
  EXPECT_EQ(menu::strip_mnemonics("&&&x&"), "&x");
  auto a = menu::make_node(menu::MenuKind::Menu);
  auto b = menu::make_node(menu::MenuKind::Menu);
  auto item = menu::make_node(menu::MenuKind::MenuItem, "same");
  // Both menus hold the same node, not copies, so the new text set below shows in each of them.
  a->append(item);
  b->append(item);
  item->set_text("changed");
  EXPECT_EQ(a->children()[0]->text(), "changed");
  EXPECT_EQ(b->children()[0]->text(), "changed");
  // Generated ids are decimal numbers, as stoul would throw on other text, and two nodes do not
  // share one.
  EXPECT_NE(std::stoul(a->id()), std::stoul(b->id()));
  EXPECT_TRUE(a->remove(*item));
  // The second removal finds nothing in this menu and reports false. The other menu still holds
  // its one item, so index 1 is past its end and gives null.
  EXPECT_FALSE(a->remove(*item));
  EXPECT_EQ(b->remove_at(1), nullptr);
}

}  // namespace
}  // namespace lomira
