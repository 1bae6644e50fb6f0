// The menu module against the fake platform: creating, placing, removing and
// querying menu objects, resource ids and kinds, channels and activations,
// context menus and the application menu.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "commands/menu_channels.h"
#include "commands/menu_items.h"
#include "commands/modules.h"
#include "support/command_runner.h"

namespace lomira::menu {
// GoogleTest finds this through argument-dependent lookup, so it has to sit in the namespace of
// `Accelerator`. Without it a failed comparison would print the raw bytes of the object instead of
// its modifiers and key code.
inline void PrintTo(const Accelerator& a, std::ostream* os) { *os << "{mods " << a.modifiers << ", " << a.code << "}"; }
}  // namespace lomira::menu

namespace lomira::commands {
namespace {

using nlohmann::json;
using test_support::Answer;
using test_support::FakeShell;

// The answer of `remove` in three cases tested below: an item that was never in the menu, the menu
// itself, and an item that was already taken out.
constexpr const char* kNotAChild = "menu error: This menu item is not a child of this `Menu` or `Submenu`";

// Takes `body` by value, so the caller's object stays as it was and one base body can serve
// several calls that differ in a single key. An existing key is overwritten.
json with(json body, const char* key, json value) {
  body[key] = std::move(value);
  return body;
}

// Each test gets a new shell with one window and one web view, both labelled `main`. Commands go
// through `call` and its two checking forms `ok` and `error`. Their effects are then read directly
// from the nodes behind the resource ids, from the fake platform, or from the scripts the page was
// given.
class MenuModule : public ::testing::Test {
 protected:
  MenuModule() : window(shell.add_window("main")), view(shell.add_webview("main", "main")) {
    module = make_menu_module(shell.app);
  }
  // The fake web view goes before the shell: channels that end with the shell
  // must find no web view to send to.
  ~MenuModule() override { shell.clear_native_window("main"); }

  // Hands back an error answer when the command gave none, so a test reports the failure and goes
  // on instead of reading an empty optional. The inner quotes make the stand-by text a valid JSON
  // string, which `error` can still read as one.
  Answer call(const std::string& command, json body) {
    auto answer = shell.runner.call(module, command, std::move(body));
    EXPECT_TRUE(answer) << command << " gave no answer";
    return answer.value_or(Answer{bridge::CommandAnswer::Kind::Error, "\"no answer\""});
  }
  // Expects success and returns the decoded value. `body` is copied into the call because the
  // failure message still prints it. After a failure the result is JSON null, which also equals a
  // legitimate null answer, so the recorded failure is what tells them apart.
  json ok(const std::string& command, json body) {
    Answer a = call(command, body);
    EXPECT_TRUE(a.ok()) << command << " " << body.dump() << " failed: " << a.data;
    return a.ok() ? a.value() : json();
  }
  // Expects a refusal and returns its message as plain text. If the command succeeded, the empty
  // string returned here makes the caller's comparison with a message fail as well.
  std::string error(const std::string& command, json body) {
    Answer a = call(command, body);
    EXPECT_TRUE(a.error()) << command << " " << body.dump() << " answered " << a.data;
    return a.error() ? a.value().get<std::string>() : "";
  }

  // [rid, id] of a new object.
  json make(const std::string& kind, json options = json::object(), const std::string& handler = "__CHANNEL__:1") {
    // The handler is a string of the form `__CHANNEL__:ID`, where the number names a callback in
    // the page. Objects made without an explicit handler therefore share callback 1.
    json body{{"kind", kind}, {"handler", handler}};
    // A null `options` leaves the key out of the body altogether, which is how a test asks for an
    // object without options.
    if (!options.is_null()) body["options"] = options;
    return ok("new", body);
  }
  std::uint32_t rid(const json& pair) { return pair[0].get<std::uint32_t>(); }
  // Resolves an id in the resource table of web view `main`, or gives null if no menu resource is
  // found there. The node is the shared object itself, not a copy, so comparing two results tells
  // whether two ids mean the same menu object.
  menu::NodePtr node(std::uint32_t rid) {
    auto object = shell.app.webview("main")->resources.get<MenuResource>(rid);
    return object ? object->node() : nullptr;
  }
  // Looks at direct children only, in display order; the contents of nested submenus are not
  // included.
  std::vector<std::string> child_texts(const menu::NodePtr& container) {
    std::vector<std::string> out;
    for (const auto& c : container->children()) out.push_back(c->text());
    return out;
  }
  // Scripts run in the page so far, after the main-thread queue ran.
  std::vector<std::string> page_scripts() {
    shell.platform.run_pending();
    return view.evaluated();
  }

