#pragma once
// The standard application menu bar, installed at start when the application
// supplies no menu of its own.
#include "config/app_context.h"
#include "menu/menu_model.h"
#include "platform/platform_data.h"

namespace lomira::shell {

// Builds the menu bar of `platform`'s conventions: the application submenu,
// File, Edit, View, Window and Help. Items the platform has no action for are
// left out (and the separators they leave doubled are merged).
menu::NodePtr build_app_menu(const platform::PlatformData& platform, const config::AppContext& context);

// The About record of the application menu: name and version of the package,
// the bundle publisher as the one author and the bundle copyright when set.
menu::AboutDetails app_about_details(const config::AppContext& context);

}  // namespace lomira::shell
