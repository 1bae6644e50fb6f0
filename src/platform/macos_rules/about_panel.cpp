/*
 * Appends one entry per set field in a single pass, so the order of the calls below is the order
 * of the list.
 */
#include "platform/macos_rules/about_panel.h"

#include "platform/macos_rules/menu_icons.h"

namespace lomira::platform::about_panel {

std::vector<Entry> options(const AboutInfo& info) {
  std::vector<Entry> out;
  auto text = [&](Option option, const std::optional<std::string>& value) {
    // A field set to an empty string still gives an entry.
    if (value) out.push_back({option, *value, std::nullopt});
  };
  text(Option::ApplicationName, info.name);
  text(Option::ApplicationVersion, info.version);
  text(Option::Version, info.short_version);
  text(Option::Copyright, info.copyright);
  // The presence test must come first, because the completeness check dereferences the optional.
  if (info.icon && menu_icons::image_is_complete(*info.icon)) out.push_back({Option::ApplicationIcon, {}, info.icon});
  text(Option::Credits, info.credits);
  return out;
}

}  // namespace lomira::platform::about_panel
