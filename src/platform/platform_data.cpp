#include "platform/platform_data.h"

namespace lomira::platform {
namespace {

using menu::Accelerator;
using menu::Modifier;
using menu::PredefinedKind;
using P = PredefinedKind;

constexpr unsigned kNone = 0;
constexpr unsigned kCmd = static_cast<unsigned>(Modifier::Super);
constexpr unsigned kCtrl = static_cast<unsigned>(Modifier::Control);
constexpr unsigned kShift = static_cast<unsigned>(Modifier::Shift);
constexpr unsigned kAlt = static_cast<unsigned>(Modifier::Alt);

std::optional<Accelerator> key(unsigned mods, const char* code) { return Accelerator{mods, code}; }

// Indexed by PredefinedKind.
std::vector<PredefinedItemData> macos_items() {
  return {
      /* Separator */ {"", std::nullopt},
      /* Copy */ {"&Copy", key(kCmd, "KeyC")},
      /* Cut */ {"Cu&t", key(kCmd, "KeyX")},
      /* Paste */ {"&Paste", key(kCmd, "KeyV")},
      /* SelectAll */ {"Select &All", key(kCmd, "KeyA")},
      /* Undo */ {"Undo", key(kCmd, "KeyZ")},
      /* Redo */ {"Redo", key(kShift | kCmd, "KeyZ")},
      /* Minimize */ {"&Minimize", key(kCmd, "KeyM")},
      /* Maximize */ {"Zoom", std::nullopt},
      /* Fullscreen */ {"Toggle Full Screen", key(kCtrl | kCmd, "KeyF")},
      /* Hide */ {"Hide {name}", key(kCmd, "KeyH")},
      /* HideOthers */ {"Hide Others", key(kAlt | kCmd, "KeyH")},
      /* ShowAll */ {"Show All", std::nullopt},
      /* CloseWindow */ {"C&lose Window", key(kCmd, "KeyW")},
      /* Quit */ {"Quit {name}", key(kCmd, "KeyQ")},
      /* About */ {"About {name}", std::nullopt},
      /* Services */ {"Services", std::nullopt},
      /* BringAllToFront */ {"Bring All to Front", std::nullopt},
  };
}

// Linux: Ctrl where macOS has Cmd. Full screen is F11 (Ctrl+F belongs to the
// page's find); the X11 desktop has no application hiding, services or
// bring-all-to-front, so those items are marked unavailable. "Hide" minimizes
// the application's windows.
std::vector<PredefinedItemData> linux_items() {
  return {
      /* Separator */ {"", std::nullopt},
      /* Copy */ {"&Copy", key(kCtrl, "KeyC")},
      /* Cut */ {"Cu&t", key(kCtrl, "KeyX")},
      /* Paste */ {"&Paste", key(kCtrl, "KeyV")},
      /* SelectAll */ {"Select &All", key(kCtrl, "KeyA")},
      /* Undo */ {"Undo", key(kCtrl, "KeyZ")},
      /* Redo */ {"Redo", key(kShift | kCtrl, "KeyZ")},
      /* Minimize */ {"&Minimize", key(kCtrl, "KeyM")},
      /* Maximize */ {"Zoom", std::nullopt},
      /* Fullscreen */ {"Toggle Full Screen", key(kNone, "F11")},
      /* Hide */ {"Hide {name}", key(kCtrl, "KeyH")},
      /* HideOthers */ {"Hide Others", std::nullopt, false},
      /* ShowAll */ {"Show All", std::nullopt, false},
      /* CloseWindow */ {"C&lose Window", key(kCtrl, "KeyW")},
      /* Quit */ {"Quit {name}", key(kCtrl, "KeyQ")},
      /* About */ {"About {name}", std::nullopt},
      /* Services */ {"Services", std::nullopt, false},
      /* BringAllToFront */ {"Bring All to Front", std::nullopt, false},
  };
}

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
  return predefined_items.at(static_cast<std::size_t>(kind));
}

const PlatformData& macos_platform_data() {
  static const PlatformData data{"macos", Modifier::Super, "/", ":", standard_menu(), macos_items(),
                                 BridgeWay::Scheme};
  return data;
}

const PlatformData& linux_platform_data() {
  static const PlatformData data{"linux", Modifier::Control, "/", ":", standard_menu(), linux_items(),
                                 BridgeWay::MessageChannel};
  return data;
}

}  // namespace lomira::platform
