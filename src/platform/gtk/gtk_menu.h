#pragma once
// Renders the portable menu tree (menu/menu_model.h) as GTK widgets and keeps
// the widgets in step with it. A node placed in several menus gets one widget per
// place; each widget observes the node, so a change shows everywhere.
#include <gtk/gtk.h>

#include "menu/menu_model.h"

namespace lomira::platform::gtk {

class GtkPlatform;

// Fills `shell` (a GtkMenuBar or GtkMenu) with the children of `container` and
// follows its changes. Shortcuts are added to `accel_group` when given (menu
// bars), so they work while the window has focus.
void bind_menu_shell(GtkPlatform& platform, GtkMenuShell* shell, const menu::NodePtr& container,
                     GtkAccelGroup* accel_group);

// The engine's editing command of a standard editing item (Undo, Redo, Cut,
// Copy, Paste, Select All); nullptr for any other kind.
const char* editing_command(menu::PredefinedKind kind);

// GDK key value and modifier mask of an accelerator; false when the key has no
// GDK equivalent.
bool accelerator_to_gdk(const menu::Accelerator& accel, guint* keyval, GdkModifierType* mods);

// A pixbuf of `image` (RGBA, four bytes per pixel), scaled down to fit
// `max_size` pixels when larger (0: no scaling); nullptr when the image has
// fewer bytes than its size needs. The caller owns the reference.
GdkPixbuf* pixbuf_from_image(const config::Image& image, int max_size);

// freedesktop icon name for a native icon name ("User" -> "avatar-default").
const char* freedesktop_icon_name(std::string_view native_name);

}  // namespace lomira::platform::gtk
