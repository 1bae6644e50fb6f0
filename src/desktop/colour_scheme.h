#pragma once
// Whether the desktop prefers a light or a dark appearance. The freedesktop
// settings portal's "color-scheme" decides where a portal answers with a
// preference; else the toolkit's own settings do: the prefer-dark setting, the
// theme name and GTK_THEME, a name ending in "-dark" or ":dark" (any case)
// meaning dark.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace lomira::desktop {

// The portal's values of org.freedesktop.appearance color-scheme.
inline constexpr std::uint32_t kPortalNoPreference = 0;
inline constexpr std::uint32_t kPortalPreferDark = 1;
inline constexpr std::uint32_t kPortalPreferLight = 2;

struct ColourSchemeSources {
  std::optional<std::uint32_t> portal;       // unset: no portal answered
  bool prefer_dark = false;                  // gtk-application-prefer-dark-theme
  std::string theme_name;                    // gtk-theme-name
  std::optional<std::string> gtk_theme_env;  // GTK_THEME
};

platform::Theme decide_theme(const ColourSchemeSources& sources);

// Whether a theme name names a dark variant: it ends in "-dark" or ":dark",
// in any case ("Adwaita-dark", "Adwaita:dark", "Yaru-DARK").
bool names_dark_variant(std::string_view theme_name);

}  // namespace lomira::desktop
