// Menus: the tree of menu nodes as NSMenu objects, the standard items with
// their AppKit actions, key equivalents, check marks and icons.
#import <AppKit/AppKit.h>

#include <string>
#include <vector>

#include "platform/macos_rules/key_equivalents.h"
#include "platform/macos/macos_images.h"
#include "platform/macos/macos_menu.h"
#include "platform/macos/macos_platform.h"
#include "platform/macos/macos_strings.h"

namespace lomira::platform::macos {
class ItemBinding;
}

// The target of a page-made item (and of About): chooses it, and tells AppKit
// whether it is enabled.
@interface LMMenuItemTarget : NSObject <NSMenuItemValidation> {
 @public
  std::weak_ptr<lomira::platform::macos::ItemBinding> _binding;
}
- (void)activate:(id)sender;
@end

namespace lomira::platform::macos {
namespace {

using menu::MenuKind;
using menu::Node;
using menu::NodePtr;
using menu::PredefinedKind;

// Menu icons are drawn at this size (points); larger images are scaled down.
constexpr double kIconSize = 16;

// A standard item's action from the platform's table: the selector, sent to
// the application or to the first responder (the web view, the key window).
struct StandardAction {
  SEL action;
  bool to_application;
};

std::optional<StandardAction> standard_action(const PlatformData& data, PredefinedKind kind) {
  PredefinedItemData item = data.predefined(kind);
  if (item.action.empty()) return std::nullopt;
  return StandardAction{NSSelectorFromString(ns_string(item.action)), item.to_application};
}

}  // namespace

class ContainerBinding;

// Keeps one NSMenuItem in step with its node.
class ItemBinding : public menu::NodeObserver, public std::enable_shared_from_this<ItemBinding> {
 public:
  ItemBinding(MacPlatform& platform, NodePtr node, std::shared_ptr<std::function<void()>> changed)
      : platform_(platform), node_(std::move(node)), changed_(std::move(changed)) {}

  void node_changed(Node&) override { update(); }
  void children_changed(Node&) override {}

  NSMenuItem* make();
  void update();
  void activate() {
    NodePtr node = node_;  // alive for the whole activation
    platform_.guarded([&] { platform_.activate_item(node); });
  }
  bool enabled() const { return node_->enabled(); }

  MacPlatform& platform_;
  NodePtr node_;
  std::shared_ptr<std::function<void()>> changed_;
  NSMenuItem* item_ = nil;
  LMMenuItemTarget* target_ = nil;           // NSMenuItem holds its target weakly
  std::shared_ptr<ContainerBinding> submenu_;  // Submenu items
  NSMenu* services_ = nil;                   // the Services item's menu
};

// Keeps one NSMenu's items in step with a container node.
class ContainerBinding : public menu::NodeObserver, public std::enable_shared_from_this<ContainerBinding> {
 public:
  ContainerBinding(MacPlatform& platform, NodePtr container, std::shared_ptr<std::function<void()>> changed)
      : platform_(platform), container_(std::move(container)), changed_(std::move(changed)) {
    menu_ = [[NSMenu alloc] initWithTitle:ns_string(container_->text())];
  }

  void node_changed(Node&) override { menu_.title = ns_string(container_->text()); }
  void children_changed(Node&) override {
    rebuild();
    if (changed_ && *changed_) (*changed_)();
  }

  // Brings the menu's items in step with the container's children: the items
  // before and after the part that changed stay as they are, so that adding
  // items costs only their own items, not the whole menu's again.
  void rebuild() {
    const std::vector<NodePtr>& children = container_->children();
    std::size_t before = 0;
    while (before < items_.size() && before < children.size() && items_[before]->node_ == children[before]) ++before;
    std::size_t after = 0;
    while (after < items_.size() - before && after < children.size() - before &&
           items_[items_.size() - 1 - after]->node_ == children[children.size() - 1 - after])
      ++after;
    for (std::size_t i = items_.size() - after; i > before; --i)
      [menu_ removeItemAtIndex:static_cast<NSInteger>(i - 1)];
    std::vector<std::shared_ptr<ItemBinding>> items;
    items.reserve(children.size());
    items.insert(items.end(), items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(before));
    for (std::size_t i = before; i < children.size() - after; ++i) {
      auto binding = std::make_shared<ItemBinding>(platform_, children[i], changed_);
      [menu_ insertItem:binding->make() atIndex:static_cast<NSInteger>(i)];
      children[i]->add_observer(binding);
      items.push_back(std::move(binding));
    }
    items.insert(items.end(), items_.end() - static_cast<std::ptrdiff_t>(after), items_.end());
    items_ = std::move(items);
  }

  NSMenu* find_submenu(const std::function<bool(const Node&)>& match) const {
    for (const auto& item : items_)
      if (item->submenu_ && match(*item->node_)) return item->submenu_->menu_;
    return nil;
  }

  NSMenu* find_services() const {
    for (const auto& item : items_) {
      if (item->services_) return item->services_;
      if (item->submenu_)
        if (NSMenu* found = item->submenu_->find_services()) return found;
    }
    return nil;
  }

