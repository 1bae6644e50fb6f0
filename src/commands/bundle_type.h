#pragma once
// The kind of package the executable was installed from, read from a marker in
// the executable that a packaging step patches in place.
#include <string>
#include <string_view>

namespace lomira::commands {

// "deb", "rpm", "appimage", "msi" or "nsis" for a marker ending in "DEB",
// "RPM", "APP", "MSI" or "NSS"; "app" for anything else, including the marker
// as built and a marker of another length.
std::string bundle_type_of_marker(std::string_view marker);

// The marker as it is in the running executable.
std::string read_bundle_type_marker();

}  // namespace lomira::commands
