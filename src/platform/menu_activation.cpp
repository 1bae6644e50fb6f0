/*
 * Splits choosing a menu item into a decision and its execution: item_activation works out what
 * the item leads to, and choose_item passes the result to the platform or to the report callback.
 * The decision is not free of effects, since it flips check items, so it must run once per choice.
 */
#include "platform/menu_activation.h"

namespace lomira::platform {
namespace {

AboutInfo about_info(const std::optional<menu::AboutDetails>& details) {
  AboutInfo info;
  if (!details) return info;
  const menu::AboutDetails& d = *details;
  info.name = d.name;
  info.version = d.version;
  info.short_version = d.short_version;
  info.copyright = d.copyright;
  info.credits = d.credits;
  info.comments = d.comments;
  info.website = d.website;
  info.website_label = d.website_label;
  info.license = d.license;
  // Unset authors leave the default in place.
  if (d.authors) info.authors = *d.authors;
  info.icon = d.icon;
  return info;
}

}  // namespace

ItemActivation item_activation(menu::Node& node) {
  ItemActivation activation;
  // A predefined node that holds no kind falls through and is reported by its id.
  if (node.kind() == menu::MenuKind::Predefined && node.predefined) {
    if (*node.predefined == menu::PredefinedKind::About) {
      activation.kind = ItemActivation::Kind::ShowAbout;
      activation.about = about_info(node.about);
    } else {
      activation.kind = ItemActivation::Kind::Predefined;
      activation.predefined = *node.predefined;
    }
    return activation;
  }
  // Flipped before the report, so a handler that reads the node sees the new state.
  if (node.kind() == menu::MenuKind::Check) node.set_checked(!node.checked());
  activation.kind = ItemActivation::Kind::Report;
  activation.id = node.id();
  return activation;
}

void choose_item(Platform& platform, menu::Node& node, const std::function<void(const std::string&)>& report) {
  ItemActivation activation = item_activation(node);
  switch (activation.kind) {
    case ItemActivation::Kind::ShowAbout: platform.show_about(activation.about); break;
    case ItemActivation::Kind::Predefined: platform.perform_predefined(activation.predefined); break;
    case ItemActivation::Kind::Report:
      // Calling an empty std::function would throw; a check item stays flipped even without a
      // callback.
      if (report) report(activation.id);
      break;
  }
}

}  // namespace lomira::platform
