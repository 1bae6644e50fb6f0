// The menu module: native menus built from the page's descriptions, changed
// afterwards, shown as context menus, installed as the application menu, and
// item activations sent to the page over the item's channel.
//
// Every menu object handed to the page lives in the calling web view's
// ResourceRegistry as a MenuResource. The menu tree is touched on the main
// thread only: synchronous commands run there, and the three asynchronous ones
// (popup, set_as_app_menu, set_as_window_menu) do their native work there
// through call_on_main.
#include <algorithm>
#include <unordered_set>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/args.h"
#include "bridge/channel.h"
#include "bridge/main_thread.h"
#include "commands/menu_channels.h"
#include "commands/menu_items.h"
#include "commands/menu_page_channel.h"
#include "commands/modules.h"
#include "shell/app_menu.h"
#include "app/app_state.h"

namespace lomira::commands {
namespace {

using bridge::Args;
using bridge::CommandError;
using bridge::Invocation;
using menu::MenuKind;
using menu::NodePtr;
using nlohmann::json;

constexpr const char* kUnexpectedKind = "unexpected menu item kind";
constexpr const char* kNotAChild = "menu error: This menu item is not a child of this `Menu` or `Submenu`";

// State of the module that lives beside the menu tree (main thread only).
struct ModuleState {
  explicit ModuleState(AppState& a) : app(a) {}
  AppState& app;
  std::map<std::string, NodePtr, std::less<>> window_menus;  // by window label
  NodePtr help_menu;
};
using StatePtr = std::shared_ptr<ModuleState>;

// One command's view of its arguments and of the calling web view.
class MenuCall {
 public:
  MenuCall(ModuleState& state, Invocation& inv) : state_(state), inv_(inv), args_(inv) {}

  const Args& args() const { return args_; }
  AppState& app() { return state_.app; }
  ModuleState& state() { return state_; }
  Invocation& inv() { return inv_; }

  // ---- argument readers -------------------------------------------------------
  // Menu descriptions are read from a copy in the menu readers' own JSON type
  // (their order does not matter; they are small).
  template <class Read>
  auto decode(std::string_view key, const bridge::PageJson& value, Read read) const
      -> decltype(read(std::declval<const json&>())) {
    try {
      const json description(value);
      return read(description);
    } catch (const DecodeError& e) {
      args_.fail(key, e.what());
    }
  }
  MenuKind kind(std::string_view key = "kind") const {
    return decode(key, args_.required(key), read_menu_kind);
  }
  std::vector<ItemSpec> items() const { return decode("items", args_.required("items"), read_item_specs); }

  // ---- the calling web view's registry ------------------------------------------
  ResourceRegistry& registry() {
    if (!entry_) {
      entry_ = state_.app.webview(inv_.webview_label);
      if (!entry_) throw CommandError("menu error: the calling web view is gone");
    }
    return entry_->resources;
  }
  NodePtr get(std::uint32_t rid, MenuKind kind) { return get_menu_object(registry(), rid, kind); }

  // [resource id, item id]
  json hand_out_pair(const NodePtr& node) {
    std::uint32_t rid = registry().add(std::make_shared<MenuResource>(node));
    return json::array({rid, node->id()});
  }
  // [resource id, item id, kind]: added to the registry anew on every hand-out.
  json hand_out_triple(const NodePtr& node) {
    std::uint32_t rid = registry().add(std::make_shared<MenuResource>(node));
    return json::array({rid, node->id(), menu_kind_name(node->kind())});
  }

  MakeContext make_context() {
    std::string webview_label = inv_.webview_label;
    AppState* app = &state_.app;
    return MakeContext{state_.app.platform().data(), state_.app.context().package.name, registry(),
                       [app, webview_label](const std::string& item_id, const HandlerSpec& handler) {
                         app->menu_channels().set(item_id, make_page_channel(*app, webview_label, handler.channel_id));
                       }};
  }

