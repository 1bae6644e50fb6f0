#pragma once
// What the standard About panel of AppKit is given, from the About record of
// a menu item: each option only when the record sets it, in this order:
// application name (name), application version (version), version (short
// version), "Copyright" (copyright), application icon (icon), credits (as
// styled text). Authors, comments, licence, website and its label have no
// place in that panel and are left out. An empty list shows the panel with
// the application's own defaults.
//
// Pure function (thread-safe).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/image.h"
#include "platform/platform.h"

namespace lomira::platform::about_panel {

enum class Option { ApplicationName, ApplicationVersion, Version, Copyright, ApplicationIcon, Credits };

struct Entry {
  Option option;
  std::string text;                 // every option but ApplicationIcon
  std::optional<config::Image> icon;  // ApplicationIcon (always a complete image)
};

// An icon with fewer bytes than its size needs is left out.
std::vector<Entry> options(const AboutInfo& info);

}  // namespace lomira::platform::about_panel
