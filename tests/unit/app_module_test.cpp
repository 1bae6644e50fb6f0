// The app module's answers and the package-kind marker.
#include <gtest/gtest.h>

#include "commands/bundle_type.h"

namespace lomira::commands {
namespace {

// The whole marker has to match, including case: "DEB" gives "deb", while "deb", "DEBX", "DE" and
// a changed prefix all fall back to "app", as does an empty marker.
TEST(AppModule, BundleTypeMarker) {
  // Without a package kind written in, the marker ends in UNK, which the table below maps to
  // "app".
  EXPECT_EQ(read_bundle_type_marker(), "__SHELL_BUNDLE_TYPE_VAR_UNK");
  struct Case {
    const char* marker;
    const char* type;
  } cases[] = {
      {"__SHELL_BUNDLE_TYPE_VAR_UNK", "app"},  {"__SHELL_BUNDLE_TYPE_VAR_DEB", "deb"},
      {"__SHELL_BUNDLE_TYPE_VAR_RPM", "rpm"},  {"__SHELL_BUNDLE_TYPE_VAR_APP", "appimage"},
      {"__SHELL_BUNDLE_TYPE_VAR_MSI", "msi"},  {"__SHELL_BUNDLE_TYPE_VAR_NSS", "nsis"},
      {"__SHELL_BUNDLE_TYPE_VAR_deb", "app"},  {"__SHELL_BUNDLE_TYPE_VAR_DEBX", "app"},
      {"__SHELL_BUNDLE_TYPE_VAR_DE", "app"},   {"XX_SHELL_BUNDLE_TYPE_VAR_DEB", "app"},
      {"", "app"},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle_type_of_marker(c.marker), c.type) << c.marker;
}

}  // namespace
}  // namespace lomira::commands
