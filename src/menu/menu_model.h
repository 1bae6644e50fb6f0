#pragma once
// The portable menu tree. The page's menu commands and the application menu build
// it; platform backends render it and keep their native widgets in step with it
// through change notifications. Objects are shared, not copied: one item placed
// in two menus shows a change in both.
//
// Threading: the tree is created and changed on the main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/image.h"

namespace lomira::menu {

enum class Modifier : unsigned { None = 0, Alt = 1, Control = 2, Super = 4, Shift = 8 };
inline unsigned operator|(unsigned a, Modifier b) { return a | static_cast<unsigned>(b); }

// A parsed keyboard shortcut: modifiers plus a key named by its W3C UI Events
// "code" value ("KeyS", "Digit1", "F5", "ArrowUp", "Comma", ...).
struct Accelerator {
  unsigned modifiers = 0;  // Modifier bits
  std::string code;
  bool operator==(const Accelerator&) const = default;
};

// Items with a native action and no activation message.
enum class PredefinedKind {
  Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen,
  Hide, HideOthers, ShowAll, CloseWindow, Quit, About, Services, BringAllToFront
};

struct AboutDetails {
  std::optional<std::string> name, version, short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments, copyright, license, website, website_label, credits;
  std::optional<config::Image> icon;
};

// The named template images of the platform ("Add", "User", ...), or an image.
using ItemIcon = std::variant<std::string /* native name */, config::Image>;

enum class MenuKind { Menu, MenuItem, Predefined, Submenu, Check, Icon };

class Node;
using NodePtr = std::shared_ptr<Node>;

// Receives every change of a node, to keep native widgets in step.
class NodeObserver {
 public:
  virtual ~NodeObserver() = default;
  virtual void node_changed(Node& node) = 0;           // text, enabled, checked, accelerator, icon
  virtual void children_changed(Node& container) = 0;  // items added, removed or moved
};

// One menu object: a menu, a submenu, or an item of any kind.
class Node : public std::enable_shared_from_this<Node> {
 public:
  Node(MenuKind kind, std::string id) : kind_(kind), id_(std::move(id)) {}
  virtual ~Node() = default;

  MenuKind kind() const { return kind_; }
  const std::string& id() const { return id_; }

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool checked() const { return checked_; }
  void set_checked(bool checked);
  const std::optional<Accelerator>& accelerator() const { return accelerator_; }
  void set_accelerator(std::optional<Accelerator> accelerator);
  const std::optional<ItemIcon>& icon() const { return icon_; }
  void set_icon(std::optional<ItemIcon> icon);

  // Predefined items.
  std::optional<PredefinedKind> predefined;
  std::optional<AboutDetails> about;  // About: nullopt shows the plain panel

  // Menus and submenus.
  const std::vector<NodePtr>& children() const { return children_; }
  void insert(std::size_t position, NodePtr child);  // position <= size
  void append(NodePtr child) { insert(children_.size(), std::move(child)); }
  // Inserts `children` in order from `position` on, with one notification.
  void insert_all(std::size_t position, std::vector<NodePtr> children);
  NodePtr remove_at(std::size_t position);
  bool remove(const Node& child);  // false: not a direct child

  bool is_container() const { return kind_ == MenuKind::Menu || kind_ == MenuKind::Submenu; }

  void add_observer(std::weak_ptr<NodeObserver> observer);

 private:
  void notify_changed();
  void notify_children_changed();

  MenuKind kind_;
  std::string id_;
  std::string text_;
  bool enabled_ = true;
  bool checked_ = false;
  std::optional<Accelerator> accelerator_;
  std::optional<ItemIcon> icon_;
  std::vector<NodePtr> children_;
  std::vector<std::weak_ptr<NodeObserver>> observers_;
};

// What a native menu can show: submenus nested at most kMaxMenuDepth levels
// below the menu, and at most kMaxMenuItems items in all, where a shared
// submenu's items count once for every place it is shown (as each place is
// rendered of its own).
inline constexpr std::size_t kMaxMenuDepth = 16;
inline constexpr std::size_t kMaxMenuItems = 10000;

struct MenuSize {
  std::size_t items = 0;  // every place an item is shown, up to kMaxMenuItems + 1
  std::size_t depth = 0;  // levels of submenus, up to kMaxMenuDepth + 1
};

// The size of what `root` shows, with `added` inserted into `container`
// (when given) as if already there. Each distinct node is visited once, and
// nothing below kMaxMenuDepth + 1 levels, so it costs no more than the nodes
// within that depth, however they are shared.
MenuSize measure_menu(const Node& root, const Node* container = nullptr, const std::vector<NodePtr>& added = {});

// The error text for a menu of that size, or nullopt when a native menu can
// show it.
std::optional<std::string> menu_size_error(const MenuSize& size);

// Process-wide counter for generated item ids; starts at 1, advanced by every
// menu object created, also internal ones.
std::string next_generated_id();

// Creates a node with `id`, or a generated id when none is given. Every
// creation advances the counter.
NodePtr make_node(MenuKind kind, std::optional<std::string> id = std::nullopt);

// Removes mnemonic markers: a single "&" disappears, "&&" becomes "&".
std::string strip_mnemonics(std::string_view text);

}  // namespace lomira::menu
