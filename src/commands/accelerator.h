#pragma once
// Keyboard shortcut texts of menu items ("CmdOrCtrl+Shift+S", "F5", "alt+Up").
//
// Grammar: modifier names and one key name joined by "+", modifiers first. A
// text of one piece is a key alone. With several pieces, each is trimmed of
// surrounding white space and compared without regard to case; modifiers are
// read until the first piece that is not a modifier, which is the key. An empty
// piece, a piece after the key, a text with modifiers but no key and an unknown
// key name do not parse.
//
// Modifiers: ALT, OPTION (Alt); CTRL, CONTROL (Control); CMD, COMMAND, SUPER
// (Super: the Command key on macOS); SHIFT; CMDORCTRL, CMDORCONTROL,
// COMMANDORCTRL, COMMANDORCONTROL (the platform's command modifier: Super on
// macOS, Control on Linux).
//
// Keys are reported by their W3C UI Events "code" value ("KeyS", "Digit1",
// "Comma", "ArrowUp", "NumpadAdd", "AudioVolumeUp", ...).
//
// Thread-safe (pure functions).
#include <optional>
#include <string>
#include <string_view>

#include "menu/menu_model.h"

namespace lomira::commands::accelerator {

// The shortcut `text` names, or nullopt when it does not parse.
std::optional<menu::Accelerator> parse(std::string_view text, menu::Modifier command_modifier);

// The W3C "code" value of one key name ("s" -> "KeyS", "esc" -> "Escape"), or
// nullopt when it names no key.
std::optional<std::string> key_code(std::string_view name);

}  // namespace lomira::commands::accelerator
