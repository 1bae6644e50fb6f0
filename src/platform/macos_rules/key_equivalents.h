#pragma once
// Menu shortcuts the AppKit way. A menu item there carries a key equivalent
// (the character the key types, or one of the private-use characters AppKit
// gives keys that type nothing, such as the arrows and F1..F35) and a
// modifier mask. The bits below have the values of AppKit's modifier flags
// (Shift 1 << 17, Control 1 << 18, Option 1 << 19, Command 1 << 20); the macOS
// backend checks that at compile time.
//
// Pure functions (thread-safe).
#include <optional>
#include <string>

#include "menu/menu_model.h"

namespace lomira::platform::key_equivalents {

inline constexpr unsigned kShift = 1u << 17;
inline constexpr unsigned kControl = 1u << 18;
inline constexpr unsigned kOption = 1u << 19;
inline constexpr unsigned kCommand = 1u << 20;

struct KeyEquivalent {
  std::string key;             // UTF-8, one character
  unsigned modifier_mask = 0;  // the bits above
  bool operator==(const KeyEquivalent&) const = default;
};

// The key equivalent of a parsed shortcut. Letters are given in lower case
// (Shift stays in the mask, as AppKit expects); the keypad's keys share the
// character of their main-keyboard twin, since a menu cannot tell them apart.
// nullopt for keys no menu item can carry (Caps Lock, Num Lock, the volume
// keys): the item is then shown without a shortcut.
std::optional<KeyEquivalent> key_equivalent(const menu::Accelerator& accelerator);

// The modifier mask alone: Super is the Command key, Alt the Option key.
unsigned modifier_mask(unsigned modifiers);

}  // namespace lomira::platform::key_equivalents