  // Must stay the first member: the constructor binds `window` and `view` to objects made by the
  // shell and builds `module` from its app. Being first, it is also destroyed last.
  FakeShell shell;
  test_support::FakeWindow& window;
  test_support::FakeWebView& view;
  bridge::CommandModule module;
};

TEST_F(MenuModule, NewItemWithoutOptionsHasAGeneratedIdAndNoText) {
  json a = make("MenuItem", nullptr);
  json b = make("MenuItem", nullptr);
  // An assertion rather than an expectation, because the lines below index into both elements.
  ASSERT_TRUE(a.is_array() && a.size() == 2);
  EXPECT_TRUE(a[0].is_number_unsigned());
  // Generated ids are decimal counter values, unique but not consecutive.
  std::uint64_t first = std::stoull(a[1].get<std::string>()), second = std::stoull(b[1].get<std::string>());
  EXPECT_GT(second, first);
  EXPECT_EQ(ok("text", {{"rid", rid(a)}, {"kind", "MenuItem"}}), "");
  EXPECT_EQ(ok("is_enabled", {{"rid", rid(a)}, {"kind", "MenuItem"}}), true);
}

TEST_F(MenuModule, NewReadsEveryKindWithItsOptions) {
  // In item text a single `&` marks the mnemonic and is dropped, while `&&` stands for one literal
  // `&`. So `&Bold && Strong` reads back as `Bold & Strong`. `CmdOrCtrl+B` is stored as the
  // Control modifier with the key code `KeyB`.
  json check = make("Check", {{"id", "c"}, {"text", "&Bold && Strong"}, {"checked", true}, {"enabled", false},
                              {"accelerator", "CmdOrCtrl+B"}});
  EXPECT_EQ(check[1], "c");
  EXPECT_EQ(ok("text", {{"rid", rid(check)}, {"kind", "Check"}}), "Bold & Strong");
  EXPECT_EQ(ok("is_checked", {{"rid", rid(check)}}), true);
  EXPECT_EQ(ok("is_enabled", {{"rid", rid(check)}, {"kind", "Check"}}), false);
  EXPECT_EQ(node(rid(check))->accelerator(), (menu::Accelerator{unsigned(menu::Modifier::Control), "KeyB"}));

  json icon = make("Icon", {{"text", "i"}});
  ASSERT_TRUE(node(rid(icon))->icon());
  EXPECT_EQ(std::get<std::string>(*node(rid(icon))->icon()), "User");  // the default icon

  // The JSON library turns a braced list of pairs with string keys into an object and other lists
  // into arrays. The innermost braces are thus the pair `text`: `x`, the next pair makes it an
  // object, and the outer pair makes an array with one entry.
  json submenu = make("Submenu", {{"text", "S"}, {"icon", "Folder"}, {"items", {{{"text", "x"}}}}});
  EXPECT_EQ(std::get<std::string>(*node(rid(submenu))->icon()), "Folder");
  EXPECT_EQ(child_texts(node(rid(submenu))), std::vector<std::string>{"x"});

  json copy = make("Predefined", {{"item", "Copy"}});
  EXPECT_EQ(ok("text", {{"rid", rid(copy)}, {"kind", "Predefined"}}), "Copy");
  json relabelled = make("Predefined", {{"item", "Copy"}, {"text", "Dup&licate"}});
  EXPECT_EQ(ok("text", {{"rid", rid(relabelled)}, {"kind", "Predefined"}}), "Duplicate");
  // `About` carries a payload, so it is written as an object with one key. A null payload gives
  // the kind without any about data; the bare string form is refused, as the argument error test
  // shows.
  json about = make("Predefined", {{"item", {{"About", nullptr}}}});
  EXPECT_EQ(node(rid(about))->predefined, menu::PredefinedKind::About);
  EXPECT_FALSE(node(rid(about))->about);
}

TEST_F(MenuModule, NewMenuBuildsItsEntriesInOrder) {
  // Inline entries name no kind; their keys decide it. `checked` makes a check item, `item` a
  // predefined one, `items` a submenu even when the list is empty, and `text` alone a plain item.
  json menu = make("Menu", {{"items",
                             {{{"text", "plain"}},
                              {{"text", "check"}, {"checked", true}},
                              {{"item", "Separator"}},
                              {{"text", "sub"}, {"items", json::array()}}}}});
  // Each entry of the answer is a triple of resource id, item id and kind, so index 2 below is the
  // kind and index 0 can be passed to further commands.
  json items = ok("items", {{"rid", rid(menu)}, {"kind", "Menu"}});
  ASSERT_EQ(items.size(), 4u);
  std::vector<std::string> kinds;
  for (const auto& t : items) kinds.push_back(t[2]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"MenuItem", "Check", "Predefined", "Submenu"}));
  EXPECT_EQ(ok("is_checked", {{"rid", items[1][0]}}), true);
  EXPECT_EQ(node(items[2][0])->predefined, menu::PredefinedKind::Separator);
  EXPECT_TRUE(node(items[3][0])->children().empty());
}

TEST_F(MenuModule, ArgumentErrorsCarryTheDecoderMessage) {
  // Messages are compared in full because the page receives them as they are. The decoder names
  // the argument and the command, whereas the malformed channel string a little further down is
  // reported without that prefix.
  EXPECT_EQ(error("new", {{"kind", "Bogus"}, {"handler", "__CHANNEL__:1"}}),
            "invalid args `kind` for command `new`: unknown variant `Bogus`, expected one of `Menu`, `MenuItem`, "
            "`Predefined`, `Submenu`, `Check`, `Icon`");
  EXPECT_EQ(error("new", {{"kind", "MenuItem"}}),
            "invalid args `handler` for command `new`: command new missing required key handler");
  EXPECT_EQ(error("new", {{"kind", "MenuItem"}, {"handler", 5}}),
            "invalid args `handler` for command `new`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(error("new", {{"kind", "MenuItem"}, {"handler", "__CHANNEL__:-3"}}),
            "invalid channel value `__CHANNEL__:-3`, expected a string in the `__CHANNEL__:ID` format");
  // The counterpart of the accepted `{"About": null}`: as a plain string the variant has no place
  // for its payload, so decoding fails.
  EXPECT_EQ(error("new", {{"kind", "Predefined"}, {"handler", "__CHANNEL__:1"}, {"options", {{"item", "About"}}}}),
            "invalid args `options` for command `new`: invalid type: unit variant, expected newtype variant");
  EXPECT_EQ(error("new", {{"kind", "Predefined"}, {"handler", "__CHANNEL__:1"}}),
            "invalid args `options` for command `new`: missing field `item`");
  // An entry with nothing but an `id` fits none of the accepted shapes. Decoding fails before the
  // resource id 1, which does not exist here, is looked up.
  EXPECT_EQ(error("append", {{"rid", 1}, {"kind", "Menu"}, {"items", {{{"id", "x"}}}}}),
            "invalid args `items` for command `append`: data did not match any variant of untagged enum ItemSpec");
  EXPECT_EQ(error("set_icon", {{"rid", 1}, {"kind", "Icon"}, {"icon", false}}),
            "invalid args `icon` for command `set_icon`: data did not match any variant of untagged enum ItemIcon");
  // Nothing was added by the failures.
  EXPECT_EQ(shell.app.webview("main")->resources.size(), 0u);
  // The id `x` came from the refused `append` entry; a refused entry must not leave a channel
  // registered under its id.
  EXPECT_FALSE(shell.app.menu_channels().contains("x"));
}

