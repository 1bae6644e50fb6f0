/*
 * Reads menu descriptions from JSON into typed specs, then builds menu nodes from those specs.
 * Reading needs no registry; its functions throw DecodeError, and read_entry relies on that to try
 * one item form after another. Building starts at make_from_entry, which looks up resource ids,
 * converts icons, registers handlers through the MakeContext and calls itself for the children of
 * a submenu. A resource id that names nothing is therefore noticed only while building, after its
 * description has been read.
 */
#include "commands/menu_items.h"

#include <algorithm>
#include <array>

#include "bridge/args.h"
#include "commands/accelerator.h"
#include "bridge/channel.h"

namespace lomira::commands {

using menu::MenuKind;
using menu::PredefinedKind;
using nlohmann::json;

namespace {

// Used in both directions, from kind to name and from name to kind. The order also shows in the
// error text that lists the accepted names.
constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kKindNames = {{
    {MenuKind::Menu, "Menu"},
    {MenuKind::MenuItem, "MenuItem"},
    {MenuKind::Predefined, "Predefined"},
    {MenuKind::Submenu, "Submenu"},
    {MenuKind::Check, "Check"},
    {MenuKind::Icon, "Icon"},
}};

// The kinds a page may name, in table order (BringAllToFront is the
// application menu's own).
constexpr std::array<std::pair<PredefinedKind, std::string_view>, 17> kPredefinedNames = {{
    {PredefinedKind::Separator, "Separator"},
    {PredefinedKind::Copy, "Copy"},
    {PredefinedKind::Cut, "Cut"},
    {PredefinedKind::Paste, "Paste"},
    {PredefinedKind::SelectAll, "SelectAll"},
    {PredefinedKind::Undo, "Undo"},
    {PredefinedKind::Redo, "Redo"},
    {PredefinedKind::Minimize, "Minimize"},
    {PredefinedKind::Maximize, "Maximize"},
    {PredefinedKind::Fullscreen, "Fullscreen"},
    {PredefinedKind::Hide, "Hide"},
    {PredefinedKind::HideOthers, "HideOthers"},
    {PredefinedKind::ShowAll, "ShowAll"},
    {PredefinedKind::CloseWindow, "CloseWindow"},
    {PredefinedKind::Quit, "Quit"},
    {PredefinedKind::About, "About"},
    {PredefinedKind::Services, "Services"},
}};

// Submenu entries nest at most this deep in one description; deeper input is
// refused as a whole instead of exhausting the stack.
constexpr int kMaxNesting = 128;
constexpr const char* kTooDeep = "recursion limit exceeded";
// It has no base class, so the DecodeError handlers in read_entry let it through. Were it a
// DecodeError, excess depth would merely make the next form be tried.
struct TooDeep {};  // passes through the union's tries to the top

// For "Foo" and the kind table this gives: unknown variant `Foo`, expected one of `Menu`,
// `MenuItem`, and so on in table order.
template <class Names>
std::string unknown_variant(std::string_view found, const Names& names) {
  std::string message = "unknown variant `" + std::string(found) + "`, expected one of ";
  bool first = true;
  for (const auto& [value, name] : names) {
    if (!first) message += ", ";
    first = false;
    message += "`" + std::string(name) + "`";
  }
  return message;
}

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void fail(std::string message) { throw DecodeError(std::move(message)); }

// Object forms: required and optional keys with their types. A null value of
// an optional key counts as absent.
class ObjectReader {
 public:
  // Keeps a reference to `value`, which must outlive the reader. The object check here is what
  // lets the other methods call find() without testing the type again.
  ObjectReader(const json& value, std::string_view struct_name) : value_(value) {
    if (!value.is_object()) fail(bridge::invalid_type_message(value, "struct " + std::string(struct_name)));
  }

