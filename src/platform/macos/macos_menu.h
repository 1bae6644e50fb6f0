#pragma once
// The portable menu tree (menu/menu_model.h) as NSMenu and NSMenuItem
// objects, kept in step with it. A node placed in several menus gets one item
// per place; each observes the node, so a change shows everywhere.
#import <AppKit/AppKit.h>

#include <functional>
#include <memory>
#include <optional>

#include "menu/menu_model.h"

namespace lomira::platform::macos {

class MacPlatform;
class ContainerBinding;

// One bound menu: the menu bar, or a context menu while it is shown.
class MenuTree {
 public:
  // `changed` runs after any of the tree's menus was filled again (its items,
  // and the menus of its submenus, are then new objects).
  MenuTree(MacPlatform& platform, const menu::NodePtr& container, std::function<void()> changed = {});
  ~MenuTree();
  MenuTree(const MenuTree&) = delete;
  MenuTree& operator=(const MenuTree&) = delete;

  NSMenu* ns_menu() const;
  // The NSMenu of a submenu directly inside this menu, found by the node's id
  // or by the node itself; nil when there is none.
  NSMenu* submenu_with_id(const char* id) const;
  NSMenu* submenu_of(const menu::NodePtr& node) const;
  // The menu of the first Services item anywhere in this menu; nil without one.
  NSMenu* services_menu() const;

 private:
  std::shared_ptr<ContainerBinding> root_;
};

// The key equivalent and modifier mask of a shortcut, set on `item` (cleared
// when the shortcut is absent or has no key equivalent).
void set_shortcut(NSMenuItem* item, const std::optional<menu::Accelerator>& accelerator);

}  // namespace lomira::platform::macos
