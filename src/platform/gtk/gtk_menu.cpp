/*
 * Builds GTK menu items from a tree of menu nodes and keeps them in step with it. bind_menu_shell
 * ties a container node to a menu shell and fills it with one widget per child; a child that is
 * itself a container gets a GtkMenu bound by the same call, so the tree is built depth first. Node
 * notifications then drive the updates: a changed node refreshes its own item, and changed
 * children make the shell rebuild the part that differs. Each binding is held by its widget's
 * object data, so it stays there until GTK finalizes the widget. The remaining functions translate
 * shortcuts, images, icon names and editing commands into what GTK and WebKit take.
 */
#include "platform/gtk/gtk_menu.h"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window.h"

namespace lomira::platform::gtk {
namespace {

using menu::MenuKind;
using menu::Node;
using menu::NodePtr;

class ShellBinding;

// Keeps one GtkMenuItem in step with its node.
class ItemBinding : public menu::NodeObserver, public std::enable_shared_from_this<ItemBinding> {
 public:
  ItemBinding(GtkPlatform& platform, NodePtr node, GtkWidget* widget, GtkAccelGroup* accel_group)
      : platform_(platform), node_(std::move(node)), widget_(widget), accel_group_(accel_group) {
    // Takes a reference of its own, since update() may have to remove or add an accelerator in
    // this group long after construction. A null group means shortcuts are displayed but not
    // installed.
    if (accel_group_) g_object_ref(accel_group_);
  }
  ~ItemBinding() override {
    if (accel_group_) g_object_unref(accel_group_);
  }

  void node_changed(Node&) override { update(); }
  void children_changed(Node&) override {}

  void update();
  void update_icon();

  GtkPlatform& platform_;
  NodePtr node_;
  // Not a counted reference: the widget holds this binding through attach(), so a reference back
  // would form a cycle that frees neither.
  GtkWidget* widget_;
  GtkWidget* image_ = nullptr;  // the icon, in the item's box
  GtkWidget* label_ = nullptr;  // a GtkAccelLabel
  GtkAccelGroup* accel_group_;
  // The shortcut now in force, with accel_mods_. GTK needs the exact old pair to remove an
  // accelerator, so these change only after the removal in update(). Zero means no shortcut.
  guint accel_key_ = 0;
  GdkModifierType accel_mods_ = GdkModifierType(0);
  // True while update() writes to the widget. Setting a check item's state makes GTK emit
  // "activate", which on_item_activate must not take for a click.
  bool updating_ = false;
  std::shared_ptr<ShellBinding> submenu_;
};

// Keeps one GtkMenuShell's children in step with a container node.
class ShellBinding : public menu::NodeObserver, public std::enable_shared_from_this<ShellBinding> {
 public:
  ShellBinding(GtkPlatform& platform, GtkMenuShell* shell, NodePtr container, GtkAccelGroup* accel_group)
      : platform_(platform), shell_(shell), container_(std::move(container)), accel_group_(accel_group) {}

  void node_changed(Node&) override {}
  void children_changed(Node&) override { rebuild(); }

  void rebuild();

