#pragma once
// Conventions of a platform as plain data: its OS name, which modifier
// "CmdOrCtrl" means, the labels and shortcuts of the built-in menu items, and
// the layout of the standard application menu. Both the Linux and the macOS
// tables live here so that either can be tested on any host.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_model.h"

namespace lomira::platform {

struct PredefinedItemData {
  // Default label, mnemonic markers included ("&Copy"); "{name}" stands for
  // the application's name. Empty for separators.
  std::string label;
  std::optional<menu::Accelerator> shortcut;
  // False when the platform has no such action (the item is left out of the
  // standard menu and shown disabled when a page asks for it).
  bool available = true;
  // The platform's action for the item (macOS: the selector sent, "copy:");
  // empty when the item has none of its own (separator, About, Services).
  std::string action;
  // The action goes to the application object instead of the first
  // responder (the focused view, then its window).
  bool to_application = false;
};

struct StandardSubmenu {
  std::string title;  // "{name}" for the application submenu
  std::optional<std::string> id;  // "__shell_window_menu__", "__shell_help_menu__"
  std::vector<menu::PredefinedKind> items;
};

// The way a page's command calls take first. The message channel is used
// only where the engine side has set it up for the document; otherwise, and
// where the scheme comes first, calls go over the "ipc" scheme and, once that
// fails in a document, over the script message interface.
enum class BridgeWay { MessageChannel, Scheme };

struct PlatformData {
  std::string os_name;             // "linux", "macos"
  menu::Modifier command_modifier;  // what CmdOrCtrl and "Cmd" in menu tables mean
  std::string path_separator;      // "/"
  std::string path_delimiter;      // ":"
  std::vector<StandardSubmenu> app_menu;
  PredefinedItemData predefined(menu::PredefinedKind kind) const;
  // The label an item shows: its own text, or for a built-in item without
  // one, the table's label with the application's name put in for "{name}",
  // trimmed, its mnemonic markers removed.
  std::string item_label(const menu::Node& node, std::string_view app_name) const;
  // A built-in item's label from the table alone (as item_label gives it for
  // an item without text).
  std::string predefined_label(menu::PredefinedKind kind, std::string_view app_name) const;
  std::vector<PredefinedItemData> predefined_items;  // indexed by PredefinedKind
  // On WebKitGTK a round trip over the frame message channel costs a third of
  // one over a custom scheme; on macOS the scheme handler is the fast path.
  BridgeWay first_bridge_way = BridgeWay::Scheme;
  // Whether the app keeps to one instance with a lock file where no session
  // bus decided (Linux). On macOS the system keeps one instance of a bundle
  // and sends it the reopen event, and the app writes nothing of its own.
  bool instance_lock = false;
};

const PlatformData& linux_platform_data();
const PlatformData& macos_platform_data();

inline constexpr const char* kWindowMenuId = "__shell_window_menu__";
inline constexpr const char* kHelpMenuId = "__shell_help_menu__";

}  // namespace lomira::platform
