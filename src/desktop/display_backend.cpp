/*
 * Asks for X11 only when the environment shows both a Wayland session and an X display.
 */
#include "desktop/display_backend.h"

namespace lomira::desktop {

std::optional<std::string> forced_display_backend(const EnvLookup& env) {
  if (non_empty(env, "GDK_BACKEND")) return std::nullopt;
  // An unset XDG_SESSION_TYPE compares unequal here, so it needs no separate test.
  const bool wayland = non_empty(env, "WAYLAND_DISPLAY") || env("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
  if (wayland && non_empty(env, "DISPLAY")) return "x11";
  return std::nullopt;
}

}  // namespace lomira::desktop