 private:
  ModuleState& state_;
  Invocation& inv_;
  Args args_;
  std::shared_ptr<WebViewEntry> entry_;
};

void require_container(MenuKind kind) {
  if (kind != MenuKind::Menu && kind != MenuKind::Submenu) throw CommandError(kUnexpectedKind);
}

void require_one_of(MenuKind kind, std::initializer_list<MenuKind> accepted) {
  for (MenuKind k : accepted)
    if (k == kind) return;
  throw CommandError(kUnexpectedKind);
}

// True when `target` is `root` or lies somewhere below it. Each node is
// looked at once, however it is shared.
bool reaches(const NodePtr& root, const menu::Node* target) {
  std::vector<const menu::Node*> stack{root.get()};
  std::unordered_set<const menu::Node*> seen;
  while (!stack.empty()) {
    const menu::Node* n = stack.back();
    stack.pop_back();
    if (n == target) return true;
    if (!seen.insert(n).second) continue;
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  return false;
}

// Throws the size error when what `root` shows, with `added` in `container`,
// is more than a native menu can show.
void require_showable(const menu::Node& root, const menu::Node* container = nullptr,
                      const std::vector<NodePtr>& added = {}) {
  if (auto error = menu::menu_size_error(menu::measure_menu(root, container, added))) throw CommandError(*error);
}

// Places `children` in `container` from `position` on, in one change. A
// submenu that would contain itself ends the placing: the children before it
// are placed, then its error is thrown. Neither the container nor the
// installed application menu may grow past what a native menu shows: then
// none is placed (checked before anything is rendered).
void place(AppState& app, const NodePtr& container, std::size_t position, std::vector<NodePtr> children) {
  std::optional<CommandError> cycle;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i]->is_container() && reaches(children[i], container.get())) {
      cycle.emplace("menu error: a `Submenu` cannot be placed inside itself");
      children.resize(i);
      break;
    }
  }
  require_showable(*container, container.get(), children);
  if (app.app_menu && app.app_menu != container) require_showable(*app.app_menu, container.get(), children);
  container->insert_all(position, std::move(children));
  if (cycle) throw *cycle;
}

// The `handler` argument of `new`: a channel reference.
HandlerSpec read_new_handler(const Args& args) {
  const bridge::PageJson& value = args.required("handler");
  if (!value.is_string()) args.fail("handler", bridge::invalid_type_message(value, "a string"));
  const std::string& text = value.get_ref<const std::string&>();
  auto id = bridge::parse_channel_reference(text);
  if (!id) throw CommandError(bridge::invalid_channel_text(text));
  return HandlerSpec{*id};
}

// Runs a synchronous command's work on the main thread (at once when called
// there, which is where requests arrive).
template <class F>
void on_main(MenuCall& call, F work) {
  call.inv().resolver.resolve(bridge::call_on_main(call.app().platform(), [&]() -> json { return work(); }));
}

// The menu objects the entries describe (or name), in order.
// More entries than a menu shows are refused before any is made.
void refuse_more_than_shown(std::size_t entries) {
  if (auto error = menu::menu_size_error({entries, 0})) throw CommandError(*error);
}

std::vector<NodePtr> make_entries(const std::vector<ItemSpec>& entries, const MakeContext& context) {
  refuse_more_than_shown(entries.size());
  std::vector<NodePtr> children;
  children.reserve(entries.size());
  for (const ItemSpec& entry : entries) children.push_back(make_from_entry(entry, context));
  return children;
}

// ---- commands -------------------------------------------------------------------

json cmd_new(MenuCall& c) {
  const Args& a = c.args();
  MenuKind kind = c.kind();
  NewItemOptions o;
  if (const bridge::PageJson* options = a.optional("options")) o = c.decode("options", *options, read_new_item_options);
  HandlerSpec handler = read_new_handler(a);

  MakeContext context = c.make_context();
  const auto& platform = context.platform;
  NodePtr node;
  switch (kind) {
    case MenuKind::Menu:
      node = menu::make_node(MenuKind::Menu, o.id);
      if (o.items) node->insert_all(0, make_entries(*o.items, context));
      require_showable(*node);
      break;
    case MenuKind::MenuItem:
    case MenuKind::Check:
    case MenuKind::Icon:
      node = menu::make_node(kind, o.id);
      if (kind == MenuKind::Icon) node->set_icon(o.icon ? make_icon(*o.icon, context) : menu::ItemIcon{std::string("User")});
      node->set_text(menu::strip_mnemonics(o.text.value_or("")));
      node->set_enabled(o.enabled.value_or(true));
      if (kind == MenuKind::Check) node->set_checked(o.checked.value_or(false));
      node->set_accelerator(make_accelerator(o.accelerator, platform));
      break;
    case MenuKind::Submenu:
      node = menu::make_node(MenuKind::Submenu, o.id);
      if (o.icon) node->set_icon(make_icon(*o.icon, context));
      node->set_text(menu::strip_mnemonics(o.text.value_or("")));
      node->set_enabled(o.enabled.value_or(true));
      if (o.items) node->insert_all(0, make_entries(*o.items, context));
      require_showable(*node);
      break;
    case MenuKind::Predefined:
      if (!o.item) a.fail("options", "missing field `item`");
      node = make_predefined(*o.item, o.text, context);
      break;
  }
  json answer = c.hand_out_pair(node);
  context.register_handler(node->id(), handler);
  return answer;
}

