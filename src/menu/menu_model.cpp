#include "menu/menu_model.h"

#include <algorithm>
#include <atomic>

namespace lomira::menu {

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
  position = std::min(position, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
  notify_children_changed();
}

NodePtr Node::remove_at(std::size_t position) {
  if (position >= children_.size()) return nullptr;
  NodePtr child = children_[position];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
  notify_children_changed();
  return child;
}

bool Node::remove(const Node& child) {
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
  for (auto& w : observers)
    if (auto o = w.lock()) o->node_changed(*this);
}

void Node::notify_children_changed() {
  auto observers = observers_;
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  for (auto& w : observers)
    if (auto o = w.lock()) o->children_changed(*this);
}

std::string next_generated_id() {
  static std::atomic<std::uint32_t> counter{1};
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