  GtkPlatform& platform_;
  // Uncounted for the same reason as an item's widget_: the shell's object data holds this
  // binding.
  GtkMenuShell* shell_;
  NodePtr container_;
  GtkAccelGroup* accel_group_;
  // The shell's items as shown: each child node and its widget, in order.
  std::vector<std::pair<const Node*, GtkWidget*>> shown_;
};

// Puts a heap copy of the shared pointer in the widget's object data. GLib deletes that copy when
// the widget is finalized or the key is set again, which gives up the widget's share of the
// binding.
template <class T>
void attach(GtkWidget* widget, const char* key, std::shared_ptr<T> binding) {
  g_object_set_data_full(G_OBJECT(widget), key, new std::shared_ptr<T>(std::move(binding)),
                         [](gpointer p) { delete static_cast<std::shared_ptr<T>*>(p); });
}

// The raw pointer in `data` is good here because the emitting item holds the binding in its object
// data.
void on_item_activate(GtkMenuItem* item, gpointer data) {
  auto* binding = static_cast<ItemBinding*>(data);
  if (binding->updating_) return;
  NodePtr node = binding->node_;  // keep alive during the activation
  binding->platform_.guarded([&] { binding->platform_.activate_item(node); });
}

// Menu icons are drawn at this size (pixels); larger images are scaled down.
constexpr int kIconSize = 16;

// Makes a shown widget for one node, not yet placed in any shell. Separators return early with no
// binding, so code that looks one up on a menu's items must expect null.
GtkWidget* make_item_widget(GtkPlatform& platform, const NodePtr& node, GtkAccelGroup* accel_group) {
  GtkWidget* widget = nullptr;
  if (node->kind() == MenuKind::Predefined && node->predefined == menu::PredefinedKind::Separator) {
    widget = gtk_separator_menu_item_new();
    gtk_widget_show(widget);
    return widget;
  }
  widget = node->kind() == MenuKind::Check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  // The item's child: an icon (shown when the node has one) and a label that
  // also shows the shortcut.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* image = gtk_image_new();
  GtkWidget* label = gtk_accel_label_new("");
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  // Without mnemonics an underscore in the text is displayed as it is, so "my_file" keeps its
  // underscore.
  gtk_label_set_use_underline(GTK_LABEL(label), FALSE);
  gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(widget), box);
  gtk_widget_show(box);
  gtk_widget_show(label);

  auto binding = std::make_shared<ItemBinding>(platform, node, widget, accel_group);
  binding->image_ = image;
  binding->label_ = label;
  if (node->kind() == MenuKind::Submenu || node->kind() == MenuKind::Menu) {
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    if (accel_group) gtk_menu_set_accel_group(GTK_MENU(submenu), accel_group);
    // Binding fills the submenu at once, including any menus nested inside it, and passes the same
    // accelerator group down.
    bind_menu_shell(platform, GTK_MENU_SHELL(submenu), node, accel_group);
  } else {
    // Only items without a submenu are connected: activating a container item has no action of its
    // own to run.
    g_signal_connect(widget, "activate", G_CALLBACK(on_item_activate), binding.get());
  }
  node->add_observer(binding);
  attach(widget, "lomira-item-binding", binding);
  // Must come after image_ and label_ are set, because update() writes through both without
  // checking them.
  binding->update();
  gtk_widget_show(widget);
  return widget;
}

// Leaves the image hidden or showing the node's current icon. A name goes through
// freedesktop_icon_name: "Folder" gives "folder", while a name not in the table gives
// "image-missing". Image data that cannot be turned into a pixbuf is treated like no icon.
void ItemBinding::update_icon() {
  const auto& icon = node_->icon();
  if (!icon) {
    gtk_image_clear(GTK_IMAGE(image_));
    gtk_widget_hide(image_);
    return;
  }
  if (const auto* name = std::get_if<std::string>(&*icon)) {
    const char* themed = freedesktop_icon_name(*name);
    gtk_image_set_from_icon_name(GTK_IMAGE(image_), themed ? themed : "image-missing", GTK_ICON_SIZE_MENU);
    gtk_image_set_pixel_size(GTK_IMAGE(image_), kIconSize);  // themes without a 16 pixel size
  } else {
    GdkPixbuf* pixbuf = pixbuf_from_image(std::get<config::Image>(*icon), kIconSize);
    if (!pixbuf) {
      gtk_image_clear(GTK_IMAGE(image_));
      gtk_widget_hide(image_);
      return;
    }
    gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf);
    // The GtkImage holds its own reference to the pixbuf, so the one returned to us is dropped.
    g_object_unref(pixbuf);
  }
  gtk_widget_show(image_);
}

