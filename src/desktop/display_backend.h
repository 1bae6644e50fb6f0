#pragma once
// Which display system the toolkit may use. On a Wayland session with an X
// server at hand (XWayland), the application runs through X11: there window
// positions, monitors and the cursor have the global meaning the window
// commands report, which Wayland does not give to applications.
#include <optional>
#include <string>

#include "desktop/environment.h"

namespace lomira::desktop {

// "x11" when the session is Wayland (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland") and DISPLAY names an X server; nullopt to leave the toolkit its
// own choice: no Wayland, no X server, or GDK_BACKEND set by the user, whose
// choice stands.
std::optional<std::string> forced_display_backend(const EnvLookup& env);

}  // namespace lomira::desktop