TEST_F(MenuModule, ResourceIdsAreTiedToTheirKind) {
  // The item is real, so the refusals below come from the mismatch of kinds. An id of another kind
  // gets the same message as an id that does not exist.
  json item = make("MenuItem", {{"text", "x"}});
  std::string invalid = "The resource id " + std::to_string(rid(item)) + " is invalid.";
  EXPECT_EQ(error("is_checked", {{"rid", rid(item)}}), invalid);
  EXPECT_EQ(error("text", {{"rid", rid(item)}, {"kind", "Check"}}), invalid);
  EXPECT_EQ(error("text", {{"rid", 12345}, {"kind", "MenuItem"}}), "The resource id 12345 is invalid.");
  // Container commands accept only menus and submenus; other commands their
  // own kinds.
  for (const char* command : {"items", "get", "remove_at", "popup"})
    EXPECT_EQ(error(command, {{"rid", rid(item)}, {"kind", "MenuItem"}, {"id", "x"}, {"position", 0}}),
              "unexpected menu item kind")
        << command;
  EXPECT_EQ(error("append", {{"rid", rid(item)}, {"kind", "Check"}, {"items", json::array()}}),
            "unexpected menu item kind");
  // The id belongs to a plain item, so looking it up as a `Menu` would fail too. That the kind
  // message is expected shows the kind is checked before the id.
  EXPECT_EQ(error("text", {{"rid", rid(item)}, {"kind", "Menu"}}), "unexpected menu item kind");
  EXPECT_EQ(error("set_accelerator", {{"rid", rid(item)}, {"kind", "Submenu"}, {"accelerator", "A"}}),
            "unexpected menu item kind");
  EXPECT_EQ(error("set_icon", {{"rid", rid(item)}, {"kind", "MenuItem"}, {"icon", nullptr}}),
            "unexpected menu item kind");
  EXPECT_EQ(error("is_enabled", {{"rid", rid(item)}, {"kind", "Predefined"}}), "unexpected menu item kind");
}

TEST_F(MenuModule, AppendPrependAndInsertOrders) {
  // Starting from `m`, `append` gives m, a1, a2. `prepend` puts each entry at the front in turn,
  // so its list ends up reversed: p2, p1, m, a1, a2. `insert` at 2 keeps the order of its list:
  // p2, p1, i1, i2, m, a1, a2.
  json menu = make("Menu", {{"items", {{{"text", "m"}}}}});
  json body{{"rid", rid(menu)}, {"kind", "Menu"}};
  body["items"] = {{{"text", "a1"}}, {{"text", "a2"}}};
  ok("append", body);
  body["items"] = {{{"text", "p1"}}, {{"text", "p2"}}};
  ok("prepend", body);
  body["items"] = {{{"text", "i1"}}, {{"text", "i2"}}};
  body["position"] = 2;
  ok("insert", body);
  EXPECT_EQ(child_texts(node(rid(menu))), (std::vector<std::string>{"p2", "p1", "i1", "i2", "m", "a1", "a2"}));

  // Past the end: refused before anything is placed.
  body["items"] = {{{"text", "late"}}};
  // Positions count from 0 and may equal the number of items. With seven items, 7 places the entry
  // last and 8 is refused.
  body["position"] = 8;
  EXPECT_EQ(error("insert", body), "menu error: position 8 is past the end of the menu (7 items)");
  body["position"] = 7;
  ok("insert", body);
  EXPECT_EQ(node(rid(menu))->children().back()->text(), "late");
}

TEST_F(MenuModule, EntriesPlacedBeforeAFailureStay) {
  json menu = make("Menu");
  json other_menu = make("Menu");
  json body{{"rid", rid(menu)}, {"kind", "Menu"}};
  // A pair of resource id and kind refers to an existing object, while an object literal makes a
  // new item. Entries are made and placed one after the other, so `first` is in the menu when the
  // second entry fails, and `never` is not reached.
  body["items"] = {{{"text", "first"}}, {rid(other_menu), "Menu"}, {{"text", "never"}}};
  EXPECT_EQ(error("append", body), "menu error: a `Menu` cannot be placed inside a `Menu` or `Submenu`");
  body["items"] = {{{"text", "second"}}, {99, "MenuItem"}};
  EXPECT_EQ(error("append", body), "The resource id 99 is invalid.");
  // Here the entry fails while it is being made, so nothing of it is placed; the final list holds
  // only the entries that came before a failure.
  body["items"] = {{{"text", "third"}, {"icon", "user"}}};
  EXPECT_EQ(error("append", body), "expected RGBA image data, found a file path");
  EXPECT_EQ(child_texts(node(rid(menu))), (std::vector<std::string>{"first", "second"}));
}

TEST_F(MenuModule, ASubmenuCannotContainItself) {
  json outer = make("Submenu", {{"text", "outer"}});
  json inner = make("Submenu", {{"text", "inner"}});
  // With `inner` inside `outer`, the next two calls try both ways to form a cycle: `outer`
  // directly into itself, and `outer` into its own descendant. Either would make a walk down the
  // tree endless.
  ok("append", {{"rid", rid(outer)}, {"kind", "Submenu"}, {"items", {{rid(inner), "Submenu"}}}});
  EXPECT_EQ(error("append", {{"rid", rid(outer)}, {"kind", "Submenu"}, {"items", {{rid(outer), "Submenu"}}}}),
            "menu error: a `Submenu` cannot be placed inside itself");
  EXPECT_EQ(error("append", {{"rid", rid(inner)}, {"kind", "Submenu"}, {"items", {{rid(outer), "Submenu"}}}}),
            "menu error: a `Submenu` cannot be placed inside itself");
  EXPECT_EQ(node(rid(inner))->children().size(), 0u);
}