  // The pointer leads into the JSON value itself and is valid only as long as that value is.
  const json* optional(const char* key) const {
    auto it = value_.find(key);
    if (it == value_.end() || it->is_null()) return nullptr;
    return &*it;
  }
  // Unlike optional(), a null counts as present here: {"text": null} fails later for its type, not
  // as a missing field.
  const json& required(const char* key) const {
    auto it = value_.find(key);
    if (it == value_.end()) fail(std::string("missing field `") + key + "`");
    return *it;
  }

  std::string string(const char* key) const { return as_string(required(key)); }
  std::optional<std::string> optional_string(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return as_string(*v);
  }
  bool boolean(const char* key) const { return as_bool(required(key)); }
  std::optional<bool> optional_boolean(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return as_bool(*v);
  }

  // Static so that values that are not object members, such as the entries of `authors`, get the
  // same check and message.
  static std::string as_string(const json& v) {
    if (!v.is_string()) fail(bridge::invalid_type_message(v, "a string"));
    return v.get<std::string>();
  }
  static bool as_bool(const json& v) {
    if (!v.is_boolean()) fail(bridge::invalid_type_message(v, "a boolean"));
    return v.get<bool>();
  }

 private:
  const json& value_;
};

// An absent or null `handler` means the item has none. A present one that does not decode is an
// error, so the form being tried fails.
std::optional<HandlerSpec> read_handler(const ObjectReader& reader) {
  const json* v = reader.optional("handler");
  if (!v) return std::nullopt;
  auto channel = bridge::decode_channel_value(*v);
  if (auto* message = std::get_if<std::string>(&channel)) fail(*message);
  return HandlerSpec{std::get<std::uint32_t>(channel)};
}

// Declared ahead because read_entry and read_items call each other for submenus.
std::vector<ItemSpec> read_items(const json& value, int depth);

// The first form that reads without error wins, and the messages of the failed ones are dropped.
// Keys a form does not know are ignored, so the order matters: {"text": "A", "checked": true}
// would also read as a plain item and becomes a check item only because that form is tried
// earlier.
ItemSpec read_entry(const json& value, int depth) {
  // Top-level entries have depth 0, so depth 128 is still read and depth 129 is refused.
  if (depth > kMaxNesting) throw TooDeep{};
  // 1. a reference
  try {
    // Only arrays can be references, and the later forms accept only objects, so an array that
    // fails here fails altogether.
    return {read_item_reference(value)};
  } catch (const DecodeError&) {
  }
  // 2. a built-in item
  try {
    ObjectReader r(value, "PredefinedItemSpec");
    PredefinedItemSpec spec;
    // The `item` key marks this form. When its value names no kind, the later forms are still
    // tried.
    spec.item = read_predefined_kind(r.required("item"));
    spec.text = r.optional_string("text");
    return {std::move(spec)};
  } catch (const DecodeError&) {
  }
  // 3. a check item
  try {
    ObjectReader r(value, "CheckItemSpec");
    CheckItemSpec spec;
    spec.text = r.string("text");
    // Required, because this key is what tells a check item from a plain one.
    spec.checked = r.boolean("checked");
    spec.id = r.optional_string("id");
    // Absent and null both mean enabled; a value that is not a boolean fails the form.
    spec.enabled = r.optional_boolean("enabled").value_or(true);
    spec.accelerator = r.optional_string("accelerator");
    spec.handler = read_handler(r);
    return {std::move(spec)};
  } catch (const DecodeError&) {
  }
  // 4. an icon item
  try {
    ObjectReader r(value, "IconItemSpec");
    IconItemSpec spec;
    spec.text = r.string("text");
    spec.icon = read_item_icon(r.required("icon"));
    spec.id = r.optional_string("id");
    spec.enabled = r.optional_boolean("enabled").value_or(true);
    spec.accelerator = r.optional_string("accelerator");
    spec.handler = read_handler(r);
    return {std::move(spec)};
  } catch (const DecodeError&) {
  }
  // 5. a submenu
  try {
    ObjectReader r(value, "SubmenuItemSpec");
    SubmenuItemSpec spec;
    spec.text = r.string("text");
    // The only place where the depth grows. TooDeep thrown from below passes the handler of this
    // try and ends the whole read.
    spec.items = read_items(r.required("items"), depth + 1);
    spec.id = r.optional_string("id");
    spec.enabled = r.optional_boolean("enabled").value_or(true);
    if (const json* icon = r.optional("icon")) spec.icon = read_item_icon(*icon);
    return {std::move(spec)};
  } catch (const DecodeError&) {
  }
  // 6. a plain item
  try {
    ObjectReader r(value, "PlainItemSpec");
    PlainItemSpec spec;
    // `text` is the only key needed here, so this form has to stay last or it would take entries
    // meant for the others.
    spec.text = r.string("text");
    spec.id = r.optional_string("id");
    spec.enabled = r.optional_boolean("enabled").value_or(true);
    spec.accelerator = r.optional_string("accelerator");
    spec.handler = read_handler(r);
    return {std::move(spec)};
  } catch (const DecodeError&) {
  }
  fail("data did not match any variant of untagged enum ItemSpec");
}

std::vector<ItemSpec> read_items(const json& value, int depth) {
  if (!value.is_array()) fail(bridge::invalid_type_message(value, "a sequence"));
  std::vector<ItemSpec> out;
  out.reserve(value.size());
  // One bad entry fails the whole list; no partial result is returned.
  for (const auto& entry : value) out.push_back(read_entry(entry, depth));
  return out;
}

AboutSpec read_about(const json& value) {
  ObjectReader r(value, "AboutDetails");
  AboutSpec about;
  auto& d = about.details;
  d.name = r.optional_string("name");
  d.version = r.optional_string("version");
  d.short_version = r.optional_string("shortVersion");
  if (const json* authors = r.optional("authors")) {
    if (!authors->is_array()) fail(bridge::invalid_type_message(*authors, "a sequence"));
    std::vector<std::string> list;
    // An empty array gives a present but empty list, while an absent or null key leaves `authors`
    // unset.
    for (const auto& a : *authors) list.push_back(ObjectReader::as_string(a));
    d.authors = std::move(list);
  }
  d.comments = r.optional_string("comments");
  d.copyright = r.optional_string("copyright");
  d.license = r.optional_string("license");
  d.website = r.optional_string("website");
  d.website_label = r.optional_string("websiteLabel");
  d.credits = r.optional_string("credits");
  if (const json* icon = r.optional("icon")) {
    // This icon is a plain image argument, not an item icon, so a string such as "Folder" counts
    // as a file path here. The decoded form is kept as it is, because converting it needs a
    // registry.
    about.icon = decode_image_argument(*icon);
    if (!about.icon) fail(kImageArgumentMismatch);
  }
  return about;
}

// The pixels of an image argument (image texts when it names no image).
config::Image to_image(const ImageArgument& argument, const ResourceRegistry& registry) {
  // Throws for any form that yields no image, so the pointer is not null below. The pixels are
  // copied, as the resource may be shared with others.
  std::shared_ptr<ImageResource> image = image_from_argument(argument, registry);
  return config::Image{image->rgba(), image->width(), image->height()};
}

// Uses the id of the finished node and not the one in the description, which may be absent. Does
// nothing without a handler or when the context has no register function.
void register_handler(const menu::Node& node, const std::optional<HandlerSpec>& handler, const MakeContext& context) {
  if (handler && context.register_handler) context.register_handler(node.id(), *handler);
}

}  // namespace

// ---- kinds ------------------------------------------------------------------

std::string_view menu_kind_name(MenuKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  // Reached only for a kind that is not in the table.
  return "";
}

MenuKind read_menu_kind(const json& value) {
  if (!value.is_string()) fail(bridge::invalid_type_message(value, "enum MenuKind"));
  const auto& s = value.get_ref<const std::string&>();
  // The comparison is exact, so "menuitem" is refused.
  for (const auto& [kind, name] : kKindNames)
    if (name == s) return kind;
  fail(unknown_variant(s, kKindNames));
}

menu::NodePtr get_menu_object(const ResourceRegistry& registry, std::uint32_t rid, MenuKind kind) {
  auto object = registry.get<MenuResource>(rid);
  // The kind has to match too: naming a submenu's id with kind Check fails with the same text as
  // an id that does not exist.
  if (!object || object->kind() != kind) throw bridge::CommandError(invalid_resource_id_message(rid));
  return object->node();
}

// ---- descriptions -------------------------------------------------------------

ItemReference read_item_reference(const json& value) {
  // The form is a pair such as [7, "Check"], which gives rid 7 and MenuKind::Check.
  if (!value.is_array()) fail(bridge::invalid_type_message(value, "a tuple of size 2"));
  if (value.size() != 2) fail("invalid length " + std::to_string(value.size()) + ", expected a tuple of size 2");
  const json& rid = value[0];
  if (!rid.is_number_integer()) fail(bridge::invalid_type_message(rid, "u32"));
  // Compared in the type the number is stored in, so -1 is refused with its own value in the
  // message instead of wrapping to 4294967295.
  bool in_range = rid.is_number_unsigned() ? rid.get<std::uint64_t>() <= 0xffffffffu
                                            : rid.get<std::int64_t>() >= 0 && rid.get<std::int64_t>() <= 0xffffffffll;
  if (!in_range) fail("invalid value: integer `" + rid.dump() + "`, expected u32");
  return {rid.get<std::uint32_t>(), read_menu_kind(value[1])};
}

const std::vector<std::string>& predefined_kind_names() {
  // Filled from the table on the first call and kept for the life of the process, so the returned
  // reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [kind, name] : kPredefinedNames) out.emplace_back(name);
    return out;
  }();
  return names;
}

