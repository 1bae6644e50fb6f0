// The shortcut grammar of menu items: modifiers before one key, names compared
// without regard to case, every key name mapped to its W3C "code" value.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "commands/accelerator.h"

namespace lomira::menu {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Accelerator. It makes a failed comparison show the modifiers and the key code in readable
// form.
inline void PrintTo(const Accelerator& a, std::ostream* os) { *os << "{mods " << a.modifiers << ", " << a.code << "}"; }
}  // namespace lomira::menu

namespace lomira::commands::accelerator {
namespace {

using menu::Modifier;

// The modifiers are bit flags; as plain unsigned numbers they can be joined with | into the one
// value an Accelerator holds.
constexpr unsigned kAlt = static_cast<unsigned>(Modifier::Alt);
constexpr unsigned kCtrl = static_cast<unsigned>(Modifier::Control);
constexpr unsigned kSuper = static_cast<unsigned>(Modifier::Super);
constexpr unsigned kShift = static_cast<unsigned>(Modifier::Shift);

// Each row gives the expected result per platform, and nullopt means the text is refused. The two
// differ only for the spellings whose modifier depends on the platform.
struct Case {
  const char* text;
  std::optional<menu::Accelerator> linux_result;  // command modifier Control
  std::optional<menu::Accelerator> macos_result;  // command modifier Super
};

// Zero for the modifiers stands for a key alone.
menu::Accelerator acc(unsigned mods, const char* code) { return {mods, code}; }

class AcceleratorGrammar : public ::testing::TestWithParam<Case> {};

// The platform's command modifier is an argument of parse, so both columns are checked on
// whichever system runs the tests.
TEST_P(AcceleratorGrammar, ParsesOnBothPlatforms) {
  const Case& c = GetParam();
  EXPECT_EQ(parse(c.text, Modifier::Control), c.linux_result) << '"' << c.text << "\" on Linux";
  EXPECT_EQ(parse(c.text, Modifier::Super), c.macos_result) << '"' << c.text << "\" on macOS";
}

// Pieces are divided by plus signs, and the last one has to be the only key. An empty piece
// refuses the whole text, so "Ctrl++" cannot mean the plus key. A repeated modifier sets the same
// bit twice and changes nothing. Function keys run from F1 to F24 without leading zeros, and the
// number pad keys have a single digit, so F0, F05, F25 and Num10 are refused.
const Case kCases[] = {
    // The documented examples.
    {"cmdorctrl+shift+s", acc(kCtrl | kShift, "KeyS"), acc(kSuper | kShift, "KeyS")},
    {"CmdOrCtrl+Shift+S", acc(kCtrl | kShift, "KeyS"), acc(kSuper | kShift, "KeyS")},
    {"F5", acc(0, "F5"), acc(0, "F5")},
    {"Ctrl+Shift", std::nullopt, std::nullopt},  // modifiers but no key
    {"Q+Ctrl", std::nullopt, std::nullopt},      // a piece after the key
    // Every spelling of the command modifier.
    {"CmdOrControl+K", acc(kCtrl, "KeyK"), acc(kSuper, "KeyK")},
    {"CommandOrCtrl+K", acc(kCtrl, "KeyK"), acc(kSuper, "KeyK")},
    {"commandorcontrol+K", acc(kCtrl, "KeyK"), acc(kSuper, "KeyK")},
    // Fixed modifiers do not depend on the platform.
    {"Cmd+K", acc(kSuper, "KeyK"), acc(kSuper, "KeyK")},
    {"Command+K", acc(kSuper, "KeyK"), acc(kSuper, "KeyK")},
    {"Super+K", acc(kSuper, "KeyK"), acc(kSuper, "KeyK")},
    {"Ctrl+K", acc(kCtrl, "KeyK"), acc(kCtrl, "KeyK")},
    {"Control+K", acc(kCtrl, "KeyK"), acc(kCtrl, "KeyK")},
    {"Alt+K", acc(kAlt, "KeyK"), acc(kAlt, "KeyK")},
    {"Option+K", acc(kAlt, "KeyK"), acc(kAlt, "KeyK")},
    {"Ctrl+Alt+Shift+Super+Delete", acc(kCtrl | kAlt | kShift | kSuper, "Delete"),
     acc(kCtrl | kAlt | kShift | kSuper, "Delete")},
    {"Shift+Shift+A", acc(kShift, "KeyA"), acc(kShift, "KeyA")},
    // White space around pieces, case of every piece.
    {" ctrl + shift + f12 ", acc(kCtrl | kShift, "F12"), acc(kCtrl | kShift, "F12")},
    {"sHiFt+tab", acc(kShift, "Tab"), acc(kShift, "Tab")},
    // Refusals.
    {"", std::nullopt, std::nullopt},
    {"Ctrl+", std::nullopt, std::nullopt},
    {"+A", std::nullopt, std::nullopt},
    {"Ctrl++", std::nullopt, std::nullopt},
    {"Ctrl+ +A", std::nullopt, std::nullopt},
    {"Ctrl", std::nullopt, std::nullopt},  // one piece must be a key
    {"Ctrl+A+B", std::nullopt, std::nullopt},
    {"Ctrl+Hyper", std::nullopt, std::nullopt},
    {"Ctrl+F0", std::nullopt, std::nullopt},
    {"Ctrl+F25", std::nullopt, std::nullopt},
    {"Ctrl+F05", std::nullopt, std::nullopt},
    {"Ctrl+AB", std::nullopt, std::nullopt},
    {"Ctrl+Key1", std::nullopt, std::nullopt},
    {"Ctrl+Num10", std::nullopt, std::nullopt},
    {"Ctrl+é", std::nullopt, std::nullopt},
};
// Every row becomes a test of its own, so one wrong row does not hide the results of the others.
INSTANTIATE_TEST_SUITE_P(Table, AcceleratorGrammar, ::testing::ValuesIn(kCases));

// The left side is what a menu description may write, the right side the code it must become.
// Several spellings can share a code, as Esc and Escape do, and the result has the standard's
// capitals whatever the case of the input: "DIGIT9" gives "Digit9".
TEST(AcceleratorKeys, EveryKeyNameHasItsCode) {
  const std::pair<const char*, const char*> names[] = {
      {"a", "KeyA"}, {"Z", "KeyZ"}, {"0", "Digit0"}, {"9", "Digit9"},
      {"`", "Backquote"}, {"-", "Minus"}, {"=", "Equal"}, {"[", "BracketLeft"}, {"]", "BracketRight"},
      {"\\", "Backslash"}, {";", "Semicolon"}, {"'", "Quote"}, {",", "Comma"}, {".", "Period"}, {"/", "Slash"},
      {"KeyA", "KeyA"}, {"keyz", "KeyZ"}, {"Digit0", "Digit0"}, {"DIGIT9", "Digit9"},
      {"F1", "F1"}, {"f9", "F9"}, {"F10", "F10"}, {"F24", "F24"},
      {"Num0", "Numpad0"}, {"num9", "Numpad9"}, {"Numpad0", "Numpad0"}, {"NUMPAD9", "Numpad9"},
      {"Backquote", "Backquote"}, {"Backslash", "Backslash"}, {"BracketLeft", "BracketLeft"},
      {"BracketRight", "BracketRight"}, {"Comma", "Comma"}, {"Equal", "Equal"}, {"Minus", "Minus"},
      {"Period", "Period"}, {"Quote", "Quote"}, {"Semicolon", "Semicolon"}, {"Slash", "Slash"},
      {"Backspace", "Backspace"}, {"CapsLock", "CapsLock"}, {"Enter", "Enter"}, {"Space", "Space"},
      {"Tab", "Tab"}, {"Delete", "Delete"}, {"End", "End"}, {"Home", "Home"}, {"Insert", "Insert"},
      {"PageDown", "PageDown"}, {"PageUp", "PageUp"}, {"PrintScreen", "PrintScreen"},
      {"ScrollLock", "ScrollLock"}, {"NumLock", "NumLock"}, {"Esc", "Escape"}, {"Escape", "Escape"},
      {"Up", "ArrowUp"}, {"Down", "ArrowDown"}, {"Left", "ArrowLeft"}, {"Right", "ArrowRight"},
      {"ArrowUp", "ArrowUp"}, {"ArrowDown", "ArrowDown"}, {"ArrowLeft", "ArrowLeft"}, {"ArrowRight", "ArrowRight"},
      {"NumAdd", "NumpadAdd"}, {"NumpadAdd", "NumpadAdd"}, {"NumPlus", "NumpadAdd"}, {"NumpadPlus", "NumpadAdd"},
      {"NumDecimal", "NumpadDecimal"}, {"NumpadDecimal", "NumpadDecimal"},
      {"NumDivide", "NumpadDivide"}, {"NumpadDivide", "NumpadDivide"},
      {"NumEnter", "NumpadEnter"}, {"NumpadEnter", "NumpadEnter"},
      {"NumEqual", "NumpadEqual"}, {"NumpadEqual", "NumpadEqual"},
      {"NumMultiply", "NumpadMultiply"}, {"NumpadMultiply", "NumpadMultiply"},
      {"NumSubtract", "NumpadSubtract"}, {"NumpadSubtract", "NumpadSubtract"},
      {"VolumeUp", "AudioVolumeUp"}, {"AudioVolumeUp", "AudioVolumeUp"},
      {"VolumeDown", "AudioVolumeDown"}, {"AudioVolumeDown", "AudioVolumeDown"},
      {"VolumeMute", "AudioVolumeMute"}, {"AudioVolumeMute", "AudioVolumeMute"},
  };
  // Each name goes through key_code directly and through parse, so the lookup and the grammar
  // around it cannot disagree unnoticed.
  for (const auto& [name, code] : names) {
    // key_code gives an optional, so the expected text is wrapped to compare both presence and
    // value.
    EXPECT_EQ(key_code(name), std::optional<std::string>(code)) << name;
    // The same key after a modifier, and alone.
    EXPECT_EQ(parse(std::string("Alt+") + name, Modifier::Control), acc(kAlt, code)) << name;
    // A single piece is read as the key with no modifiers. This is why a lone "Ctrl" is refused in
    // the table above while a lone "Tab" is accepted.
    EXPECT_EQ(parse(name, Modifier::Control), acc(0, code)) << name;
  }
}

}  // namespace
}  // namespace lomira::commands::accelerator
