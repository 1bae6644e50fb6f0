/*
 * Turns a parsed shortcut into the character and modifier bits that a menu item carries.
 * key_equivalent looks up the character of the key code first and stops if there is none;
 * otherwise it encodes that character as UTF-8 and translates the modifiers separately. The only
 * thing kept between calls is a constant lookup table.
 */
#include "platform/macos_rules/key_equivalents.h"

#include <map>
#include <string_view>

namespace lomira::platform::key_equivalents {
namespace {

// UTF-8 of one code point (the private-use keys are in the BMP).
std::string utf8(char32_t c) {
  // Handles one to three bytes, so the argument must not exceed 0xFFFF. The up arrow, 0xF700,
  // takes the last branch and becomes EF 9C 80.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// AppKit's characters for keys that type nothing (the function-key range of
// the Unicode private-use area) and the control characters of the others.
constexpr char32_t kUpArrow = 0xF700, kDownArrow = 0xF701, kLeftArrow = 0xF702, kRightArrow = 0xF703;
constexpr char32_t kF1 = 0xF704;  // F1..F35 follow in order
constexpr char32_t kInsert = 0xF727, kHome = 0xF729, kEnd = 0xF72B, kPageUp = 0xF72C,
                   kPageDown = 0xF72D, kPrintScreen = 0xF72E, kScrollLock = 0xF72F;
// A menu item's key equivalent for forward delete is NSDeleteCharacter (0x7F),
// not the function key's character.
constexpr char32_t kEnterKey = 0x03, kBackspace = 0x08, kTab = 0x09, kCarriageReturn = 0x0D, kEscape = 0x1B,
                   kForwardDelete = 0x7F;

std::optional<char32_t> key_character(std::string_view code) {
  // The length is tested before any character is indexed, since string_view does not check its
  // bounds. "KeyA" gives 'a'.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return char32_t(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return char32_t(code[5]);
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9') return char32_t(code[6]);
  // At most two digits get through, so the number stays below 100 and cannot overflow. A leading
  // zero is refused: "F0" and "F01" fall to the table and find nothing there.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' &&
      code.find_first_not_of("0123456789", 1) == std::string_view::npos && code[1] != '0') {
    int n = 0;
    for (char c : code.substr(1)) n = n * 10 + (c - '0');
    // F12 gives 0xF704 + 11 = 0xF70F. F25 to F99 get no character, although the constants' range
    // goes on to F35.
    if (n >= 1 && n <= 24) return char32_t(kF1 + (n - 1));
    return std::nullopt;
  }
  // Built on the first call that gets this far; C++ makes that initialisation thread-safe, and
  // later calls only read it. The keys are views of string literals, so they never dangle.
  static const std::map<std::string_view, char32_t> named = {
      {"Backquote", '`'},          {"Backslash", '\\'},          {"BracketLeft", '['},
      {"BracketRight", ']'},       {"Comma", ','},               {"Equal", '='},
      {"Minus", '-'},              {"Period", '.'},              {"Quote", '\''},
      {"Semicolon", ';'},          {"Slash", '/'},               {"Space", ' '},
      {"Backspace", kBackspace},   {"Tab", kTab},                {"Enter", kCarriageReturn},
      {"Escape", kEscape},         {"Delete", kForwardDelete},   {"Insert", kInsert},
      {"Home", kHome},             {"End", kEnd},                {"PageUp", kPageUp},
      {"PageDown", kPageDown},     {"PrintScreen", kPrintScreen}, {"ScrollLock", kScrollLock},
      {"ArrowUp", kUpArrow},       {"ArrowDown", kDownArrow},    {"ArrowLeft", kLeftArrow},
      {"ArrowRight", kRightArrow}, {"NumpadAdd", '+'},           {"NumpadSubtract", '-'},
      {"NumpadMultiply", '*'},     {"NumpadDivide", '/'},        {"NumpadDecimal", '.'},
      {"NumpadEqual", '='},        {"NumpadEnter", kEnterKey},
  };
  if (auto it = named.find(code); it != named.end()) return it->second;
  return std::nullopt;  // CapsLock, NumLock, the volume keys, anything unknown
}

}  // namespace

// The menu model's bits are tested one at a time rather than shifted across, so neither enum order
// nor values need to match AppKit's. Shift with Super gives 0x20000 | 0x100000 = 0x120000; a bit
// matching none of the four is dropped.
unsigned modifier_mask(unsigned modifiers) {
  auto has = [&](menu::Modifier m) { return (modifiers & static_cast<unsigned>(m)) != 0; };
  unsigned mask = 0;
  if (has(menu::Modifier::Shift)) mask |= kShift;
  if (has(menu::Modifier::Control)) mask |= kControl;
  if (has(menu::Modifier::Alt)) mask |= kOption;
  if (has(menu::Modifier::Super)) mask |= kCommand;
  return mask;
}

std::optional<KeyEquivalent> key_equivalent(const menu::Accelerator& accelerator) {
  std::optional<char32_t> c = key_character(accelerator.code);
  // Without a character the whole shortcut is given up, its modifiers included.
  if (!c) return std::nullopt;
  return KeyEquivalent{utf8(*c), modifier_mask(accelerator.modifiers)};
}

}  // namespace lomira::platform::key_equivalents