// Copies the node's whole state to the widget, whichever part of it changed, so it can run at any
// time after construction. For a predefined item the label, sensitivity and shortcut come from the
// platform's data instead of the node's own text, enabled flag and accelerator.
void ItemBinding::update() {
  updating_ = true;
  std::string label = node_->text();
  if (node_->kind() == MenuKind::Predefined && node_->predefined) {
    auto data = platform_.data().predefined(*node_->predefined);
    const char* app_name = g_get_application_name();
    label = platform_.data().item_label(*node_, app_name ? app_name : "");
    gtk_widget_set_sensitive(widget_, data.available);
  } else {
    gtk_widget_set_sensitive(widget_, node_->enabled());
  }
  gtk_label_set_text(GTK_LABEL(label_), label.c_str());
  update_icon();
  if (GTK_IS_CHECK_MENU_ITEM(widget_))
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget_), node_->checked());

  std::optional<menu::Accelerator> accel = node_->accelerator();
  if (node_->kind() == MenuKind::Predefined && node_->predefined)
    accel = platform_.data().predefined(*node_->predefined).shortcut;
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  // A key code with no GDK equivalent is treated as no shortcut. `mods` may still be set then, but
  // with a zero key nothing is installed.
  if (accel && !accelerator_to_gdk(*accel, &key, &mods)) key = 0;
  // The accelerator is touched only when the pair differs from the installed one, so a change of
  // text or icon leaves it alone. The old pair is removed before the fields are overwritten.
  if (key != accel_key_ || mods != accel_mods_) {
    if (accel_group_ && accel_key_) gtk_widget_remove_accelerator(widget_, accel_group_, accel_key_, accel_mods_);
    accel_key_ = key;
    accel_mods_ = mods;
    if (accel_group_ && key)
      gtk_widget_add_accelerator(widget_, "activate", accel_group_, key, mods, GTK_ACCEL_VISIBLE);
  }
  // Shown in context menus too, which have no accel group.
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label_), accel_key_, accel_mods_);
  updating_ = false;
}

// Brings the shell's items in step with the container's children: the items
// before and after the part that changed stay as they are, so that adding
// items costs only their own widgets, not the whole menu's again.
void ShellBinding::rebuild() {
  // Also true after every child has been removed; the shell is then normally empty and the loop
  // finds nothing to destroy.
  if (shown_.empty()) {
    // A first rendering replaces whatever the shell held.
    GList* old = gtk_container_get_children(GTK_CONTAINER(shell_));
    for (GList* l = old; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(old);
  }
  const std::vector<NodePtr>& children = container_->children();
  // Length of the common start, comparing nodes by identity and not by text. With A B C shown and
  // A X B C wanted, `before` stops at 1.
  std::size_t before = 0;
  while (before < shown_.size() && before < children.size() && shown_[before].first == children[before].get())
    ++before;
  // Length of the common end, counted only over what the start left over, so no item belongs to
  // both. In the example B and C match, `after` is 2, and only X is built. Going from A A to A,
  // `before` is 1 and `after` stays 0, so just the second widget goes.
  std::size_t after = 0;
  while (after < shown_.size() - before && after < children.size() - before &&
         shown_[shown_.size() - 1 - after].first == children[children.size() - 1 - after].get())
    ++after;
  // Destroying a widget also takes it out of the shell, which therefore holds exactly the kept
  // start and end when the insertions below begin.
  for (std::size_t i = before; i < shown_.size() - after; ++i) gtk_widget_destroy(shown_[i].second);
  std::vector<std::pair<const Node*, GtkWidget*>> shown;
  shown.reserve(children.size());
  shown.insert(shown.end(), shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(before));
  // Positions 0 to i - 1 are already filled by the kept start and the widgets added so far, so the
  // child's index is also its position in the shell.
  for (std::size_t i = before; i < children.size() - after; ++i) {
    GtkWidget* widget = make_item_widget(platform_, children[i], accel_group_);
    if (after == 0)
      gtk_menu_shell_append(shell_, widget);
    else
      gtk_menu_shell_insert(shell_, widget, static_cast<gint>(i));
    shown.emplace_back(children[i].get(), widget);
  }
  shown.insert(shown.end(), shown_.end() - static_cast<std::ptrdiff_t>(after), shown_.end());
  shown_ = std::move(shown);
}

// Each standard editing item of a menu that opens is made sensitive or not
// by the engine's answer for the focused window's web view: whether its
// command can run now. The shortcut of an item greyed out still reaches the
// page, which sees every key first.
void refresh_editing_items(GtkPlatform& platform, GtkMenuShell* shell) {
  // With no focused window, or one without a web view, the available editing items are greyed out,
  // as there is nothing to act on.
  GtkWindowImpl* window = platform.focused_window();
  WebKitWebView* view = window && window->webview ? window->webview->view() : nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = children; l; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    auto* held = static_cast<std::shared_ptr<ItemBinding>*>(g_object_get_data(G_OBJECT(item), "lomira-item-binding"));
    if (!held) continue;
    const Node& node = *(*held)->node_;
    if (node.kind() != MenuKind::Predefined || !node.predefined) continue;
    const char* command = editing_command(*node.predefined);
    // Items that are not editing commands, or that the platform does not offer, keep the
    // sensitivity update() gave them.
    if (!command || !platform.data().predefined(*node.predefined).available) continue;
    if (!view) {
      gtk_widget_set_sensitive(item, FALSE);
      continue;
    }
    // The answer comes back asynchronously, when a rebuild may already have destroyed the item, so
    // the callback gets a weak reference. It lives on the heap because GLib records the address of
    // a GWeakRef, which must not move.
    auto* target = new GWeakRef;
    g_weak_ref_init(target, item);
    webkit_web_view_can_execute_editing_command(
        view, command, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* target = static_cast<GWeakRef*>(data);
          // A failed query yields FALSE, so the item is then greyed out.
          const gboolean can = webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result,
                                                                                  nullptr);
          // A live item comes back with a strong reference, released below. The weak reference
          // itself is cleared and freed whether or not the item survived.
          if (gpointer item = g_weak_ref_get(target)) {
            gtk_widget_set_sensitive(GTK_WIDGET(item), can);
            g_object_unref(item);
          }
          g_weak_ref_clear(target);
          delete target;
        },
        target);
  }
  g_list_free(children);
}