json cmd_create_default(MenuCall& c) {
  NodePtr menu = shell::build_app_menu(c.app().platform().data(), c.app().context());
  return c.hand_out_pair(menu);
}

enum class Placement { Append, Prepend, Insert };

json place_entries(MenuCall& c, Placement how) {
  const Args& a = c.args();
  std::uint32_t rid = a.u32("rid");
  MenuKind kind = c.kind();
  std::vector<ItemSpec> entries = c.items();
  std::uint32_t position = how == Placement::Insert ? a.u32("position") : 0;
  require_container(kind);
  NodePtr container = c.get(rid, kind);
  if (how == Placement::Insert && position > container->children().size())
    throw CommandError("menu error: position " + std::to_string(position) + " is past the end of the menu (" +
                       std::to_string(container->children().size()) + " items)");
  MakeContext context = c.make_context();
  // An entry that cannot be made ends the command with its error; the entries
  // made before it are placed.
  std::vector<NodePtr> children;
  std::exception_ptr failure;
  try {
    refuse_more_than_shown(entries.size());
    children.reserve(entries.size());
    for (const ItemSpec& entry : entries) children.push_back(make_from_entry(entry, context));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && children.empty()) std::rethrow_exception(failure);
  switch (how) {
    case Placement::Append: place(c.app(), container, container->children().size(), std::move(children)); break;
    case Placement::Prepend:
      // Each entry goes first in turn: the last one ends up first.
      std::reverse(children.begin(), children.end());
      place(c.app(), container, 0, std::move(children));
      break;
    case Placement::Insert: place(c.app(), container, position, std::move(children)); break;
  }
  if (failure) std::rethrow_exception(failure);
  return nullptr;
}

json cmd_remove(MenuCall& c) {
  const Args& a = c.args();
  std::uint32_t rid = a.u32("rid");
  MenuKind kind = c.kind();
  ItemReference item = c.decode("item", a.required("item"), read_item_reference);
  require_container(kind);
  NodePtr container = c.get(rid, kind);
  NodePtr child = c.get(item.rid, item.kind);
  // A Menu is never a child of a menu.
  if (item.kind == MenuKind::Menu || !container->remove(*child)) throw CommandError(kNotAChild);
  return nullptr;
}

json cmd_remove_at(MenuCall& c) {
  const Args& a = c.args();
  std::uint32_t rid = a.u32("rid");
  MenuKind kind = c.kind();
  std::uint32_t position = a.u32("position");
  require_container(kind);
  NodePtr container = c.get(rid, kind);
  NodePtr removed = container->remove_at(position);
  if (!removed) return nullptr;
  return c.hand_out_triple(removed);
}

json cmd_items(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  require_container(kind);
  NodePtr container = c.get(rid, kind);
  json out = json::array();
  for (const NodePtr& child : container->children()) out.push_back(c.hand_out_triple(child));
  return out;
}

json cmd_get(MenuCall& c) {
  const Args& a = c.args();
  std::uint32_t rid = a.u32("rid");
  MenuKind kind = c.kind();
  std::string id = a.string("id");
  require_container(kind);
  NodePtr container = c.get(rid, kind);
  for (const NodePtr& child : container->children())
    if (child->id() == id) return c.hand_out_triple(child);
  return nullptr;
}

// {"Physical": {x, y}} (i32, physical pixels) or {"Logical": {x, y}} (f64), the
// inner value also as [x, y].
struct PopupPosition {
  bool physical = false;
  double x = 0, y = 0;
};

