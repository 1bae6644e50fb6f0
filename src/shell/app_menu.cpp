/*
 * Turns a platform's menu table into a tree of plain menu nodes. Built-in items get a kind but no
 * text, so their labels come later from the same table through item_label.
 */
#include "shell/app_menu.h"

namespace lomira::shell {

using menu::MenuKind;
using menu::NodePtr;
using menu::PredefinedKind;

menu::AboutDetails app_about_details(const config::AppContext& context) {
  menu::AboutDetails about;
  about.name = context.package.name;
  about.version = context.package.version.to_string();
  // Without a publisher, authors stays unset and is not a list with an empty name.
  if (context.config.bundle.publisher) about.authors = std::vector<std::string>{*context.config.bundle.publisher};
  about.copyright = context.config.bundle.copyright;
  return about;
}

menu::NodePtr build_app_menu(const platform::PlatformData& platform, const config::AppContext& context) {
  NodePtr bar = menu::make_node(MenuKind::Menu);
  for (const auto& sub : platform.app_menu) {
    NodePtr submenu = menu::make_node(MenuKind::Submenu, sub.id);
    submenu->set_text(sub.title == "{name}" ? context.package.name : sub.title);
    for (PredefinedKind kind : sub.items) {
      if (!platform.predefined(kind).available) continue;
      bool separator = kind == PredefinedKind::Separator;
      const auto& items = submenu->children();
      // Tests what was really appended, not the table, so a skipped item leaves no gap: Separator,
      // unavailable item, Separator yields one separator, and none comes first.
      if (separator && (items.empty() || items.back()->predefined == PredefinedKind::Separator)) continue;
      NodePtr item = menu::make_node(MenuKind::Predefined);
      item->predefined = kind;
      if (kind == PredefinedKind::About) item->about = app_about_details(context);
      submenu->append(item);
    }
    // A separator is accepted before it is known whether an item follows, so trailing ones go
    // here.
    while (!submenu->children().empty() && submenu->children().back()->predefined == PredefinedKind::Separator)
      submenu->remove_at(submenu->children().size() - 1);
    bar->append(submenu);
  }
  return bar;
}

}  // namespace lomira::shell