// What no native menu can show is refused before it is rendered: submenus
// nested past the depth limit, and more items than the item limit, where a
// shared submenu counts for every place it is shown. Measuring follows each
// distinct object once, so 40 levels that each hold the one below twice
// (2^40 places) are measured at once.
TEST_F(MenuModule, MenusPastTheLimitsAreRefusedBeforeTheyAreShown) {
  const std::string too_many =
      "menu error: a menu cannot show more than 10000 items (a submenu counts for every place it is shown)";
  const std::string too_deep = "menu error: submenus cannot be nested more than 16 levels deep";
  // Returns the raw answer instead of expecting success or failure, because the loops below use
  // the same call on both sides of a limit.
  auto append = [&](const json& container, const char* kind, json items) {
    return call("append", {{"rid", rid(container)}, {"kind", kind}, {"items", std::move(items)}});
  };

  // A chain of submenus: 16 levels are shown, a 17th is refused.
  json root = make("Menu");
  json chain = make("Submenu", {{"text", "1"}});
  ASSERT_TRUE(append(root, "Menu", {{rid(chain), "Submenu"}}).ok());
  // Installing the menu while it is still small matters: later appends go to a submenu deep inside
  // it. Seen from that submenu each one adds a single level; only counted from the installed root
  // do they reach 17.
  ok("set_as_app_menu", {{"rid", rid(root)}});
  for (int level = 2; level <= 17; ++level) {
    json next = make("Submenu", {{"text", std::to_string(level)}});
    Answer a = append(chain, "Submenu", {{rid(next), "Submenu"}});
    if (level <= 16) {
      ASSERT_TRUE(a.ok()) << level << a.data;
    } else {
      ASSERT_TRUE(a.error());
      EXPECT_EQ(a.value(), too_deep);
      // A refused append must leave the container unchanged, so the submenu at level 16 is still
      // empty.
      EXPECT_TRUE(node(rid(chain))->children().empty());
    }
    // The chain moves down only after an accepted append, so the next submenu is hung below the
    // deepest one.
    if (level <= 16) chain = next;
  }

  // Shared submenus: the places they are shown count. Level k holds level
  // k - 1 twice: 3 * 2^k - 2 places, past 10,000 at level 12.
  json below = make("Submenu", {{"items", {{{"text", "leaf"}}}}});
  // A level holds two submenus plus twice what each contains. From 1 place at level 0 this gives
  // 4, 10, 22 and so on: 6142 at level 11, which is accepted, and 12286 at level 12. Twelve levels
  // stay within the depth limit, so the item count alone causes the refusal.
  for (int level = 1; level <= 12; ++level) {
    json next = make("Submenu");
    Answer a = append(next, "Submenu", {{rid(below), "Submenu"}, {rid(below), "Submenu"}});
    if (level <= 11) {
      ASSERT_TRUE(a.ok()) << level << a.data;
    } else {
      ASSERT_TRUE(a.error());
      EXPECT_EQ(a.value(), too_many);
    }
    below = next;
  }

  // Items: up to the limit in all, counted where the container is shown.
  json many = make("Submenu");
  // The submenu itself takes one place in the bar. Together with 9999 children that is exactly
  // 10000, the largest size accepted; one more item would make 10001.
  json bar = make("Menu", {{"items", {{rid(many), "Submenu"}}}});
  ok("set_as_app_menu", {{"rid", rid(bar)}});
  json items = json::array();
  for (int i = 0; i < 9999; ++i) items.push_back({{"text", "x"}});
  ASSERT_TRUE(append(many, "Submenu", items).ok());
  Answer over = append(many, "Submenu", {{{"text", "one more"}}});
  ASSERT_TRUE(over.error());
  EXPECT_EQ(over.value(), too_many);
  // The refused item was not added, so the count stands where it was before that call.
  EXPECT_EQ(node(rid(many))->children().size(), 9999u);
  // Not shown by the application menu, the same submenu may not grow past
  // the limit on its own either; more entries than that are refused unmade.
  items.push_back({{"text", "x"}});
  // The two additions bring the list from 9999 to 10001 entries, which is too many even for a
  // submenu that nothing shows.
  items.push_back({{"text", "x"}});
  // The same list is refused both when appended to an existing submenu and when passed as the
  // options of a new one.
  EXPECT_EQ(error("append", {{"rid", rid(make("Submenu"))}, {"kind", "Submenu"}, {"items", items}}), too_many);
  EXPECT_EQ(call("new", {{"kind", "Submenu"}, {"handler", "__CHANNEL__:1"}, {"options", {{"items", items}}}}).value(),
            too_many);
  ok("set_as_app_menu", {{"rid", rid(root)}});
}

