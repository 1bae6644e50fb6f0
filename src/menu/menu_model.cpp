/*
 * Changes the shared menu tree and tells observers of each change, measures what a menu would
 * show, and provides ids and label text for its items. Every edit is made first and announced
 * second, so an observer reads the new state from the node. Insertion checks no size limit: a
 * caller that needs one runs measure_menu with the nodes to be added, then menu_size_error, before
 * it inserts.
 */
#include "menu/menu_model.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <unordered_map>

namespace lomira::menu {

// Like the other setters, this notifies even when the new value equals the old one.
void Node::set_text(std::string text) {
  text_ = std::move(text);
  notify_changed();
}
void Node::set_enabled(bool enabled) {
  enabled_ = enabled;
  notify_changed();
}
void Node::set_checked(bool checked) {
  checked_ = checked;
  notify_changed();
}
void Node::set_accelerator(std::optional<Accelerator> accelerator) {
  accelerator_ = std::move(accelerator);
  notify_changed();
}
void Node::set_icon(std::optional<ItemIcon> icon) {
  icon_ = std::move(icon);
  notify_changed();
}

void Node::insert(std::size_t position, NodePtr child) {
  // A position past the end appends: 9 in a list of 3 becomes 3.
  position = std::min(position, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
  notify_children_changed();
}

void Node::insert_all(std::size_t position, std::vector<NodePtr> children) {
  if (children.empty()) return;
  position = std::min(position, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position),
                   std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
  notify_children_changed();
}

NodePtr Node::remove_at(std::size_t position) {
  if (position >= children_.size()) return nullptr;
  // Copied before the erase, so the child survives even when this list held the last reference.
  NodePtr child = children_[position];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
  notify_children_changed();
  return child;
}

bool Node::remove(const Node& child) {
  // Compares identity, not id, and takes out only the first place if the node is listed twice. The
  // erase may destroy `child`, so it must not be used afterwards.
  auto it = std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == &child; });
  if (it == children_.end()) return false;
  children_.erase(it);
  notify_children_changed();
  return true;
}

void Node::add_observer(std::weak_ptr<NodeObserver> observer) {
  // Widgets come and go with every rendering; drop the observers gone since.
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  observers_.push_back(std::move(observer));
}

void Node::notify_changed() {
  // Observers may go away at any time; drop the dead ones as we go.
  auto observers = observers_;
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  // Loops over the copy because a callback may call add_observer and so reallocate observers_; an
  // observer added meanwhile first hears of the next change. The lock keeps each observer alive
  // during its call.
  for (auto& w : observers)
    if (auto o = w.lock()) o->node_changed(*this);
}

void Node::notify_children_changed() {
  auto observers = observers_;
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  // Uses a copy for the same reason as notify_changed: rendering new children may register
  // observers on this node.
  for (auto& w : observers)
    if (auto o = w.lock()) o->children_changed(*this);
}

namespace {

class MenuMeasure {
 public:
  MenuMeasure(const Node* container, const std::vector<NodePtr>& added) : container_(container), added_(added) {}

  // The size of what `node` shows below itself, at `level` levels of
  // submenus below the root. Sizes saturate past the limits.
  MenuSize of(const Node& node, std::size_t level) {
    // A size stored at one level serves at every other. It is cut short only at a limit, and a cut
    // by depth already reads 17, which carries up to the root and rejects the whole menu.
    if (auto it = sizes_.find(&node); it != sizes_.end()) return it->second;
    MenuSize size;
    auto add = [&](const NodePtr& child) {
      size.items = std::min(size.items + 1, kMaxMenuItems + 1);
      if (!child->is_container()) return;
      // The root is level 0, so a submenu found at level 16 would be the 17th below it. Stopping
      // here also ends the descent if a submenu contains itself, since its size is not stored
      // until its children are done.
      if (level >= kMaxMenuDepth) {
        size.depth = kMaxMenuDepth + 1;
        return;
      }
      const MenuSize below = of(*child, level + 1);
      // A submenu with 3 plain items adds 1 + 3 = 4, and shown in two places it adds 8.
      size.items = std::min(size.items + below.items, kMaxMenuItems + 1);
      size.depth = std::max(size.depth, std::min(below.depth + 1, kMaxMenuDepth + 1));
    };
    for (const NodePtr& child : node.children()) add(child);
    // Counted as part of the container's own size, so the added nodes count again wherever that
    // container is shown.
    if (&node == container_)
      for (const NodePtr& child : added_) add(child);
    sizes_.emplace(&node, size);
    return size;
  }

 private:
  const Node* container_;
  // Held by reference: the list must outlive this object, which measure_menu uses within a single
  // call.
  const std::vector<NodePtr>& added_;
  std::unordered_map<const Node*, MenuSize> sizes_;
};

}  // namespace

MenuSize measure_menu(const Node& root, const Node* container, const std::vector<NodePtr>& added) {
  return MenuMeasure(container, added).of(root, 0);
}

std::optional<std::string> menu_size_error(const MenuSize& size) {
  // Depth is tested first because the item count is incomplete once the descent was cut off.
  if (size.depth > kMaxMenuDepth)
    return "menu error: submenus cannot be nested more than " + std::to_string(kMaxMenuDepth) + " levels deep";
  if (size.items > kMaxMenuItems)
    return "menu error: a menu cannot show more than " + std::to_string(kMaxMenuItems) +
           " items (a submenu counts for every place it is shown)";
  return std::nullopt;
}

std::string next_generated_id() {
  static std::atomic<std::uint32_t> counter{1};
  // Relaxed order is enough, since only the number's uniqueness matters and no other data is
  // published with it.
  return std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

NodePtr make_node(MenuKind kind, std::optional<std::string> id) {
  std::string generated = next_generated_id();
  return std::make_shared<Node>(kind, id ? std::move(*id) : std::move(generated));
}

std::string strip_mnemonics(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // "Save && &Quit" becomes "Save & Quit": the pair yields one "&" and is skipped whole, the
      // single one is dropped. A lone "&" at the end is dropped too.
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace lomira::menu