// Refreshes on each "show", so the state is asked for when the menu opens and need not follow
// every selection change in the page. The handler keeps the platform's address, so the platform
// must outlive the menu.
void track_editing_items(GtkPlatform& platform, GtkMenuShell* shell) {
  if (!GTK_IS_MENU(shell)) return;  // a menu bar never opens as a whole
  g_signal_connect(shell, "show", G_CALLBACK(+[](GtkWidget* menu, gpointer platform) {
                     refresh_editing_items(*static_cast<GtkPlatform*>(platform), GTK_MENU_SHELL(menu));
                   }),
                   &platform);
}

}  // namespace

// Call once per shell: a second call would replace the first binding under the same key and, for a
// GtkMenu, connect a second "show" handler. The rebuild comes last and fills the shell from the
// container's present children.
void bind_menu_shell(GtkPlatform& platform, GtkMenuShell* shell, const menu::NodePtr& container,
                     GtkAccelGroup* accel_group) {
  auto binding = std::make_shared<ShellBinding>(platform, shell, container, accel_group);
  container->add_observer(binding);
  attach(GTK_WIDGET(shell), "lomira-shell-binding", binding);
  binding->rebuild();
  track_editing_items(platform, shell);
}

// Null marks a kind that is not an editing command, which refresh_editing_items uses to skip it.
const char* editing_command(menu::PredefinedKind kind) {
  using K = menu::PredefinedKind;
  switch (kind) {
    case K::Copy: return WEBKIT_EDITING_COMMAND_COPY;
    case K::Cut: return WEBKIT_EDITING_COMMAND_CUT;
    case K::Paste: return WEBKIT_EDITING_COMMAND_PASTE;
    case K::SelectAll: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case K::Undo: return WEBKIT_EDITING_COMMAND_UNDO;
    case K::Redo: return WEBKIT_EDITING_COMMAND_REDO;
    default: return nullptr;
  }
}