// Measuring follows each distinct object once: 40 levels that each hold the
// one below twice (2^40 places) are measured at once, and found too large.
TEST(MenuSize, SharedSubmenusAreMeasuredOnceEach) {
  // Level 0: a submenu with a single item, the starting point of the doubling below.
  menu::NodePtr below = menu::make_node(menu::MenuKind::Submenu);
  below->append(menu::make_node(menu::MenuKind::MenuItem));
  for (int level = 1; level <= 40; ++level) {
    menu::NodePtr next = menu::make_node(menu::MenuKind::Submenu);
    // Both slots hold the same node, so 40 levels need only 41 submenu objects. Working on nodes
    // directly avoids the size check of the `append` command, which is what allows a structure
    // this large to be built.
    next->insert_all(0, {below, below});
    below = next;
  }
  menu::NodePtr root = menu::make_node(menu::MenuKind::Menu);
  root->append(below);
  const menu::MenuSize size = menu::measure_menu(*root);
  // Results stop at one past the limit. That is enough to tell that a menu is too large, and it
  // keeps the count of a menu with more than 2^40 places from growing any further. The depth,
  // really 41 submenus, is likewise reported as 17.
  EXPECT_EQ(size.items, menu::kMaxMenuItems + 1);
  EXPECT_EQ(size.depth, menu::kMaxMenuDepth + 1);
  // Eleven levels: 3 * 2^11 - 2 places below the root's one item, 12 deep.
  menu::NodePtr eleven = menu::make_node(menu::MenuKind::Menu);
  menu::NodePtr level = below;
  // Walks down from level 40 in 29 steps to level 11. The first child will do, since both children
  // are the same node.
  for (int i = 40; i > 11; --i) level = level->children().front();
  eleven->append(level);
  // One place for the level 11 submenu itself and 3 * 2048 - 2 = 6142 below it: 6143 in all. Its
  // 12 levels of submenus, 11 down to 0, give the depth.
  EXPECT_EQ(menu::measure_menu(*eleven).items, 1u + 3u * 2048u - 2u);
  EXPECT_EQ(menu::measure_menu(*eleven).depth, 12u);
  // No error text means the menu is within both limits.
  EXPECT_EQ(menu::menu_size_error(menu::measure_menu(*eleven)), std::nullopt);
  // With two more items pending in the deepest submenu, shown 2^11 times.
  menu::Node* deepest = eleven.get();
  // Descends while the first child is a container and so ends at level 0, whose only child is the
  // leaf. The raw pointer stays valid because `eleven` keeps the whole chain alive.
  while (!deepest->children().empty() && deepest->children().front()->is_container())
    deepest = deepest->children().front().get();
  // A pending item is counted as if it already stood in the given container, without being added.
  // Level 0 is shown 2048 times, so the one passed here raises the total from 6143 to 8191.
  EXPECT_EQ(menu::measure_menu(*eleven, deepest, {menu::make_node(menu::MenuKind::MenuItem)}).items,
            1u + 3u * 2048u - 2u + 2048u);
}

TEST_F(MenuModule, SharedItemsShowChangesEverywhere) {
  // The item is placed in two containers by its resource id, not copied. A change through that id
  // therefore shows in both, and the last check compares the node pointers themselves.
  json item = make("MenuItem", {{"text", "before"}});
  json first = make("Menu", {{"items", {{rid(item), "MenuItem"}}}});
  json second = make("Submenu", {{"text", "s"}, {"items", {{rid(item), "MenuItem"}}}});
  ok("set_text", {{"rid", rid(item)}, {"kind", "MenuItem"}, {"text", "&after && more"}});
  EXPECT_EQ(node(rid(first))->children()[0]->text(), "after & more");
  EXPECT_EQ(node(rid(second))->children()[0], node(rid(first))->children()[0]);
}

TEST_F(MenuModule, QueriesHandOutFreshResourceIds) {
  json menu = make("Menu", {{"items", {{{"text", "a"}, {"id", "a"}},
                                       {{"text", "s"}, {"items", {{{"text", "deep"}, {"id", "deep"}}}}}}}});
  json body{{"rid", rid(menu)}, {"kind", "Menu"}};
  // Every query registers new resource ids, even for items it listed before. Item ids and the
  // nodes behind them stay the same, so resource ids cannot be used to tell whether two answers
  // mean the same item.
  json once = ok("items", body), twice = ok("items", body);
  EXPECT_NE(once[0][0], twice[0][0]);
  EXPECT_EQ(once[0][1], twice[0][1]);
  EXPECT_EQ(node(once[0][0]), node(twice[0][0]));

  body["id"] = "a";
  json got = ok("get", body);
  EXPECT_EQ(got[1], "a");
  EXPECT_EQ(got[2], "MenuItem");
  body["id"] = "deep";  // only inside the submenu
  // `get` searches direct children only and answers null, not an error, when no item has that id.
  EXPECT_EQ(ok("get", body), nullptr);
}

TEST_F(MenuModule, RemoveAndRemoveAt) {
  json item = make("MenuItem", {{"text", "x"}});
  json menu = make("Menu", {{"items", {{rid(item), "MenuItem"}, {{"text", "y"}}}}});
  json stranger = make("MenuItem", {{"text", "z"}});
  json body{{"rid", rid(menu)}, {"kind", "Menu"}};

  // With two items, position 2 is just past the end. Unlike `insert`, which refuses a bad
  // position, `remove_at` answers null and changes nothing.
  body["position"] = 2;
  EXPECT_EQ(ok("remove_at", body), nullptr);
  EXPECT_EQ(node(rid(menu))->children().size(), 2u);

  body["item"] = {rid(stranger), "MenuItem"};
  EXPECT_EQ(error("remove", body), kNotAChild);
  // The menu's own id is valid, but a menu is not its own child, so it gets the same message as a
  // stranger.
  body["item"] = {rid(menu), "Menu"};
  EXPECT_EQ(error("remove", body), kNotAChild);
  body["item"] = {rid(item), "MenuItem"};
  EXPECT_EQ(ok("remove", body), nullptr);
  EXPECT_EQ(child_texts(node(rid(menu))), std::vector<std::string>{"y"});
  // `remove` is not repeatable: the id still resolves, but the item is no longer in the menu.
  EXPECT_EQ(error("remove", body), kNotAChild);
  EXPECT_TRUE(node(rid(item)));  // still held by the registry

  // After `x` is gone, `y` has moved up to position 0. It was made inline, and the answer hands
  // out a resource id through which it can still be reached once it has left the menu.
  body["position"] = 0;
  json removed = ok("remove_at", body);
  EXPECT_EQ(removed[2], "MenuItem");
  EXPECT_EQ(node(removed[0])->text(), "y");
  EXPECT_TRUE(node(rid(menu))->children().empty());
}