  MacPlatform& platform_;
  NodePtr container_;
  std::shared_ptr<std::function<void()>> changed_;
  NSMenu* menu_ = nil;
  std::vector<std::shared_ptr<ItemBinding>> items_;
};

NSMenuItem* ItemBinding::make() {
  if (node_->kind() == MenuKind::Predefined && node_->predefined == PredefinedKind::Separator) {
    item_ = [NSMenuItem separatorItem];
    return item_;
  }
  item_ = [[NSMenuItem alloc] initWithTitle:@"" action:nil keyEquivalent:@""];
  if (node_->is_container()) {
    submenu_ = std::make_shared<ContainerBinding>(platform_, node_, changed_);
    submenu_->rebuild();
    node_->add_observer(submenu_);
    item_.submenu = submenu_->menu_;
  } else if (node_->kind() == MenuKind::Predefined && node_->predefined == PredefinedKind::Services) {
    // The system fills it once it is registered as the services menu.
    services_ = [[NSMenu alloc] initWithTitle:@"Services"];
    item_.submenu = services_;
  } else if (auto standard = node_->predefined ? standard_action(platform_.data(), *node_->predefined) : std::nullopt) {
    item_.action = standard->action;
    item_.target = standard->to_application ? NSApp : nil;
  } else {
    // Page-made items and About: chosen through the shell.
    target_ = [[LMMenuItemTarget alloc] init];
    target_->_binding = weak_from_this();
    item_.target = target_;
    item_.action = @selector(activate:);
  }
  update();
  return item_;
}

void ItemBinding::update() {
  if (!item_ || item_.isSeparatorItem) return;
  std::string label = node_->text();
  std::optional<menu::Accelerator> shortcut = node_->accelerator();
  if (node_->kind() == MenuKind::Predefined && node_->predefined) {
    const PlatformData& data = platform_.data();
    label = data.item_label(*node_, platform_.application_name());
    shortcut = data.predefined(*node_->predefined).shortcut;
  }
  item_.title = ns_string(label);
  if (submenu_) submenu_->menu_.title = item_.title;
  // Page-made items are enabled through their target's validation; the
  // standard ones by AppKit's validation of their action.
  item_.enabled = node_->enabled();
  item_.state = node_->kind() == MenuKind::Check && node_->checked() ? NSControlStateValueOn : NSControlStateValueOff;
  set_shortcut(item_, shortcut);

  const auto& icon = node_->icon();
  NSImage* image = nil;
  if (icon) {
    if (const auto* name = std::get_if<std::string>(&*icon))
      image = named_image(*name);
    else
      image = image_from_rgba(std::get<config::Image>(*icon), kIconSize);
  }
  item_.image = image;
}

void set_shortcut(NSMenuItem* item, const std::optional<menu::Accelerator>& accelerator) {
  std::optional<key_equivalents::KeyEquivalent> equivalent;
  if (accelerator) equivalent = key_equivalents::key_equivalent(*accelerator);
  static_assert(key_equivalents::kShift == NSEventModifierFlagShift);
  static_assert(key_equivalents::kControl == NSEventModifierFlagControl);
  static_assert(key_equivalents::kOption == NSEventModifierFlagOption);
  static_assert(key_equivalents::kCommand == NSEventModifierFlagCommand);
  if (!equivalent) {
    item.keyEquivalent = @"";
    item.keyEquivalentModifierMask = 0;
    return;
  }
  item.keyEquivalent = ns_string(equivalent->key);
  item.keyEquivalentModifierMask = static_cast<NSEventModifierFlags>(equivalent->modifier_mask);
}

// ---- the tree -------------------------------------------------------------------------

MenuTree::MenuTree(MacPlatform& platform, const menu::NodePtr& container, std::function<void()> changed)
    : root_(std::make_shared<ContainerBinding>(platform, container,
                                               std::make_shared<std::function<void()>>(std::move(changed)))) {
  root_->rebuild();
  container->add_observer(root_);
}

MenuTree::~MenuTree() {
  // The observers go with their bindings; the callbacks must not outlive the
  // tree's owner.
  if (root_->changed_) *root_->changed_ = nullptr;
}

NSMenu* MenuTree::ns_menu() const { return root_->menu_; }

NSMenu* MenuTree::submenu_with_id(const char* id) const {
  return root_->find_submenu([&](const Node& node) { return node.id() == id; });
}

NSMenu* MenuTree::submenu_of(const menu::NodePtr& node) const {
  return root_->find_submenu([&](const Node& candidate) { return &candidate == node.get(); });
}

NSMenu* MenuTree::services_menu() const { return root_->find_services(); }

}  // namespace lomira::platform::macos

@implementation LMMenuItemTarget

- (void)activate:(id)sender {
  if (auto binding = _binding.lock()) binding->activate();
}

- (BOOL)validateMenuItem:(NSMenuItem*)menuItem {
  auto binding = _binding.lock();
  return binding && binding->enabled();
}

@end