PopupPosition read_popup_position(const json& value) {
  if (!value.is_object()) throw DecodeError(bridge::invalid_type_message(value, "enum Position"));
  if (value.size() != 1) throw DecodeError("invalid type: map, expected map with a single key");
  auto entry = value.begin();  // key and value stay valid while `value` does
  const std::string& name = entry.key();
  const json& inner = entry.value();
  PopupPosition p;
  if (name == "Physical")
    p.physical = true;
  else if (name != "Logical")
    throw DecodeError("unknown variant `" + name + "`, expected `Physical` or `Logical`");
  const char* struct_name = p.physical ? "struct PhysicalPosition" : "struct LogicalPosition";
  auto coordinate = [&](const json& v) -> double {
    if (p.physical) {
      if (!v.is_number_integer()) throw DecodeError(bridge::invalid_type_message(v, "i32"));
      auto n = v.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(),
                                                                                           std::uint64_t(1) << 40))
                                      : v.get<std::int64_t>();
      if (n < INT32_MIN || n > INT32_MAX) throw DecodeError("invalid value: integer `" + v.dump() + "`, expected i32");
      return static_cast<double>(n);
    }
    if (!v.is_number()) throw DecodeError(bridge::invalid_type_message(v, "f64"));
    return v.get<double>();
  };
  if (inner.is_array()) {
    if (inner.size() != 2)
      throw DecodeError("invalid length " + std::to_string(inner.size()) + ", expected " + struct_name +
                        " with 2 elements");
    p.x = coordinate(inner[0]);
    p.y = coordinate(inner[1]);
  } else if (inner.is_object()) {
    auto x = inner.find("x"), y = inner.find("y");
    if (x == inner.end()) throw DecodeError("missing field `x`");
    if (y == inner.end()) throw DecodeError("missing field `y`");
    p.x = coordinate(*x);
    p.y = coordinate(*y);
  } else {
    throw DecodeError(bridge::invalid_type_message(inner, struct_name));
  }
  return p;
}

// The window a command names, or the window of the calling web view; nullptr
// when there is no such window (any more).
platform::Window* choose_window(MenuCall& c, const std::optional<std::string>& label) {
  auto entry = c.app().window(label ? *label : c.inv().window_label);
  return entry ? entry->window : nullptr;
}

void cmd_popup(StatePtr state, Invocation& inv) {
  MenuCall c(*state, inv);
  const Args& a = c.args();
  std::uint32_t rid = a.u32("rid");
  MenuKind kind = c.kind();
  std::optional<std::string> window_label = a.optional_string("window");
  std::optional<PopupPosition> at;
  if (const bridge::PageJson* v = a.optional("at")) at = c.decode("at", *v, read_popup_position);
  require_container(kind);

  bridge::Resolver resolver = inv.resolver;
  bool shown = bridge::call_on_main(c.app().platform(), [&]() -> bool {
    platform::Window* window = choose_window(c, window_label);
    if (!window) return false;
    NodePtr menu = c.get(rid, kind);
    require_showable(*menu);
    std::optional<platform::Point> position;
    if (at) {
      double scale = at->physical ? window->scale_factor() : 1.0;
      if (scale <= 0) scale = 1.0;
      // Far-off points are brought within reach of the native coordinates.
      auto clamp = [](double v) { return std::clamp(v, -1e7, 1e7); };
      position = platform::Point{clamp(at->x / scale), clamp(at->y / scale)};
    }
    // Answered once the menu has closed (after the chosen item's activation).
    window->popup_menu(menu, position, [resolver]() mutable { resolver.resolve(nullptr); });
    return true;
  });
  if (!shown) inv.resolver.resolve(nullptr);
}

json cmd_set_as_app_menu(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  return bridge::call_on_main(c.app().platform(), [&]() -> json {
    NodePtr menu = c.get(rid, MenuKind::Menu);
    require_showable(*menu);
    NodePtr previous = std::exchange(c.app().app_menu, menu);
    c.app().platform().set_app_menu(menu);
    if (!previous) return nullptr;
    return c.hand_out_pair(previous);
  });
}

json cmd_set_as_window_menu(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  std::optional<std::string> window_label = c.args().optional_string("window");
  return bridge::call_on_main(c.app().platform(), [&]() -> json {
    platform::Window* window = choose_window(c, window_label);
    if (!window) return nullptr;
    NodePtr menu = c.get(rid, MenuKind::Menu);
    // The menu bar is application-wide here: the window menu is recorded only.
    NodePtr previous = std::exchange(c.state().window_menus[window->label()], menu);
    if (!previous) return nullptr;
    return c.hand_out_pair(previous);
  });
}

json cmd_set_as_help_menu(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  // Both commands make the submenu the application's Help menu (never the
  // Window menu); the platform registers it where the desktop has one.
  NodePtr submenu = c.get(rid, MenuKind::Submenu);
  c.state().help_menu = submenu;
  platform::Platform& platform = c.app().platform();
  platform.run_on_main([&platform, submenu] { platform.set_help_menu(submenu); });
  return nullptr;
}

constexpr std::initializer_list<MenuKind> kTextKinds = {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon,
                                                        MenuKind::Predefined, MenuKind::Submenu};
constexpr std::initializer_list<MenuKind> kEnableKinds = {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon,
                                                          MenuKind::Submenu};
constexpr std::initializer_list<MenuKind> kAcceleratorKinds = {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon};
constexpr std::initializer_list<MenuKind> kIconKinds = {MenuKind::Icon, MenuKind::Submenu};