// Translates a shortcut whose key is named in the style of the web's KeyboardEvent.code. Returns
// false with *keyval set to 0 for a code it does not know; *mods is written in either case, so
// callers must check the result or the key.
bool accelerator_to_gdk(const menu::Accelerator& accel, guint* keyval, GdkModifierType* mods) {
  unsigned m = 0;
  if (accel.modifiers & static_cast<unsigned>(menu::Modifier::Shift)) m |= GDK_SHIFT_MASK;
  if (accel.modifiers & static_cast<unsigned>(menu::Modifier::Control)) m |= GDK_CONTROL_MASK;
  if (accel.modifiers & static_cast<unsigned>(menu::Modifier::Alt)) m |= GDK_MOD1_MASK;
  if (accel.modifiers & static_cast<unsigned>(menu::Modifier::Super)) m |= GDK_SUPER_MASK;
  *mods = GdkModifierType(m);
  const std::string& c = accel.code;
  guint key = 0;
  if (c.size() == 4 && c.rfind("Key", 0) == 0) {
    // Gives the lowercase keyval: "KeyA" becomes the keyval of 'a', and Shift is expressed only
    // through the modifier mask.
    key = gdk_unicode_to_keyval(static_cast<guint32>(c[3] - 'A' + 'a'));
  } else if (c.size() == 6 && c.rfind("Digit", 0) == 0) {
    key = GDK_KEY_0 + (c[5] - '0');
  } else if (c.size() >= 2 && c[0] == 'F' && c.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::stoi(c.substr(1));
    // GDK numbers these keys consecutively, so "F5" is GDK_KEY_F1 + 4. "F0" or "F25" leaves the
    // key at 0 and is reported as unknown.
    if (n >= 1 && n <= 24) key = GDK_KEY_F1 + (n - 1);
  } else if (c.size() == 7 && c.rfind("Numpad", 0) == 0 && c[6] >= '0' && c[6] <= '9') {
    key = GDK_KEY_KP_0 + (c[6] - '0');
  } else {
    static const std::map<std::string, guint> named = {
        {"Backquote", GDK_KEY_grave}, {"Backslash", GDK_KEY_backslash}, {"BracketLeft", GDK_KEY_bracketleft},
        {"BracketRight", GDK_KEY_bracketright}, {"Comma", GDK_KEY_comma}, {"Equal", GDK_KEY_equal},
        {"Minus", GDK_KEY_minus}, {"Period", GDK_KEY_period}, {"Quote", GDK_KEY_apostrophe},
        {"Semicolon", GDK_KEY_semicolon}, {"Slash", GDK_KEY_slash}, {"Backspace", GDK_KEY_BackSpace},
        {"CapsLock", GDK_KEY_Caps_Lock}, {"Enter", GDK_KEY_Return}, {"Space", GDK_KEY_space},
        {"Tab", GDK_KEY_Tab}, {"Delete", GDK_KEY_Delete}, {"End", GDK_KEY_End}, {"Home", GDK_KEY_Home},
        {"Insert", GDK_KEY_Insert}, {"PageDown", GDK_KEY_Page_Down}, {"PageUp", GDK_KEY_Page_Up},
        {"PrintScreen", GDK_KEY_Print}, {"ScrollLock", GDK_KEY_Scroll_Lock}, {"NumLock", GDK_KEY_Num_Lock},
        {"Escape", GDK_KEY_Escape}, {"ArrowUp", GDK_KEY_Up}, {"ArrowDown", GDK_KEY_Down},
        {"ArrowLeft", GDK_KEY_Left}, {"ArrowRight", GDK_KEY_Right}, {"NumpadAdd", GDK_KEY_KP_Add},
        {"NumpadDecimal", GDK_KEY_KP_Decimal}, {"NumpadDivide", GDK_KEY_KP_Divide},
        {"NumpadEnter", GDK_KEY_KP_Enter}, {"NumpadEqual", GDK_KEY_KP_Equal},
        {"NumpadMultiply", GDK_KEY_KP_Multiply}, {"NumpadSubtract", GDK_KEY_KP_Subtract},
        {"AudioVolumeUp", GDK_KEY_AudioRaiseVolume}, {"AudioVolumeDown", GDK_KEY_AudioLowerVolume},
        {"AudioVolumeMute", GDK_KEY_AudioMute}};
    if (auto it = named.find(c); it != named.end()) key = it->second;
  }
  *keyval = key;
  return key != 0;
}

