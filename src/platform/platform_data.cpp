/*
 * Holds the menu tables of macOS and Linux and hands each out as one constant PlatformData. The
 * item tables are positional: a PredefinedKind's numeric value is its row index, so both lists
 * must keep the enum's order. To label a menu node, item_label either returns the node's own text
 * or goes to predefined_label, which reads the row through predefined(), puts in the application's
 * name and strips the mnemonics. The submenu layout is shared by both platforms.
 */
#include "platform/platform_data.h"

namespace lomira::platform {
namespace {

using menu::Accelerator;
using menu::Modifier;
using menu::PredefinedKind;
using P = PredefinedKind;

constexpr unsigned kNone = 0;
// The modifiers are converted to unsigned so that table rows can join them with |, as Redo does
// with kShift | kCmd.
constexpr unsigned kCmd = static_cast<unsigned>(Modifier::Super);
constexpr unsigned kCtrl = static_cast<unsigned>(Modifier::Control);
constexpr unsigned kShift = static_cast<unsigned>(Modifier::Shift);
constexpr unsigned kAlt = static_cast<unsigned>(Modifier::Alt);

std::optional<Accelerator> key(unsigned mods, const char* code) { return Accelerator{mods, code}; }

// The defaults describe an available item with an empty action, so a row giving just a label and a
// shortcut is complete; a row marked unavailable passes false third.
PredefinedItemData item(std::string label, std::optional<Accelerator> shortcut, bool available = true,
                        std::string action = {}, bool to_application = false) {
  PredefinedItemData d;
  d.label = std::move(label);
  d.shortcut = std::move(shortcut);
  d.available = available;
  d.action = std::move(action);
  d.to_application = to_application;
  return d;
}

// Indexed by PredefinedKind.
std::vector<PredefinedItemData> macos_items() {
  // Names for the last argument of the rows below. Selectors such as terminate: and hide: are
  // implemented by the application object, while copy: or performClose: depend on what has the
  // focus and so go to the responder.
  constexpr bool kToApp = true, kToResponder = false;
  return {
      /* Separator */ item("", std::nullopt),
      /* Copy */ item("&Copy", key(kCmd, "KeyC"), true, "copy:", kToResponder),
      /* Cut */ item("Cu&t", key(kCmd, "KeyX"), true, "cut:", kToResponder),
      /* Paste */ item("&Paste", key(kCmd, "KeyV"), true, "paste:", kToResponder),
      /* SelectAll */ item("Select &All", key(kCmd, "KeyA"), true, "selectAll:", kToResponder),
      /* Undo */ item("Undo", key(kCmd, "KeyZ"), true, "undo:", kToResponder),
      /* Redo */ item("Redo", key(kShift | kCmd, "KeyZ"), true, "redo:", kToResponder),
      /* Minimize */ item("&Minimize", key(kCmd, "KeyM"), true, "performMiniaturize:", kToResponder),
      /* Maximize */ item("Zoom", std::nullopt, true, "performZoom:", kToResponder),
      /* Fullscreen */ item("Toggle Full Screen", key(kCtrl | kCmd, "KeyF"), true, "toggleFullScreen:", kToResponder),
      /* Hide */ item("Hide {name}", key(kCmd, "KeyH"), true, "hide:", kToApp),
      /* HideOthers */ item("Hide Others", key(kAlt | kCmd, "KeyH"), true, "hideOtherApplications:", kToApp),
      /* ShowAll */ item("Show All", std::nullopt, true, "unhideAllApplications:", kToApp),
      /* CloseWindow */ item("C&lose Window", key(kCmd, "KeyW"), true, "performClose:", kToResponder),
      /* Quit */ item("Quit {name}", key(kCmd, "KeyQ"), true, "terminate:", kToApp),
      /* About */ item("About {name}", std::nullopt),
      /* Services */ item("Services", std::nullopt),
      /* BringAllToFront */ item("Bring All to Front", std::nullopt, true, "arrangeInFront:", kToApp),
  };
}

// Linux: Ctrl where macOS has Cmd. Full screen is F11 (Ctrl+F belongs to the
// page's find); the X11 desktop has no application hiding, services or
// bring-all-to-front, so those items are marked unavailable. "Hide" minimizes
// the application's windows.
std::vector<PredefinedItemData> linux_items() {
  // Items the desktop lacks keep their row with available set to false: removing one would shift
  // every later kind to the wrong entry. No row names an action, so that field stays empty
  // throughout.
  return {
      /* Separator */ item("", std::nullopt),
      /* Copy */ item("&Copy", key(kCtrl, "KeyC")),
      /* Cut */ item("Cu&t", key(kCtrl, "KeyX")),
      /* Paste */ item("&Paste", key(kCtrl, "KeyV")),
      /* SelectAll */ item("Select &All", key(kCtrl, "KeyA")),
      /* Undo */ item("Undo", key(kCtrl, "KeyZ")),
      /* Redo */ item("Redo", key(kShift | kCtrl, "KeyZ")),
      /* Minimize */ item("&Minimize", key(kCtrl, "KeyM")),
      /* Maximize */ item("Zoom", std::nullopt),
      /* Fullscreen */ item("Toggle Full Screen", key(kNone, "F11")),
      /* Hide */ item("Hide {name}", key(kCtrl, "KeyH")),
      /* HideOthers */ item("Hide Others", std::nullopt, false),
      /* ShowAll */ item("Show All", std::nullopt, false),
      /* CloseWindow */ item("C&lose Window", key(kCtrl, "KeyW")),
      /* Quit */ item("Quit {name}", key(kCtrl, "KeyQ")),
      /* About */ item("About {name}", std::nullopt),
      /* Services */ item("Services", std::nullopt, false),
      /* BringAllToFront */ item("Bring All to Front", std::nullopt, false),
  };
}

// The layout does not look at availability: Services and HideOthers are listed for Linux too,
// although its table marks them unavailable. The first title is still the raw {name} placeholder
// here.
std::vector<StandardSubmenu> standard_menu() {
  return {
      {"{name}", std::nullopt,
       {P::About, P::Separator, P::Services, P::Separator, P::Hide, P::HideOthers, P::Separator, P::Quit}},
      {"File", std::nullopt, {P::CloseWindow}},
      {"Edit", std::nullopt, {P::Undo, P::Redo, P::Separator, P::Cut, P::Copy, P::Paste, P::SelectAll}},
      {"View", std::nullopt, {P::Fullscreen}},
      {"Window", kWindowMenuId, {P::Minimize, P::Maximize, P::Separator, P::CloseWindow}},
      {"Help", kHelpMenuId, {}},
  };
}

}  // namespace

PredefinedItemData PlatformData::predefined(menu::PredefinedKind kind) const {
  // at() throws std::out_of_range for a kind past the end of the table, where plain indexing would
  // read invalid memory.
  return predefined_items.at(static_cast<std::size_t>(kind));
}

std::string PlatformData::item_label(const menu::Node& node, std::string_view app_name) const {
  // A predefined node's own text wins over the table and is returned as it stands, mnemonics
  // included. The test for an unset kind must come before the dereference in the last condition.
  // Separators return their text as well, so they never take a label from the table.
  if (node.kind() != menu::MenuKind::Predefined || !node.predefined || !node.text().empty() ||
      *node.predefined == PredefinedKind::Separator)
    return node.text();
  return predefined_label(*node.predefined, app_name);
}

std::string PlatformData::predefined_label(menu::PredefinedKind kind, std::string_view app_name) const {
  std::string label = predefined(kind).label;
  if (auto pos = label.find("{name}"); pos != std::string::npos) {
    // The 6 is the length of "{name}"; just the first placeholder is replaced. With the name
    // "Notes", "Quit {name}" becomes "Quit Notes".
    label.replace(pos, 6, app_name);
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    // Trimming matters when the name is empty: "Quit {name}" becomes "Quit " with a trailing
    // space, then first is 0 and last is 3, which keeps the four characters of "Quit".
    auto first = label.find_first_not_of(kSpace);
    auto last = label.find_last_not_of(kSpace);
    // A label of nothing but whitespace has no first character to keep, so it becomes empty before
    // npos can enter the length calculation.
    label = first == std::string::npos ? "" : label.substr(first, last - first + 1);
  }
  return menu::strip_mnemonics(label);
}

const PlatformData& macos_platform_data() {
  // Built on the first call and kept until the process exits, so callers may hold on to the
  // reference. Initialization of a local static is thread-safe, and the data is const afterwards.
  static const PlatformData data{"macos", Modifier::Super, "/", ":", standard_menu(), macos_items(),
                                 BridgeWay::Scheme};
  return data;
}

const PlatformData& linux_platform_data() {
  // Apart from its name and item table, Linux differs in the main modifier, the bridge way and a
  // last flag that the macOS initializer leaves at its default.
  static const PlatformData data{"linux", Modifier::Control, "/", ":", standard_menu(), linux_items(),
                                 BridgeWay::MessageChannel, true};
  return data;
}

}  // namespace lomira::platform
