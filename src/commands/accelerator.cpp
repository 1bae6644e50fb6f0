/*
 * Turns a shortcut text such as "Ctrl+Shift+K" into a modifier mask and one key code. The text is
 * split at each "+", and every trimmed piece of a longer text is tried as a modifier before it is
 * tried as a key. Key names go through the computed patterns first and the name table last.
 * Matching ignores ASCII case because names are upper-cased before they are compared. Any piece
 * that fits nowhere makes the whole text fail.
 */
#include "commands/accelerator.h"

#include <map>
#include <vector>

namespace lomira::commands::accelerator {
namespace {

// Changes only a to z, whatever the locale; bytes of non-ASCII characters stay as they are and so
// match no name.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  auto b = s.find_first_not_of(kSpace);
  // A blank piece becomes an empty view, which parse turns into a failure.
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

// Upper-cased names (besides the single characters, KEYx, DIGITx, Fn, NUMx and
// NUMPADx, which are computed) to their "code" values.
const std::map<std::string, std::string, std::less<>>& named_keys() {
  // Built on the first call and then shared. Keys must be upper case, since lookups use
  // upper-cased names.
  static const std::map<std::string, std::string, std::less<>> table = {
      {"`", "Backquote"},
      {"-", "Minus"},
      {"=", "Equal"},
      {"[", "BracketLeft"},
      {"]", "BracketRight"},
      {"\\", "Backslash"},
      {";", "Semicolon"},
      {"'", "Quote"},
      {",", "Comma"},
      {".", "Period"},
      {"/", "Slash"},
      {"BACKQUOTE", "Backquote"},
      {"BACKSLASH", "Backslash"},
      {"BRACKETLEFT", "BracketLeft"},
      {"BRACKETRIGHT", "BracketRight"},
      {"COMMA", "Comma"},
      {"EQUAL", "Equal"},
      {"MINUS", "Minus"},
      {"PERIOD", "Period"},
      {"QUOTE", "Quote"},
      {"SEMICOLON", "Semicolon"},
      {"SLASH", "Slash"},
      {"BACKSPACE", "Backspace"},
      {"CAPSLOCK", "CapsLock"},
      {"ENTER", "Enter"},
      {"SPACE", "Space"},
      {"TAB", "Tab"},
      {"DELETE", "Delete"},
      {"END", "End"},
      {"HOME", "Home"},
      {"INSERT", "Insert"},
      {"PAGEDOWN", "PageDown"},
      {"PAGEUP", "PageUp"},
      {"PRINTSCREEN", "PrintScreen"},
      {"SCROLLLOCK", "ScrollLock"},
      {"NUMLOCK", "NumLock"},
      {"ESC", "Escape"},
      {"ESCAPE", "Escape"},
      {"UP", "ArrowUp"},
      {"DOWN", "ArrowDown"},
      {"LEFT", "ArrowLeft"},
      {"RIGHT", "ArrowRight"},
      {"ARROWUP", "ArrowUp"},
      {"ARROWDOWN", "ArrowDown"},
      {"ARROWLEFT", "ArrowLeft"},
      {"ARROWRIGHT", "ArrowRight"},
      {"NUMADD", "NumpadAdd"},
      {"NUMPADADD", "NumpadAdd"},
      {"NUMPLUS", "NumpadAdd"},
      {"NUMPADPLUS", "NumpadAdd"},
      {"NUMDECIMAL", "NumpadDecimal"},
      {"NUMPADDECIMAL", "NumpadDecimal"},
      {"NUMDIVIDE", "NumpadDivide"},
      {"NUMPADDIVIDE", "NumpadDivide"},
      {"NUMENTER", "NumpadEnter"},
      {"NUMPADENTER", "NumpadEnter"},
      {"NUMEQUAL", "NumpadEqual"},
      {"NUMPADEQUAL", "NumpadEqual"},
      {"NUMMULTIPLY", "NumpadMultiply"},
      {"NUMPADMULTIPLY", "NumpadMultiply"},
      {"NUMSUBTRACT", "NumpadSubtract"},
      {"NUMPADSUBTRACT", "NumpadSubtract"},
      {"VOLUMEUP", "AudioVolumeUp"},
      {"AUDIOVOLUMEUP", "AudioVolumeUp"},
      {"VOLUMEDOWN", "AudioVolumeDown"},
      {"AUDIOVOLUMEDOWN", "AudioVolumeDown"},
      {"VOLUMEMUTE", "AudioVolumeMute"},
      {"AUDIOVOLUMEMUTE", "AudioVolumeMute"},
  };
  return table;
}

bool is_upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "F1" .. "F24" (no leading zero).
std::optional<std::string> function_key(std::string_view u) {
  // "F" alone is left to the letter rule in key_code. The length limit also keeps n within two
  // digits.
  if (u.size() < 2 || u.size() > 3 || u[0] != 'F' || u[1] == '0') return std::nullopt;
  int n = 0;
  for (char c : u.substr(1)) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 24) return std::nullopt;
  return "F" + std::to_string(n);
}

// Expects upper-cased text; nullopt only means "not a modifier", and parse then tries the piece as
// a key.
std::optional<menu::Modifier> modifier(std::string_view u, menu::Modifier command_modifier) {
  if (u == "ALT" || u == "OPTION") return menu::Modifier::Alt;
  if (u == "CTRL" || u == "CONTROL") return menu::Modifier::Control;
  if (u == "CMD" || u == "COMMAND" || u == "SUPER") return menu::Modifier::Super;
  if (u == "SHIFT") return menu::Modifier::Shift;
  if (u == "CMDORCTRL" || u == "CMDORCONTROL" || u == "COMMANDORCTRL" || u == "COMMANDORCONTROL")
    return command_modifier;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> key_code(std::string_view name) {
  std::string u = upper(name);
  // Other single characters, such as "-", fall through to the table.
  if (u.size() == 1) {
    if (is_upper_letter(u[0])) return std::string("Key") + u[0];
    if (is_digit(u[0])) return std::string("Digit") + u[0];
  }
  // The exact length is tested first, so the indexed character exists: "KEYA" gives "KeyA", while
  // "KEYAB" falls through.
  if (u.size() == 4 && u.starts_with("KEY") && is_upper_letter(u[3])) return std::string("Key") + u[3];
  if (u.size() == 6 && u.starts_with("DIGIT") && is_digit(u[5])) return std::string("Digit") + u[5];
  if (u.size() == 4 && u.starts_with("NUM") && is_digit(u[3])) return std::string("Numpad") + u[3];
  if (u.size() == 7 && u.starts_with("NUMPAD") && is_digit(u[6])) return std::string("Numpad") + u[6];
  if (auto f = function_key(u)) return f;
  const auto& table = named_keys();
  if (auto it = table.find(u); it != table.end()) return it->second;
  return std::nullopt;
}

std::optional<menu::Accelerator> parse(std::string_view text, menu::Modifier command_modifier) {
  std::vector<std::string_view> pieces;
  // The text after the last "+" is always pushed, even when empty: "Ctrl+" gives "Ctrl" and "",
  // and an empty text gives one empty piece.
  for (std::size_t start = 0;;) {
    std::size_t plus = text.find('+', start);
    pieces.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }

  // A lone piece must be a key, so "Ctrl" by itself fails here, while "F5" gives "F5" with no
  // modifiers.
  if (pieces.size() == 1) {
    auto code = key_code(trim(pieces[0]));
    if (!code) return std::nullopt;
    return menu::Accelerator{0, *code};
  }

  menu::Accelerator result;
  bool have_key = false;
  for (std::string_view raw : pieces) {
    std::string_view piece = trim(raw);
    // The key must come last: in "K+Ctrl" the key is already set when "Ctrl" arrives. "Ctrl++"
    // fails on its empty piece, so the plus key needs a name such as "NumAdd".
    if (piece.empty() || have_key) return std::nullopt;
    std::string u = upper(piece);
    if (auto m = modifier(u, command_modifier)) {
      // Combining by OR makes a repeated modifier harmless: "Ctrl+Control+K" equals "Ctrl+K".
      result.modifiers |= static_cast<unsigned>(*m);
      continue;
    }
    auto code = key_code(u);
    if (!code) return std::nullopt;
    result.code = *code;
    have_key = true;
  }
  // Reached with modifiers alone, as in "Ctrl+Shift".
  if (!have_key) return std::nullopt;
  return result;
}

}  // namespace lomira::commands::accelerator
