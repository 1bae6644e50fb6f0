// The "app" module: the application's name, versions, identifier and the kind
// of package it was installed from.
//
// Not implemented here: register_listener and remove_listener (on this
// platform they answer "Command <name> not found"), and app_hide, app_show,
// default_window_icon, fetch_data_store_identifiers, remove_data_store,
// set_app_theme and set_dock_visibility, which no page is granted.
#include <cstddef>
#include <string>

#include "commands/bundle_type.h"
#include "commands/modules.h"
#include "app/app_state.h"

// The package kind marker. A packaging step finds these 27 bytes in the
// executable and overwrites the last three in place ("DEB", "RPM", ...). The
// array is volatile, so every read goes to the bytes in the file as installed.
extern "C" {
__attribute__((used)) volatile char lomira_bundle_type_marker[28] = "__SHELL_BUNDLE_TYPE_VAR_UNK";
}

namespace {

constexpr std::string_view kMarkerStem = "__SHELL_BUNDLE_TYPE_VAR_";
constexpr std::size_t kMarkerLength = 27;

}  // namespace

namespace lomira::commands {

std::string bundle_type_of_marker(std::string_view marker) {
  if (marker.size() != kMarkerLength || !marker.starts_with(kMarkerStem)) return "app";
  std::string_view kind = marker.substr(kMarkerStem.size());
  if (kind == "DEB") return "deb";
  if (kind == "RPM") return "rpm";
  if (kind == "APP") return "appimage";
  if (kind == "MSI") return "msi";
  if (kind == "NSS") return "nsis";
  return "app";
}

std::string read_bundle_type_marker() {
  std::string marker;
  for (std::size_t i = 0; i < sizeof lomira_bundle_type_marker; ++i) {
    char c = lomira_bundle_type_marker[i];
    if (c == '\0') break;
    marker += c;
  }
  return marker;
}

bridge::CommandModule make_app_module(AppState& app) {
  bridge::CommandModule module;
  module.name = "app";
  module.commands["version"] = [&app](bridge::Invocation& inv) {
    inv.resolver.resolve(app.context().package.version.to_string());
  };
  module.commands["name"] = [&app](bridge::Invocation& inv) { inv.resolver.resolve(app.context().package.name); };
  module.commands["shell_version"] = [](bridge::Invocation& inv) { inv.resolver.resolve("2.10.3"); };
  module.commands["identifier"] = [&app](bridge::Invocation& inv) {
    inv.resolver.resolve(app.config().identifier);
  };
  module.commands["bundle_type"] = [](bridge::Invocation& inv) {
    inv.resolver.resolve(bundle_type_of_marker(read_bundle_type_marker()));
  };
  return module;
}

}  // namespace lomira::commands