TEST_F(MenuModule, ChangingItems) {
  json item = make("Check", {{"text", "c"}, {"accelerator", "Ctrl+K"}});
  json body{{"rid", rid(item)}, {"kind", "Check"}};
  ok("set_enabled", with(body, "enabled", false));
  EXPECT_EQ(ok("is_enabled", body), false);
  ok("set_checked", {{"rid", rid(item)}, {"checked", true}});
  EXPECT_EQ(ok("is_checked", {{"rid", rid(item)}}), true);

  ok("set_accelerator", with(body, "accelerator", "Ctrl+Shift"));  // does not parse: no shortcut
  EXPECT_FALSE(node(rid(item))->accelerator());
  // Names of modifiers and keys are read without regard to case: `alt+f4` gives the Alt modifier
  // and the code `F4`.
  ok("set_accelerator", with(body, "accelerator", "alt+f4"));
  EXPECT_EQ(node(rid(item))->accelerator(), (menu::Accelerator{unsigned(menu::Modifier::Alt), "F4"}));
  ok("set_accelerator", with(body, "accelerator", nullptr));
  EXPECT_FALSE(node(rid(item))->accelerator());

  json icon = make("Icon", {{"text", "i"}});
  json icon_body{{"rid", rid(icon)}, {"kind", "Icon"}};
  // One pixel needs four bytes of RGBA, so width 1 and height 1 match the four values. The icon
  // then holds an image, where the default icon seen earlier was held as a name.
  ok("set_icon", with(icon_body, "icon", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}));
  auto image = std::get<config::Image>(*node(rid(icon))->icon());
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(error("set_icon", with(icon_body, "icon", "user")),
            "expected RGBA image data, found a file path");
  // A number stands for the resource id of an image, so an unknown one fails like any other
  // missing resource. A refused icon is an error; only null clears the icon.
  EXPECT_EQ(error("set_icon", with(icon_body, "icon", 4242)), "The resource id 4242 is invalid.");
  ok("set_icon", with(icon_body, "icon", nullptr));
  EXPECT_FALSE(node(rid(icon))->icon());
}

TEST_F(MenuModule, ActivationSendsTheItemIdOverItsChannel) {
  // Checked first because the test plays the platform's part and calls the handler itself.
  ASSERT_TRUE(shell.platform.activation_handler);
  make("Check", {{"id", "bold"}, {"text", "Bold"}}, "__CHANNEL__:11");
  // The inline entry brings its own handler, so activating it uses callback 12 and not 13, the one
  // given for the enclosing menu.
  make("Menu", {{"items", {{{"text", "entry"}, {"id", "entry"}, {"handler", "__CHANNEL__:12"}}}}}, "__CHANNEL__:13");
  shell.platform.activation_handler("bold");
  shell.platform.activation_handler("entry");
  // No channel is registered under this id; the activation is ignored and adds no script, which
  // leaves two.
  shell.platform.activation_handler("nobody");
  auto scripts = page_scripts();
  ASSERT_EQ(scripts.size(), 2u);
  // Each channel numbers its own messages from 0, so both scripts carry index 0.
  EXPECT_NE(scripts[0].find("runCallback(11, { message: \"bold\", index: 0 })"), std::string::npos) << scripts[0];
  EXPECT_NE(scripts[1].find("runCallback(12, { message: \"entry\", index: 0 })"), std::string::npos) << scripts[1];
}

TEST_F(MenuModule, ALaterHandlerForTheSameIdReplacesAndClosesTheEarlier) {
  // Handlers are kept by item id, not by object. The second item takes over `dup`, and as nothing
  // else uses callback 21, its stream is ended. The end message takes the next free index, 0 here
  // because nothing was sent before it.
  make("MenuItem", {{"id", "dup"}}, "__CHANNEL__:21");
  make("MenuItem", {{"id", "dup"}}, "__CHANNEL__:22");
  shell.platform.activation_handler("dup");
  auto scripts = page_scripts();
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_NE(scripts[0].find("runCallback(21, { end: true, index: 0 })"), std::string::npos) << scripts[0];
  EXPECT_NE(scripts[1].find("runCallback(22, { message: \"dup\", index: 0 })"), std::string::npos) << scripts[1];

  // The same page callback registered again stays open and keeps counting.
  make("MenuItem", {{"id", "dup"}}, "__CHANNEL__:22");
  shell.platform.activation_handler("dup");
  scripts = page_scripts();
  // The list of scripts holds everything since the web view was made. Two were there before, so
  // exactly one is new: the same callback was neither ended nor restarted, and its index goes on
  // to 1.
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_NE(scripts[2].find("runCallback(22, { message: \"dup\", index: 1 })"), std::string::npos) << scripts[2];
}

TEST_F(MenuModule, ItemsNamingOneCallbackShareItsStream) {
  // Three item ids use callback 23: `a`, `b` and the generated id of the menu itself. They share
  // one stream with one running index, so activating `a` and then `b` sends indexes 0 and 1.
  json menu = make("Menu", {{"items", {{{"text", "a"}, {"id", "a"}, {"handler", "__CHANNEL__:23"}},
                                       {{"text", "b"}, {"id", "b"}, {"handler", "__CHANNEL__:23"}}}}},
                   "__CHANNEL__:23");
  shell.platform.activation_handler("a");
  shell.platform.activation_handler("b");
  // Replacing one of them does not end the stream the others still use.
  make("MenuItem", {{"id", "a"}}, "__CHANNEL__:24");
  make("MenuItem", {{"id", "b"}}, "__CHANNEL__:25");
  // `a` and `b` now belong to other callbacks, but the menu's id still holds 23. The stream is
  // therefore open and sends index 2.
  shell.platform.activation_handler(menu[1].get<std::string>());
  auto scripts = page_scripts();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_NE(scripts[0].find("runCallback(23, { message: \"a\", index: 0 })"), std::string::npos) << scripts[0];
  EXPECT_NE(scripts[1].find("runCallback(23, { message: \"b\", index: 1 })"), std::string::npos) << scripts[1];
  // `dump` writes the generated id with its JSON quotes, the form in which it stands in the
  // script.
  EXPECT_NE(scripts[2].find("runCallback(23, { message: " + menu[1].dump() + ", index: 2 })"), std::string::npos)
      << scripts[2];
  // When the last item id lets go of it, the page hears the end.
  make("MenuItem", {{"id", menu[1]}}, "__CHANNEL__:26");
  scripts = page_scripts();
  ASSERT_EQ(scripts.size(), 4u);
  // Three messages used indexes 0 to 2, so the end carries 3.
  EXPECT_NE(scripts[3].find("runCallback(23, { end: true, index: 3 })"), std::string::npos) << scripts[3];
}

