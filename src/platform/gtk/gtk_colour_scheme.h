#pragma once
// Follows the desktop's light or dark preference: the freedesktop settings
// portal's color-scheme where a portal answers (org.freedesktop.portal.Settings
// on the session bus, with its SettingChanged signal), else GTK's own
// settings. The decision is written back into GTK's prefer-dark setting, which
// the widgets and the web view's prefers-color-scheme follow. Main thread only.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/types.h"

namespace lomira::platform::gtk {

class ColourScheme {
 public:
  ColourScheme() = default;
  ~ColourScheme();
  ColourScheme(const ColourScheme&) = delete;
  ColourScheme& operator=(const ColourScheme&) = delete;

  // Reads the current preference (asking the portal when `use_bus`) and
  // starts following it; `changed` runs each time the decided theme changes.
  void start(bool use_bus, std::function<void(Theme)> changed);
  Theme theme() const { return theme_; }

  // Signal handlers.
  void on_portal_setting(const char* name_space, const char* key, GVariant* value);
  void on_settings_changed();

 private:
  void update();
  void read_portal_later(const char* method);

  GtkSettings* settings_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
  std::optional<std::uint32_t> portal_;  // the portal's color-scheme, when it gave one
  bool user_prefer_dark_ = false;        // the prefer-dark setting as the desktop set it
  bool writing_ = false;                 // our own write of prefer-dark is being notified
  bool signalled_ = false;               // the portal has signalled a change
  GCancellable* cancellable_ = nullptr;  // a read of a portal being started
  Theme theme_ = Theme::Light;
  std::function<void(Theme)> changed_;
};

}  // namespace lomira::platform::gtk