json cmd_text(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  require_one_of(kind, kTextKinds);
  NodePtr node = c.get(rid, kind);
  return reported_text(*node, c.app().platform().data(), c.app().context().package.name);
}

json cmd_set_text(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  std::string text = c.args().string("text");
  require_one_of(kind, kTextKinds);
  c.get(rid, kind)->set_text(menu::strip_mnemonics(text));
  return nullptr;
}

json cmd_is_enabled(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  require_one_of(kind, kEnableKinds);
  return c.get(rid, kind)->enabled();
}

json cmd_set_enabled(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  bool enabled = c.args().boolean("enabled");
  require_one_of(kind, kEnableKinds);
  c.get(rid, kind)->set_enabled(enabled);
  return nullptr;
}

json cmd_is_checked(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  return c.get(rid, MenuKind::Check)->checked();
}

json cmd_set_checked(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  bool checked = c.args().boolean("checked");
  c.get(rid, MenuKind::Check)->set_checked(checked);
  return nullptr;
}

json cmd_set_accelerator(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  std::optional<std::string> text = c.args().optional_string("accelerator");
  require_one_of(kind, kAcceleratorKinds);
  NodePtr node = c.get(rid, kind);
  // A text that does not parse leaves the item without a shortcut.
  node->set_accelerator(make_accelerator(text, c.app().platform().data()));
  return nullptr;
}

json cmd_set_icon(MenuCall& c) {
  std::uint32_t rid = c.args().u32("rid");
  MenuKind kind = c.kind();
  std::optional<IconSpec> icon;
  if (const bridge::PageJson* v = c.args().optional("icon")) icon = c.decode("icon", *v, read_item_icon);
  require_one_of(kind, kIconKinds);
  NodePtr node = c.get(rid, kind);
  if (!icon) {
    node->set_icon(std::nullopt);
    return nullptr;
  }
  node->set_icon(make_icon(*icon, c.make_context()));
  return nullptr;
}

using Command = json (*)(MenuCall&);

bridge::CommandHandler sync(StatePtr state, Command command) {
  return [state, command](Invocation& inv) {
    MenuCall c(*state, inv);
    on_main(c, [&] { return command(c); });
  };
}

bridge::CommandHandler async(StatePtr state, Command command) {
  return bridge::async_handler([state, command](Invocation& inv) {
    MenuCall c(*state, inv);
    inv.resolver.resolve(command(c));
  });
}

}  // namespace

bridge::CommandModule make_menu_module(AppState& app) {
  auto state = std::make_shared<ModuleState>(app);

  // Activations of page-made items: the id goes, as a JSON string, over the
  // channel registered for it.
  app.platform().set_menu_activation_handler(
      [&app](const std::string& id) { app.menu_channels().send(id, json(id).dump()); });

  bridge::CommandModule module;
  module.name = "menu";
  auto& m = module.commands;
  m["new"] = sync(state, cmd_new);
  m["create_default"] = sync(state, cmd_create_default);
  m["append"] = sync(state, [](MenuCall& c) { return place_entries(c, Placement::Append); });
  m["prepend"] = sync(state, [](MenuCall& c) { return place_entries(c, Placement::Prepend); });
  m["insert"] = sync(state, [](MenuCall& c) { return place_entries(c, Placement::Insert); });
  m["remove"] = sync(state, cmd_remove);
  m["remove_at"] = sync(state, cmd_remove_at);
  m["items"] = sync(state, cmd_items);
  m["get"] = sync(state, cmd_get);
  m["popup"] = bridge::async_handler([state](Invocation& inv) { cmd_popup(state, inv); });
  m["set_as_app_menu"] = async(state, cmd_set_as_app_menu);
  m["set_as_window_menu"] = async(state, cmd_set_as_window_menu);
  m["set_as_help_menu_for_nsapp"] = sync(state, cmd_set_as_help_menu);
  m["set_as_windows_menu_for_nsapp"] = sync(state, cmd_set_as_help_menu);
  m["text"] = sync(state, cmd_text);
  m["set_text"] = sync(state, cmd_set_text);
  m["is_enabled"] = sync(state, cmd_is_enabled);
  m["set_enabled"] = sync(state, cmd_set_enabled);
  m["is_checked"] = sync(state, cmd_is_checked);
  m["set_checked"] = sync(state, cmd_set_checked);
  m["set_accelerator"] = sync(state, cmd_set_accelerator);
  m["set_icon"] = sync(state, cmd_set_icon);
  return module;
}

}  // namespace lomira::commands