TEST_F(MenuModule, AFailedNewRegistersNoHandlerAndTellsThePageNothing) {
  // The icon refers to a resource that does not exist, so creation fails after a well-formed
  // handler was given. The handler must be neither registered nor ended, since either would leave
  // a trace in the checks below.
  EXPECT_EQ(error("new", {{"kind", "Icon"}, {"handler", "__CHANNEL__:31"}, {"options", {{"id", "i"}, {"icon", 7}}}}),
            "The resource id 7 is invalid.");
  EXPECT_FALSE(shell.app.menu_channels().contains("i"));
  EXPECT_TRUE(page_scripts().empty());
}

// While a context menu is open the main thread goes on with everything else
// posted to it (other commands' main-thread work, work from other threads),
// and the popup answers once, after it closed.
TEST_F(MenuModule, WorkPostedWhileAPopupIsOpenRunsBeforeItAnswers) {
  json menu = make("Menu", {{"items", {{{"id", "first"}, {"text", "a"}}}}});
  json item = ok("get", {{"rid", rid(menu)}, {"kind", "Menu"}, {"id", "first"}});
  // A counter rather than a flag, so that a second answer would be noticed.
  std::atomic<int> answers{0};
  bridge::Invocation inv;
  inv.command = "popup";
  inv.body = json{{"rid", rid(menu)}, {"kind", "Menu"}};
  inv.webview_label = inv.window_label = "main";
  inv.app = &shell.app;
  inv.resolver = bridge::Resolver([&](bridge::CommandAnswer) { ++answers; });
  // Started directly instead of through `call`, because the popup gives no answer until the test
  // itself closes the menu.
  bridge::call_handler(module.commands.at("popup"), inv);
  ASSERT_TRUE(shell.platform.drain_until([&] { return window.popups.size() == 1; }));

  // Another command changes an item of the open menu on the main thread.
  EXPECT_EQ(ok("set_text", {{"rid", item[0]}, {"kind", "MenuItem"}, {"text", "b"}}), nullptr);
  EXPECT_EQ(node(rid(menu))->children().at(0)->text(), "b");
  // Work another thread posts runs too.
  std::atomic<bool> ran{false};
  std::thread poster([&] { shell.platform.post([&] { ran = true; }); });
  // Joining makes sure the work has been posted before the main queue is drained.
  poster.join();
  EXPECT_TRUE(shell.platform.drain_until([&] { return ran.load(); }));
  EXPECT_EQ(answers, 0) << "answered while the menu is open";

  window.popup_closed();
  EXPECT_TRUE(shell.platform.drain_until([&] { return answers.load() > 0; }));
  // Runs whatever is still queued, so that an extra answer would be counted before the final
  // check.
  shell.platform.run_pending();
  EXPECT_EQ(answers, 1);
}

TEST_F(MenuModule, PopupAnswersOnceTheMenuClosed) {
  json menu = make("Menu", {{"items", {{{"text", "a"}}}}});
  // With a scale of 2, physical coordinates are halved and logical ones are left as they are.
  window.scale = 2.0;
  // An unknown window: nothing shown, null at once.
  EXPECT_EQ(ok("popup", {{"rid", rid(menu)}, {"kind", "Menu"}, {"window", "nope"}}), nullptr);
  EXPECT_TRUE(window.popups.empty());

  struct Cases {
    json at;
    double x, y;
  };
  // Both kinds of position accept an object with `x` and `y` or an array of two numbers. Physical
  // -10, 7 becomes -5, 3.5, so negative and fractional results are kept.
  const Cases cases[] = {
      {json{{"Physical", {{"x", 100}, {"y", 50}}}}, 50, 25},  // divided by the scale factor
      {json{{"Physical", {-10, 7}}}, -5, 3.5},
      {json{{"Logical", {1.5, 2.5}}}, 1.5, 2.5},
      {json{{"Logical", {{"x", 3}, {"y", 4}}}}, 3, 4},
  };
  for (const auto& c : cases) {
    std::atomic<bool> answered{false};
    std::string answer;
    bridge::Invocation inv;
    inv.command = "popup";
    inv.body = json{{"rid", rid(menu)}, {"kind", "Menu"}, {"at", c.at}};
    inv.webview_label = inv.window_label = "main";
    inv.app = &shell.app;
    inv.resolver = bridge::Resolver([&](bridge::CommandAnswer a) {
      // The text is stored before the flag is set: the test reads `answer` only after it has seen
      // `answered`, so reversing the two lines could let it read too early.
      answer = a.data;
      answered = true;
    });
    // Closed popups stay in the list, so a new one is recognised by the list growing beyond its
    // earlier size.
    std::size_t shown = window.popups.size();
    bridge::call_handler(module.commands.at("popup"), inv);
    ASSERT_TRUE(shell.platform.drain_until(std::function<bool()>([&] { return window.popups.size() > shown; }))) << c.at.dump();
    const auto& popup = window.popups.back();
    EXPECT_EQ(popup.menu, node(rid(menu)));
    ASSERT_TRUE(popup.position);
    EXPECT_DOUBLE_EQ(popup.position->x, c.x) << c.at.dump();
    EXPECT_DOUBLE_EQ(popup.position->y, c.y) << c.at.dump();
    // The result is ignored on purpose: the flag is expected not to turn true, and the short wait
    // only gives a premature answer the chance to show up.
    shell.platform.drain_until([&] { return answered.load(); }, std::chrono::milliseconds(100));
    EXPECT_FALSE(answered) << "answered while the menu is open";
    window.popup_closed();
    EXPECT_TRUE(shell.platform.drain_until([&] { return answered.load(); }));
    EXPECT_EQ(answer, "null");
  }

  // At the pointer when no position is given.
  bridge::Invocation inv;
  inv.command = "popup";
  inv.body = json{{"rid", rid(menu)}, {"kind", "Menu"}};
  inv.webview_label = inv.window_label = "main";
  inv.app = &shell.app;
  inv.resolver = bridge::Resolver([](bridge::CommandAnswer) {});
  bridge::call_handler(module.commands.at("popup"), inv);
  // Four cases above and this one make five; the call with the unknown window added none.
  ASSERT_TRUE(shell.platform.drain_until(std::function<bool()>([&] { return window.popups.size() == 5; })));
  EXPECT_FALSE(window.popups.back().position);
  window.popup_closed();

  EXPECT_EQ(error("popup", {{"rid", rid(menu)}, {"kind", "Menu"}, {"at", {{"Screen", {1, 2}}}}}),
            "invalid args `at` for command `popup`: unknown variant `Screen`, expected `Physical` or `Logical`");
  // Physical positions take whole numbers only, while the logical case above accepted 1.5. Both
  // refusals happen while the arguments are decoded, so no menu opens.
  EXPECT_EQ(error("popup", {{"rid", rid(menu)}, {"kind", "Menu"}, {"at", {{"Physical", {1.5, 2}}}}}),
            "invalid args `at` for command `popup`: invalid type: floating point `1.5`, expected i32");
}

