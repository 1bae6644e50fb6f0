// Menu item descriptions: kind names, the item union read in its order, the
// built-in items with the About form, item icons, handlers and the ampersand
// rule.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "commands/menu_items.h"

namespace lomira::commands {
namespace {

using nlohmann::json;

// Runs a read and gives back the text of its DecodeError. A read that wrongly succeeds yields "(no
// error)", so it shows up as a text mismatch, while an exception of another type escapes and fails
// the test.
std::string decode_error(const std::function<void()>& read) {
  try {
    read();
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(no error)";
}

// Each name is read into a kind and written back, so the two directions are checked against each
// other. The names are compared with regard to case, as "menuitem" shows.
TEST(MenuKinds, NamesRoundTripAndUnknownNamesListTheSix) {
  for (const char* name : {"Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"})
    EXPECT_EQ(menu_kind_name(read_menu_kind(json(name))), name);
  EXPECT_EQ(decode_error([] { read_menu_kind(json("menuitem")); }),
            "unknown variant `menuitem`, expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, "
            "`Icon`");
  EXPECT_EQ(decode_error([] { read_menu_kind(json(3)); }), "invalid type: integer `3`, expected enum MenuKind");
}

// Which form of the union an entry is read as; -1 when it fits none.
int form_of(const json& entry) {
  // The position of the form inside the variant serves as its number. A refusal must carry the
  // general message of the union, whichever form came closest to reading.
  try {
    return static_cast<int>(read_item_spec(entry).form.index());
  } catch (const DecodeError& e) {
    EXPECT_EQ(std::string(e.what()), "data did not match any variant of untagged enum ItemSpec") << entry.dump();
    return -1;
  }
}

// The order must match the alternatives of the variant, because the numbers are compared with its
// index; None takes -1, so Reference starts at 0.
enum Form { None = -1, Reference, Predefined, Check, Icon, Submenu, Plain };

struct UnionCase {
  const char* entry;
  int form;
};

class ItemUnion : public ::testing::TestWithParam<UnionCase> {};

// Reads one table entry and compares the form chosen, not the values kept; the next test looks at
// those.
TEST_P(ItemUnion, FirstFormThatReadsWins) {
  json entry = json::parse(GetParam().entry);
  EXPECT_EQ(form_of(entry), GetParam().form) << GetParam().entry;
}

// A form passes over keys it does not know, so an entry may fit several and the first decides.
// With "icon": true there is no check mark, the icon form cannot read the value and there are no
// items, so the plain form takes the text. A bad handler or enabled value refuses the entry
// altogether, since no later form accepts it either.
const UnionCase kUnionCases[] = {
    {R"([7, "MenuItem"])", Reference},
    {R"([7, "Menu"])", Reference},  // read; refused when placed
    {R"([7, "Bogus"])", None},
    {R"([-1, "Check"])", None},
    {R"([7, "Check", 1])", None},
    {R"({"item": "Copy"})", Predefined},
    {R"({"item": "Copy", "text": "Kopieren", "checked": true})", Predefined},
    {R"({"item": {"About": null}})", Predefined},
    {R"({"item": {"About": {"name": "x", "authors": ["a", "b"]}}})", Predefined},
    {R"({"item": "About"})", None},                  // About carries data
    {R"({"item": "Bogus", "text": "a"})", Plain},    // not predefined, but a text
    {R"({"item": {"About": {"authors": "a"}}, "text": "a"})", Plain},
    {R"({"text": "a", "checked": true, "icon": "User"})", Check},  // check before icon
    {R"({"text": "a", "checked": false, "items": []})", Check},    // check before submenu
    {R"({"text": "a", "icon": "User", "items": []})", Icon},       // icon before submenu
    {R"({"text": "a", "icon": "user"})", Icon},       // a file path; refused when the image is made
    {R"({"text": "a", "icon": {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}})", Icon},
    {R"({"text": "a", "icon": true})", Plain},        // no icon form fits; plain ignores the key
    {R"({"text": "a", "checked": "yes"})", Plain},
    {R"({"text": "a", "items": []})", Submenu},
    {R"({"text": "a", "items": [{"text": "b", "items": [[3, "Icon"]]}]})", Submenu},
    {R"({"text": "a", "items": [{"id": "x"}]})", Plain},  // the submenu does not read
    {R"({"text": "a"})", Plain},
    {R"({"text": "a", "id": "x", "enabled": false, "accelerator": "nonsense"})", Plain},
    {R"({"text": "a", "handler": "__CHANNEL__:7"})", Plain},
    {R"({"text": "a", "handler": "__CHANNEL__:+7"})", Plain},
    {R"({"text": "a", "handler": "nope"})", None},       // no form without a handler key fits
    {R"({"text": "a", "handler": "__CHANNEL__:"})", None},
    {R"({"text": "a", "handler": 7})", None},
    {R"({"text": "a", "enabled": "no"})", None},
    {R"({"text": 5})", None},
    {R"({"id": "x"})", None},
    {R"({})", None},
    {R"("Copy")", None},
    {R"(null)", None},
};
INSTANTIATE_TEST_SUITE_P(Table, ItemUnion, ::testing::ValuesIn(kUnionCases));

TEST(ItemUnion, KeepsTheKeysOfItsForm) {
  // std::get throws when another form was read, so this also checks the choice. The icon key is
  // present too, yet the entry stays a check item.
  auto check = std::get<CheckItemSpec>(
      read_item_spec(json::parse(R"({"text": "&Bold", "checked": true, "id": "b", "enabled": false,
                                     "accelerator": "Ctrl+B", "handler": "__CHANNEL__:42", "icon": "User"})"))
          .form);
  EXPECT_EQ(check.text, "&Bold");  // the ampersand rule applies when the item is made
  EXPECT_TRUE(check.checked);
  EXPECT_EQ(check.id, "b");
  EXPECT_FALSE(check.enabled);
  EXPECT_EQ(check.accelerator, "Ctrl+B");
  ASSERT_TRUE(check.handler);
  // The digits after the channel prefix become the number of the channel.
  EXPECT_EQ(check.handler->channel_id, 42u);

  auto predefined = std::get<PredefinedItemSpec>(read_item_spec(json::parse(R"({"item": "Copy", "text": "Dup"})")).form);
  EXPECT_EQ(predefined.item.kind, menu::PredefinedKind::Copy);
  EXPECT_EQ(predefined.text, "Dup");

  auto plain = std::get<PlainItemSpec>(read_item_spec(json::parse(R"({"text": "x"})")).form);
  // An item is enabled when the key is missing, while id and handler simply stay unset.
  EXPECT_TRUE(plain.enabled);
  EXPECT_FALSE(plain.id);
  EXPECT_FALSE(plain.handler);
}

// Nested items are read by recursion, so depth has to be limited before the input can use up the
// stack.
TEST(ItemUnion, DeepNestingIsRefusedNotOverflowed) {
  std::string text;
  // Far past the limit, yet shallow enough for the JSON library's own
  // recursive copy under the sanitizers.
  for (int i = 0; i < 1000; ++i) text += R"({"text": "level", "items": [)";
  text += R"({"text": "leaf"})";
  for (int i = 0; i < 1000; ++i) text += "]}";
  json entry = json::parse(text);
  // The limit has its own message and must not count as a form that does not fit. Otherwise the
  // next form would be tried, and an outer level, which has a text, would be read as a plain item
  // with its children lost.
  EXPECT_EQ(decode_error([&] { read_item_specs(json::array({entry})); }), "recursion limit exceeded");
  // A modest depth reads.
  json shallow = json::parse(R"({"text": "leaf"})");
  // Each round wraps the entry in one more submenu, giving twenty levels around the leaf.
  for (int i = 0; i < 20; ++i) shallow = json{{"text", "level"}, {"items", json::array({shallow})}};
  // The size counts top-level entries only, so the nested ones do not add to it.
  EXPECT_EQ(read_item_specs(json::array({shallow})).size(), 1u);
}

// One entry that fits no form refuses the whole array, even though the entry before it reads. A
// single object is not taken as an array of one.
TEST(ItemUnion, AnArrayThatIsNotOfEntriesFailsWhole) {
  EXPECT_EQ(decode_error([] { read_item_specs(json::parse(R"([{"text": "a"}, {"id": "b"}])")); }),
            "data did not match any variant of untagged enum ItemSpec");
  EXPECT_EQ(decode_error([] { read_item_specs(json::parse(R"({"text": "a"})")); }),
            "invalid type: map, expected a sequence");
}

// About is the one kind that carries data, so it has to be written as an object with a single key,
// while the other sixteen are plain strings. Each style is refused for the wrong kind, with a
// message that says which was expected.
TEST(PredefinedKinds, NamesAboutFormAndRefusals) {
  ASSERT_EQ(predefined_kind_names().size(), 17u);
  for (const auto& name : predefined_kind_names()) {
    if (name == "About") continue;
    EXPECT_NO_THROW(read_predefined_kind(json(name))) << name;
  }
  EXPECT_EQ(decode_error([] { read_predefined_kind(json("About")); }),
            "invalid type: unit variant, expected newtype variant");
  EXPECT_EQ(decode_error([] { read_predefined_kind(json("BringAllToFront")); }),
            "unknown variant `BringAllToFront`, expected one of `Separator`, `Copy`, `Cut`, `Paste`, `SelectAll`, "
            "`Undo`, `Redo`, `Minimize`, `Maximize`, `Fullscreen`, `Hide`, `HideOthers`, `ShowAll`, "
            "`CloseWindow`, `Quit`, `About`, `Services`");
  // Even a null value does not make the object style acceptable for a kind without data.
  EXPECT_EQ(decode_error([] { read_predefined_kind(json::parse(R"({"Copy": null})")); }),
            "invalid type: newtype variant, expected unit variant");
  EXPECT_EQ(decode_error([] { read_predefined_kind(json::parse(R"({"About": null, "Copy": null})")); }),
            "invalid type: map, expected map with a single key");

  // A null gives the About item without any details, which is not an error.
  auto plain = read_predefined_kind(json::parse(R"({"About": null})"));
  EXPECT_EQ(plain.kind, menu::PredefinedKind::About);
  EXPECT_FALSE(plain.about);

  // The keys are in camel case, such as shortVersion, and map to the snake case fields checked
  // below. An unknown key is passed over.
  auto full = read_predefined_kind(json::parse(R"({"About": {"name": "N", "version": "1", "shortVersion": "s",
      "authors": ["A"], "comments": "c", "copyright": "C", "license": "L", "website": "w",
      "websiteLabel": "wl", "credits": "cr", "unknown": 1,
      "icon": {"rgba": [0, 0, 0, 255], "width": 1, "height": 1}}})"));
  ASSERT_TRUE(full.about);
  const auto& d = full.about->details;
  EXPECT_EQ(d.name, "N");
  EXPECT_EQ(d.version, "1");
  EXPECT_EQ(d.short_version, "s");
  EXPECT_EQ(d.authors, std::vector<std::string>{"A"});
  EXPECT_EQ(d.comments, "c");
  EXPECT_EQ(d.copyright, "C");
  EXPECT_EQ(d.license, "L");
  EXPECT_EQ(d.website, "w");
  EXPECT_EQ(d.website_label, "wl");
  EXPECT_EQ(d.credits, "cr");
  // The icon is kept beside the details and not inside them.
  EXPECT_TRUE(full.about->icon);

  // Read directly, a wrongly typed detail is reported as such. Inside the item union a similar
  // mistake only makes this form fail, and an entry with a text then becomes a plain item.
  EXPECT_EQ(decode_error([] { read_predefined_kind(json::parse(R"({"About": {"version": 1}})")); }),
            "invalid type: integer `1`, expected a string");
}

// A string is looked up among the native names first, and only one that is not there becomes an
// image argument. A file named exactly like a native icon is thus read as the icon.
TEST(ItemIcons, NativeNamesFirstThenImages) {
  ASSERT_EQ(native_icon_names().size(), 56u);
  for (const auto& name : native_icon_names())
    EXPECT_TRUE(std::holds_alternative<std::string>(read_item_icon(json(name)).value)) << name;
  // Not a native name (case matters): read as an image argument (a file path).
  EXPECT_TRUE(std::holds_alternative<ImageArgument>(read_item_icon(json("user")).value));
  // A number is accepted as an image argument too, whereas true fits neither form.
  EXPECT_TRUE(std::holds_alternative<ImageArgument>(read_item_icon(json(12)).value));
  EXPECT_EQ(decode_error([] { read_item_icon(json(true)); }),
            "data did not match any variant of untagged enum ItemIcon");
}

// Options are read into one structure for all kinds, without trying forms in turn. A wrong type is
// therefore an error here, although the same "checked": "yes" in an item entry would fall through
// to the plain form.
TEST(NewItemOptions, KeysAreTypedEvenWhereTheKindIgnoresThem) {
  EXPECT_EQ(decode_error([] { read_new_item_options(json::parse(R"({"checked": "yes"})")); }),
            "invalid type: string \"yes\", expected a boolean");
  // 24 characters cover the start of the message up to the comma, leaving out the long list of
  // expected names.
  EXPECT_EQ(decode_error([] { read_new_item_options(json::parse(R"({"item": "Bogus"})")); }).substr(0, 24),
            "unknown variant `Bogus`,");
  EXPECT_EQ(decode_error([] { read_new_item_options(json::parse(R"({"items": [{"id": 1}]})")); }),
            "data did not match any variant of untagged enum ItemSpec");
  EXPECT_EQ(decode_error([] { read_new_item_options(json("x")); }),
            "invalid type: string \"x\", expected struct NewItemOptions");
  // A null is accepted where a value of a wrong type is not, and an unknown key is ignored
  // whatever it holds.
  auto o = read_new_item_options(json::parse(R"({"text": "t", "enabled": null, "unknown": [1]})"));
  EXPECT_EQ(o.text, "t");
  EXPECT_FALSE(o.enabled);
}

// Ampersands are taken from left to right: a pair becomes one, a single one disappears. In "a&&&b"
// the first two give one and the third is dropped, leaving "a&b"; a lone one at the end goes as
// well.
TEST(Ampersands, SingleRemovedDoubleKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"Save && Quit", "Save & Quit"}, {"&File", "File"}, {"C&lose Window", "Close Window"},
      {"a&&&b", "a&b"}, {"&&&&", "&&"}, {"&", ""}, {"end&", "end"}, {"none", "none"}, {"", ""},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(menu::strip_mnemonics(given), shown) << given;
}

// Labels come from the platform's data, and both sets can be read on any system. The application's
// name is filled in before the clean-up: an empty or blank name leaves no trailing space, and the
// ampersand in "A&B" is removed like any single one, giving "Hide AB".
TEST(PredefinedLabels, NameFilledInTrimmedAndStripped) {
  const auto& linux_data = platform::linux_platform_data();
  const auto& mac = platform::macos_platform_data();
  EXPECT_EQ(predefined_label(linux_data, menu::PredefinedKind::Copy, "app"), "Copy");
  EXPECT_EQ(predefined_label(mac, menu::PredefinedKind::CloseWindow, "app"), "Close Window");
  EXPECT_EQ(predefined_label(mac, menu::PredefinedKind::Quit, "lomira-ai"), "Quit lomira-ai");
  EXPECT_EQ(predefined_label(mac, menu::PredefinedKind::About, ""), "About");
  EXPECT_EQ(predefined_label(linux_data, menu::PredefinedKind::Hide, " "), "Hide");
  EXPECT_EQ(predefined_label(mac, menu::PredefinedKind::Hide, "A&B"), "Hide AB");
}

}  // namespace
}  // namespace lomira::commands