// About comes as an object with one key and the other kinds as a bare string. "Copy" gives Copy
// without details, {"About": {"name": "X"}} gives About with a name, and {"About": null} gives
// About without details.
PredefinedKindSpec read_predefined_kind(const json& value) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // About is in the table as well, so this test has to come before the loop or the bare string
    // would be accepted.
    if (s == "About") fail("invalid type: unit variant, expected newtype variant");
    for (const auto& [kind, name] : kPredefinedNames)
      if (name == s) return {kind, std::nullopt};
    fail(unknown_variant(s, kPredefinedNames));
  }
  if (value.is_object()) {
    // With exactly one key, begin() below is that entry; an empty object never gets there.
    if (value.size() != 1) fail("invalid type: map, expected map with a single key");
    // Key and value through the object's own iterator: they stay valid while
    // `value` does (an items() proxy would not outlive this statement).
    auto entry = value.begin();
    const std::string& name = entry.key();
    const json& inner = entry.value();
    if (name == "About") {
      PredefinedKindSpec spec{PredefinedKind::About, std::nullopt};
      if (!inner.is_null()) spec.about = read_about(inner);
      return spec;
    }
    // Both outcomes are errors. The loop only tells a known kind wrongly given a value, such as
    // {"Copy": null}, from an unknown name.
    for (const auto& [kind, known] : kPredefinedNames)
      if (known == name) fail("invalid type: newtype variant, expected unit variant");
    fail(unknown_variant(name, kPredefinedNames));
  }
  fail(bridge::invalid_type_message(value, "enum PredefinedKind"));
}