TEST_F(MenuModule, SetAsAppMenuAnswersTheMenuItReplaced) {
  json first = make("Menu", {{"id", "first"}});
  json second = make("Menu", {{"id", "second"}});
  EXPECT_EQ(ok("set_as_app_menu", {{"rid", rid(first)}}), nullptr);  // the fake shell starts without one
  EXPECT_EQ(shell.platform.app_menu, node(rid(first)));
  // The menu that was replaced comes back under a resource id of its own, which leads to the same
  // node as the id from its creation.
  json previous = ok("set_as_app_menu", {{"rid", rid(second)}});
  EXPECT_EQ(previous[1], "first");
  EXPECT_EQ(node(previous[0]), node(rid(first)));
  EXPECT_EQ(shell.platform.app_menu, node(rid(second)));
  EXPECT_EQ(shell.app.app_menu, node(rid(second)));
  // This command takes no `kind` and accepts menus only, so a submenu is reported as an invalid id
  // rather than an unexpected kind.
  json submenu = make("Submenu", {{"text", "s"}});
  EXPECT_EQ(error("set_as_app_menu", {{"rid", rid(submenu)}}),
            "The resource id " + std::to_string(rid(submenu)) + " is invalid.");
}

TEST_F(MenuModule, SetAsWindowMenuRecordsPerWindow) {
  json first = make("Menu", {{"id", "w1"}});
  json second = make("Menu", {{"id", "w2"}});
  // Without `window` the menu is recorded for the caller's own window: the next call names `main`
  // and gets `w1` back as the menu it replaced.
  EXPECT_EQ(ok("set_as_window_menu", {{"rid", rid(first)}}), nullptr);
  EXPECT_EQ(ok("set_as_window_menu", {{"rid", rid(second)}, {"window", "main"}})[1], "w1");
  // No window with this label was made, yet the call succeeds. Its null answer shows that the
  // records are kept apart by label, since `main` already has a menu.
  EXPECT_EQ(ok("set_as_window_menu", {{"rid", rid(first)}, {"window", "elsewhere"}}), nullptr);
  EXPECT_FALSE(window.menu_bar);  // the menu bar is the application's
}

TEST_F(MenuModule, HelpAndWindowsMenuCommandsTakeSubmenus) {
  json submenu = make("Submenu", {{"text", "Help"}});
  EXPECT_EQ(ok("set_as_help_menu_for_nsapp", {{"rid", rid(submenu)}}), nullptr);
  ASSERT_TRUE(shell.platform.help_menu);
  EXPECT_EQ(shell.platform.help_menu->text(), "Help");
  // The "windows" command also registers a Help menu, never the Window menu.
  json other = make("Submenu", {{"text", "More help"}});
  EXPECT_EQ(ok("set_as_windows_menu_for_nsapp", {{"rid", rid(other)}}), nullptr);
  // Both commands write to the same place, so the later submenu replaces the earlier one.
  EXPECT_EQ(shell.platform.help_menu->text(), "More help");
  json menu = make("Menu");
  EXPECT_EQ(error("set_as_help_menu_for_nsapp", {{"rid", rid(menu)}}),
            "The resource id " + std::to_string(rid(menu)) + " is invalid.");
}

TEST_F(MenuModule, CreateDefaultBuildsTheApplicationMenuWithoutInstallingIt) {
  json menu = ok("create_default", json::object());
  // The answer of `create_default` can be used like that of `new`: its id leads to the finished
  // menu, whose contents are then read with the ordinary queries.
  json items = ok("items", {{"rid", rid(menu)}, {"kind", "Menu"}});
  ASSERT_EQ(items.size(), 6u);
  for (const auto& t : items) EXPECT_EQ(t[2], "Submenu");
  EXPECT_EQ(ok("text", {{"rid", items[1][0]}, {"kind", "Submenu"}}), "File");
  json close = ok("items", {{"rid", items[1][0]}, {"kind", "Submenu"}})[0];
  EXPECT_EQ(ok("text", {{"rid", close[0]}, {"kind", "Predefined"}}), "Close Window");
  // The menu is only built and handed out; it becomes the application menu only through a separate
  // `set_as_app_menu` call.
  EXPECT_FALSE(shell.platform.app_menu);
}

}  // namespace
}  // namespace lomira::commands