// Returns a new pixbuf that the caller must unref, or null. A `max_size` of zero or less means no
// scaling, and smaller images are never enlarged.
GdkPixbuf* pixbuf_from_image(const config::Image& image, int max_size) {
  const std::uint64_t w = image.width, h = image.height;
  // Dividing the byte count avoids computing a product that could overflow before it is checked. A
  // 16 by 16 image needs 1024 bytes: 1024 / 4 / 16 is 16 and passes, while 1023 gives 15 and is
  // refused. The other limits keep the width, height and row stride within the int that GdkPixbuf
  // takes.
  if (w == 0 || h == 0 || w * 4 > std::uint64_t(std::numeric_limits<int>::max()) ||
      h > std::uint64_t(std::numeric_limits<int>::max()) || image.rgba.size() / 4 / w < h)
    return nullptr;  // too few bytes for the size: no image
  // Copies exactly the pixels needed, so surplus bytes are ignored and the pixbuf does not depend
  // on the lifetime of `image`.
  GBytes* bytes = g_bytes_new(image.rgba.data(), w * h * 4);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(w), int(h), int(w) * 4);
  g_bytes_unref(bytes);
  if (!pixbuf || max_size <= 0 || (w <= std::uint64_t(max_size) && h <= std::uint64_t(max_size))) return pixbuf;
  // The longer side becomes max_size and the ratio is kept: 64 by 32 at 16 gives 0.25, so 16 by 8.
  // For 64 by 1 the height would round down to 0, hence the minimum of 1.
  double scale = double(max_size) / double(std::max(w, h));
  int sw = std::max(1, int(double(w) * scale)), sh = std::max(1, int(double(h) * scale));
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, sw, sh, GDK_INTERP_BILINEAR);
  g_object_unref(pixbuf);
  return scaled;
}

// Exact, case-sensitive lookup; null for a name not in the table, leaving the fallback to the
// caller. The returned strings are literals and must not be freed.
const char* freedesktop_icon_name(std::string_view n) {
  static const std::map<std::string_view, const char*> table = {
      {"Add", "list-add"}, {"Advanced", "preferences-other"}, {"Bluetooth", "bluetooth"},
      {"Bookmarks", "user-bookmarks"}, {"Caution", "dialog-warning"}, {"ColorPanel", "preferences-color"},
      {"ColumnView", "view-column"}, {"Computer", "computer"}, {"EnterFullScreen", "view-fullscreen"},
      {"Everyone", "system-users"}, {"ExitFullScreen", "view-restore"}, {"FlowView", "view-grid"},
      {"Folder", "folder"}, {"FolderBurnable", "folder"}, {"FolderSmart", "folder-saved-search"},
      {"FollowLinkFreestanding", "go-jump"}, {"FontPanel", "preferences-desktop-font"},
      {"GoLeft", "go-previous"}, {"GoRight", "go-next"}, {"Home", "go-home"},
      {"IChatTheater", "video-display"}, {"IconView", "view-grid"}, {"Info", "dialog-information"},
      {"InvalidDataFreestanding", "dialog-error"}, {"LeftFacingTriangle", "pan-start"},
      {"ListView", "view-list"}, {"LockLocked", "changes-prevent"}, {"LockUnlocked", "changes-allow"},
      {"MenuMixedState", "list-remove"}, {"MenuOnState", "object-select"}, {"MobileMe", "network-server"},
      {"MultipleDocuments", "edit-copy"}, {"Network", "network-workgroup"}, {"Path", "folder-open"},
      {"PreferencesGeneral", "preferences-system"}, {"QuickLook", "edit-find"},
      {"RefreshFreestanding", "view-refresh"}, {"Refresh", "view-refresh"}, {"Remove", "list-remove"},
      {"RevealFreestanding", "system-search"}, {"RightFacingTriangle", "pan-end"},
      {"Share", "emblem-shared"}, {"Slideshow", "media-playback-start"}, {"SmartBadge", "emblem-default"},
      {"StatusAvailable", "user-available"}, {"StatusNone", "user-offline"},
      {"StatusPartiallyAvailable", "user-away"}, {"StatusUnavailable", "user-busy"},
      {"StopProgressFreestanding", "process-stop"}, {"StopProgress", "process-stop"},
      {"TrashEmpty", "user-trash"}, {"TrashFull", "user-trash-full"}, {"User", "avatar-default"},
      {"UserAccounts", "system-users"}, {"UserGroup", "system-users"}, {"UserGuest", "avatar-default"}};
  auto it = table.find(n);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace lomira::platform::gtk