const std::vector<std::string>& native_icon_names() {
  static const std::vector<std::string> names = {
      "Add", "Advanced", "Bluetooth", "Bookmarks", "Caution", "ColorPanel", "ColumnView", "Computer",
      "EnterFullScreen", "Everyone", "ExitFullScreen", "FlowView", "Folder", "FolderBurnable", "FolderSmart",
      "FollowLinkFreestanding", "FontPanel", "GoLeft", "GoRight", "Home", "IChatTheater", "IconView", "Info",
      "InvalidDataFreestanding", "LeftFacingTriangle", "ListView", "LockLocked", "LockUnlocked", "MenuMixedState",
      "MenuOnState", "MobileMe", "MultipleDocuments", "Network", "Path", "PreferencesGeneral", "QuickLook",
      "RefreshFreestanding", "Refresh", "Remove", "RevealFreestanding", "RightFacingTriangle", "Share", "Slideshow",
      "SmartBadge", "StatusAvailable", "StatusNone", "StatusPartiallyAvailable", "StatusUnavailable",
      "StopProgressFreestanding", "StopProgress", "TrashEmpty", "TrashFull", "User", "UserAccounts", "UserGroup",
      "UserGuest"};
  return names;
}

// Exact and case-sensitive; read_item_icon takes a string that misses here as an image argument
// instead.
bool is_native_icon_name(std::string_view name) {
  const auto& names = native_icon_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

IconSpec read_item_icon(const json& value) {
  // Must come before the image test, which takes any string as a file path. "Folder" becomes a
  // native icon name, while "folder.png" decodes as a path and is refused only when make_icon
  // converts it.
  if (value.is_string() && is_native_icon_name(value.get_ref<const std::string&>()))
    return {value.get<std::string>()};
  if (auto image = decode_image_argument(value)) return {std::move(*image)};
  fail("data did not match any variant of untagged enum ItemIcon");
}

// Turns TooDeep into a DecodeError, so callers have one exception type to handle for bad input.
ItemSpec read_item_spec(const json& value) {
  try {
    return read_entry(value, 0);
  } catch (const TooDeep&) {
    fail(kTooDeep);
  }
}

std::vector<ItemSpec> read_item_specs(const json& value) {
  try {
    return read_items(value, 0);
  } catch (const TooDeep&) {
    fail(kTooDeep);
  }
}

// Every key is optional, and the fields stay optional too, so a caller can tell an absent
// `enabled` from false. Whether a key suits the kind of item being made is not checked here.
NewItemOptions read_new_item_options(const json& value) {
  ObjectReader r(value, "NewItemOptions");
  NewItemOptions o;
  o.id = r.optional_string("id");
  o.text = r.optional_string("text");
  o.enabled = r.optional_boolean("enabled");
  o.checked = r.optional_boolean("checked");
  o.accelerator = r.optional_string("accelerator");
  if (const json* item = r.optional("item")) o.item = read_predefined_kind(*item);
  if (const json* icon = r.optional("icon")) o.icon = read_item_icon(*icon);
  if (const json* items = r.optional("items")) {
    try {
      // The object itself stands for depth 0, so its items start at 1, as the children of a
      // top-level submenu do in read_entry.
      o.items = read_items(*items, 1);
    } catch (const TooDeep&) {
      fail(kTooDeep);
    }
  }
  return o;
}

// ---- making objects -----------------------------------------------------------

std::optional<menu::Accelerator> make_accelerator(const std::optional<std::string>& text,
                                                  const platform::PlatformData& platform) {
  // A text that does not parse also gives nullopt, so a bad shortcut leaves the item without one
  // instead of failing the command. Where the command modifier is Control, "CmdOrCtrl+S" becomes
  // Control with KeyS.
  if (!text) return std::nullopt;
  return accelerator::parse(*text, platform.command_modifier);
}

menu::ItemIcon make_icon(const IconSpec& icon, const MakeContext& context) {
  // A string in the variant is a native icon name. File paths are held in the ImageArgument
  // alternative, so the two cannot be confused here.
  if (const auto* name = std::get_if<std::string>(&icon.value)) return *name;
  return to_image(std::get<ImageArgument>(icon.value), context.registry);
}

menu::NodePtr make_predefined(const PredefinedKindSpec& item, const std::optional<std::string>& text,
                              const MakeContext& context) {
  std::optional<menu::AboutDetails> about;
  if (item.about) {
    about = item.about->details;
    // The details are copied without their icon, which still has to be converted and needs the
    // registry for a resource id. This can throw, and it happens before a node exists.
    if (item.about->icon) about->icon = to_image(*item.about->icon, context.registry);
  }
  menu::NodePtr node = menu::make_node(MenuKind::Predefined);
  node->predefined = item.kind;
  node->about = std::move(about);
  // A separator ignores any text given for it. For the other kinds without a text, the node's text
  // is left unset here.
  if (text && item.kind != PredefinedKind::Separator) node->set_text(menu::strip_mnemonics(*text));
  return node;
}

// Returns the node for one entry: the existing one for a reference, otherwise a new one. Errors
// come out as exceptions and end the building of the enclosing submenus as well.
menu::NodePtr make_from_entry(const ItemSpec& entry, const MakeContext& context) {
  return std::visit(
      [&](const auto& spec) -> menu::NodePtr {
        using T = std::decay_t<decltype(spec)>;
        if constexpr (std::is_same_v<T, ItemReference>) {
          // Refused before the lookup, so the page gets this message whether or not the id exists.
          if (spec.kind == MenuKind::Menu)
            throw bridge::CommandError("menu error: a `Menu` cannot be placed inside a `Menu` or `Submenu`");
          // The registry object's own node is handed out, not a copy, so later changes through
          // that resource affect the item placed here.
          return get_menu_object(context.registry, spec.rid, spec.kind);
        } else if constexpr (std::is_same_v<T, PredefinedItemSpec>) {
          return make_predefined(spec.item, spec.text, context);
        } else if constexpr (std::is_same_v<T, CheckItemSpec>) {
          menu::NodePtr node = menu::make_node(MenuKind::Check, spec.id);
          node->set_text(menu::strip_mnemonics(spec.text));
          node->set_enabled(spec.enabled);
          node->set_checked(spec.checked);
          node->set_accelerator(make_accelerator(spec.accelerator, context.platform));
          // The node has to exist first, because the handler is stored under its id.
          register_handler(*node, spec.handler, context);
          return node;
        } else if constexpr (std::is_same_v<T, IconItemSpec>) {
          menu::NodePtr node = menu::make_node(MenuKind::Icon, spec.id);
          // Converting the icon can throw. Doing it ahead of register_handler means a refused icon
          // leaves no handler registered for this item.
          node->set_icon(make_icon(spec.icon, context));
          node->set_text(menu::strip_mnemonics(spec.text));
          node->set_enabled(spec.enabled);
          node->set_accelerator(make_accelerator(spec.accelerator, context.platform));
          register_handler(*node, spec.handler, context);
          return node;
        } else if constexpr (std::is_same_v<T, SubmenuItemSpec>) {
          menu::NodePtr node = menu::make_node(MenuKind::Submenu, spec.id);
          if (spec.icon) node->set_icon(make_icon(*spec.icon, context));
          node->set_text(menu::strip_mnemonics(spec.text));
          node->set_enabled(spec.enabled);
          // Children are appended in the order of the description. The recursion goes only as deep
          // as the specs, which the reading functions limit through kMaxNesting.
          for (const ItemSpec& child : spec.items) node->append(make_from_entry(child, context));
          return node;
        } else {
          // This branch takes whatever type the tests above did not name, currently the plain
          // item. A new form added to the variant needs its own test above, or it ends up here.
          menu::NodePtr node = menu::make_node(MenuKind::MenuItem, spec.id);
          node->set_text(menu::strip_mnemonics(spec.text));
          node->set_enabled(spec.enabled);
          node->set_accelerator(make_accelerator(spec.accelerator, context.platform));
          register_handler(*node, spec.handler, context);
          return node;
        }
      },
      entry.form);
}

std::string predefined_label(const platform::PlatformData& platform, PredefinedKind kind, std::string_view app_name) {
  return platform.predefined_label(kind, app_name);
}

std::string reported_text(const menu::Node& node, const platform::PlatformData& platform, std::string_view app_name) {
  return platform.item_label(node, app_name);
}

}  // namespace lomira::commands
