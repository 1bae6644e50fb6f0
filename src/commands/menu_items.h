#pragma once
// The JSON descriptions of menu objects that pages send: kind names, item
// references, the item union (ItemSpec), built-in items (PredefinedKind with
// the About form), About details and item icons, and how a menu object is made
// from a description.
//
// Reading is separate from making: a description is read whole first (a value
// that fits no form fails with the decoder's message and nothing is made), then
// the objects are made one by one, which is where resource ids are looked up
// and images converted.
//
// Threading: reading is pure and thread-safe; making and changing menu objects
// happens on the main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command.h"
#include "commands/image_argument.h"
#include "app/resource_registry.h"
#include "menu/menu_model.h"
#include "platform/platform_data.h"

namespace lomira::commands {

// A value that fits no accepted form; `what()` is the decoder's message, which
// command handlers put into their "invalid args" error.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- kinds ------------------------------------------------------------------

// "Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon".
std::string_view menu_kind_name(menu::MenuKind kind);
// Throws DecodeError: "unknown variant `X`, expected one of `Menu`, ..." for an
// unknown name.
menu::MenuKind read_menu_kind(const nlohmann::json& value);

// A menu object held in a ResourceRegistry. Copies of the handle share the
// object: one item placed in two menus is one node.
class MenuResource : public Resource {
 public:
  explicit MenuResource(menu::NodePtr node) : node_(std::move(node)), kind_(node_->kind()) {}
  const menu::NodePtr& node() const { return node_; }
  menu::MenuKind kind() const { return kind_; }

 private:
  menu::NodePtr node_;
  menu::MenuKind kind_;
};

// The object under `rid` in `registry` if it is a menu object of `kind`; throws
// CommandError("The resource id <rid> is invalid.") otherwise.
menu::NodePtr get_menu_object(const ResourceRegistry& registry, std::uint32_t rid, menu::MenuKind kind);

// ---- descriptions -------------------------------------------------------------

// [resource id, kind]: an object the page already holds.
struct ItemReference {
  std::uint32_t rid = 0;
  menu::MenuKind kind = menu::MenuKind::MenuItem;
};
ItemReference read_item_reference(const nlohmann::json& value);  // throws DecodeError

// AboutDetails as read; the icon is converted when the item is made.
struct AboutSpec {
  menu::AboutDetails details;  // without icon
  std::optional<ImageArgument> icon;
};

// A PredefinedKind: a name, or {"About": AboutDetails or null}.
struct PredefinedKindSpec {
  menu::PredefinedKind kind = menu::PredefinedKind::Separator;
  std::optional<AboutSpec> about;
};
// Throws DecodeError; the bare "About" is refused (About carries data).
PredefinedKindSpec read_predefined_kind(const nlohmann::json& value);
// The 17 names a page may use, in table order.
const std::vector<std::string>& predefined_kind_names();

// ItemIcon: one of the 56 native icon names, else an ImageArgument.
struct IconSpec {
  std::variant<std::string, ImageArgument> value;
};
IconSpec read_item_icon(const nlohmann::json& value);  // throws DecodeError
const std::vector<std::string>& native_icon_names();
bool is_native_icon_name(std::string_view name);

// A "handler": a page channel given as "__CHANNEL__:<id>".
struct HandlerSpec {
  std::uint32_t channel_id = 0;
};

struct ItemSpec;

struct PredefinedItemSpec {
  PredefinedKindSpec item;
  std::optional<std::string> text;
};
struct CheckItemSpec {
  std::string text;
  bool checked = false;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<std::string> accelerator;
  std::optional<HandlerSpec> handler;
};
struct IconItemSpec {
  std::string text;
  IconSpec icon;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<std::string> accelerator;
  std::optional<HandlerSpec> handler;
};
struct SubmenuItemSpec {
  std::string text;
  std::vector<ItemSpec> items;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<IconSpec> icon;
};
struct PlainItemSpec {
  std::string text;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<std::string> accelerator;
  std::optional<HandlerSpec> handler;
};

// One entry of an `items` array. The forms are tried in this order and the
// first that reads wins.
struct ItemSpec {
  std::variant<ItemReference, PredefinedItemSpec, CheckItemSpec, IconItemSpec, SubmenuItemSpec, PlainItemSpec> form;
};
// Throws DecodeError("data did not match any variant of untagged enum ItemSpec").
ItemSpec read_item_spec(const nlohmann::json& value);
// An array of entries; throws DecodeError.
std::vector<ItemSpec> read_item_specs(const nlohmann::json& value);

// The `options` of the `new` command; all keys optional.
struct NewItemOptions {
  std::optional<std::string> id;
  std::optional<std::string> text;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> accelerator;
  std::optional<PredefinedKindSpec> item;
  std::optional<IconSpec> icon;
  std::optional<std::vector<ItemSpec>> items;
};
NewItemOptions read_new_item_options(const nlohmann::json& value);  // throws DecodeError

// ---- making objects -----------------------------------------------------------

// What making objects needs from the calling command.
struct MakeContext {
  const platform::PlatformData& platform;
  std::string app_name;             // replaces "{name}" in built-in labels
  const ResourceRegistry& registry;  // the calling web view's
  // Registers an item's handler channel under its item id.
  std::function<void(const std::string& item_id, const HandlerSpec& handler)> register_handler;
};

// Makes (or, for a reference, looks up) the object an entry describes, its
// submenu entries depth first. Throws CommandError (invalid resource id, image
// texts, a Menu placed inside a menu).
menu::NodePtr make_from_entry(const ItemSpec& entry, const MakeContext& context);

// The parts of object making that `new` shares with entries.
menu::NodePtr make_predefined(const PredefinedKindSpec& item, const std::optional<std::string>& text,
                              const MakeContext& context);
menu::ItemIcon make_icon(const IconSpec& icon, const MakeContext& context);
// Parses a shortcut text with the platform's command modifier; nullopt when it
// does not parse (not an error).
std::optional<menu::Accelerator> make_accelerator(const std::optional<std::string>& text,
                                                  const platform::PlatformData& platform);

// The label a built-in item shows when it has no text of its own: the table
// label with the application's name put in, trimmed, mnemonic markers removed.
std::string predefined_label(const platform::PlatformData& platform, menu::PredefinedKind kind,
                             std::string_view app_name);

// The text the `text` command reports: the item's own text, or for a built-in
// item without one, its label.
std::string reported_text(const menu::Node& node, const platform::PlatformData& platform,
                          std::string_view app_name);

}  // namespace lomira::commands
