// Parsed shortcuts as AppKit menu key equivalents and modifier masks.
#include <gtest/gtest.h>

#include "commands/accelerator.h"
#include "platform/macos_rules/key_equivalents.h"
#include "platform/platform_data.h"

namespace {

using namespace lomira;
using namespace lomira::platform::key_equivalents;
using menu::Accelerator;
using menu::Modifier;

// Joins modifiers in the parser's own bits, which are not AppKit's: modifier_mask() translates
// from one to the other. An empty list gives 0.
unsigned bits(std::initializer_list<Modifier> ms) {
  unsigned b = 0;
  for (Modifier m : ms) b |= static_cast<unsigned>(m);
  return b;
}

TEST(KeyEquivalents, TheModifierBitsAreAppKitsFlags) {
  // NSEventModifierFlagShift, Control, Option, Command.
  EXPECT_EQ(kShift, 0x20000u);
  // The four flags are neighbouring bits, 17 to 20, so all of them together make 0x1E0000.
  EXPECT_EQ(kControl, 0x40000u);
  EXPECT_EQ(kOption, 0x80000u);
  EXPECT_EQ(kCommand, 0x100000u);
  // Super becomes Command and Alt becomes Option. Each modifier is translated by itself, so a
  // combination is the OR of its parts.
  EXPECT_EQ(modifier_mask(bits({Modifier::Super})), kCommand);
  EXPECT_EQ(modifier_mask(bits({Modifier::Alt, Modifier::Super})), kOption | kCommand);
  EXPECT_EQ(modifier_mask(bits({Modifier::Shift, Modifier::Control, Modifier::Alt, Modifier::Super})),
            kShift | kControl | kOption | kCommand);
  EXPECT_EQ(modifier_mask(0), 0u);
}

// Letters are expected in lower case, because Shift belongs in the mask and not in the character.
// The function keys run on from U+F704, so F12 is 0xF704 + 11 = 0xF70F and F24 is 0xF704 + 23 =
// 0xF71B.
TEST(KeyEquivalents, KeysAndTheirCharacters) {
  struct Case {
    const char* code;
    const char* key;  // UTF-8
  } cases[] = {
      {"KeyA", "a"},          {"KeyZ", "z"},           {"Digit0", "0"},          {"Digit9", "9"},
      {"Numpad7", "7"},       {"Minus", "-"},          {"Equal", "="},           {"Backquote", "`"},
      {"Backslash", "\\"},    {"BracketLeft", "["},    {"BracketRight", "]"},    {"Semicolon", ";"},
      {"Quote", "'"},         {"Comma", ","},          {"Period", "."},          {"Slash", "/"},
      {"Space", " "},         {"Tab", "\t"},           {"Enter", "\r"},          {"Escape", "\x1b"},
      {"Backspace", "\b"},    {"NumpadEnter", "\x03"}, {"NumpadAdd", "+"},       {"NumpadSubtract", "-"},
      {"Delete", "\x7f"},  // NSDeleteCharacter: the forward delete key as a key equivalent
      {"NumpadMultiply", "*"}, {"NumpadDivide", "/"},  {"NumpadDecimal", "."},   {"NumpadEqual", "="},
      // The function-key characters of the private-use area.
      {"ArrowUp", "\xEF\x9C\x80"},    // U+F700
      {"ArrowDown", "\xEF\x9C\x81"},  // U+F701
      {"ArrowLeft", "\xEF\x9C\x82"},  // U+F702
      {"ArrowRight", "\xEF\x9C\x83"}, // U+F703
      {"F1", "\xEF\x9C\x84"},         // U+F704
      {"F12", "\xEF\x9C\x8F"},        // U+F70F
      {"F24", "\xEF\x9C\x9B"},        // U+F71B
      {"Insert", "\xEF\x9C\xA7"},     // U+F727
      {"Home", "\xEF\x9C\xA9"},       // U+F729
      {"End", "\xEF\x9C\xAB"},        // U+F72B
      {"PageUp", "\xEF\x9C\xAC"},     // U+F72C
      {"PageDown", "\xEF\x9C\xAD"},   // U+F72D
      {"PrintScreen", "\xEF\x9C\xAE"},  // U+F72E
      {"ScrollLock", "\xEF\x9C\xAF"},   // U+F72F
  };
  for (const auto& c : cases) {
    auto got = key_equivalent(Accelerator{0, c.code});
    // An assertion and not an expectation, since the lines below dereference the result.
    ASSERT_TRUE(got) << c.code;
    EXPECT_EQ(got->key, c.key) << c.code;
    // No key brings a modifier of its own, so an accelerator without modifiers has an empty mask.
    EXPECT_EQ(got->modifier_mask, 0u) << c.code;
  }
}

// Besides keys with no equivalent, these are near misses of valid names: F0 and F25 lie just
// outside F1 to F24, F01 has a leading zero, "Key", "Digit" and "Numpad" lack their last
// character, and "Keya" has the wrong case. Holding Super doesn't make them valid.
TEST(KeyEquivalents, KeysNoMenuCanCarry) {
  for (const char* code : {"CapsLock", "NumLock", "AudioVolumeUp", "AudioVolumeDown", "AudioVolumeMute", "F0", "F25",
                           "F01", "Key", "Keya", "Digit", "Numpad", "", "Unknown"})
    EXPECT_FALSE(key_equivalent(Accelerator{bits({Modifier::Super}), code})) << code;
}

TEST(KeyEquivalents, ShortcutsFromTextKeepShiftInTheMask) {
  // What a page writes, through the shortcut parser with the macOS meaning of
  // CmdOrCtrl, to what the menu item gets.
  const auto& mac = platform::macos_platform_data();
  // The first two rows differ only in case and must give the same result. For "CmdOrCtrl+Shift+S"
  // that is "s" with 0x100000 | 0x20000 = 0x120000. F5 is U+F704 + 4 = U+F708, with no mask.
  struct Case {
    const char* text;
    const char* key;
    unsigned mask;
  } cases[] = {
      {"CmdOrCtrl+Shift+S", "s", kCommand | kShift},
      {"cmdorctrl+shift+s", "s", kCommand | kShift},
      {"Ctrl+Cmd+F", "f", kControl | kCommand},
      {"Alt+Super+H", "h", kOption | kCommand},
      {"F5", "\xEF\x9C\x88", 0},
      {"CmdOrCtrl+=", "=", kCommand},
  };
  for (const auto& c : cases) {
    // The platform's command modifier decides what CmdOrCtrl stands for, here Command. A Ctrl
    // written out stays Control, as the third row shows.
    auto accel = commands::accelerator::parse(c.text, mac.command_modifier);
    ASSERT_TRUE(accel) << c.text;
    auto got = key_equivalent(*accel);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(got->key, c.key) << c.text;
    EXPECT_EQ(got->modifier_mask, c.mask) << c.text;
  }
  // The standard menu's own shortcuts all have an equivalent.
  for (const auto& item : mac.predefined_items) {
    // Items without a shortcut have nothing to convert. For the others only the existence of an
    // equivalent is checked, not its key or mask.
    if (item.shortcut) {
      EXPECT_TRUE(key_equivalent(*item.shortcut)) << item.label;
    }
  }
}

}  // namespace
