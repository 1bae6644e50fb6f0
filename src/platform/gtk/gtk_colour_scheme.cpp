/*
 * Decides between light and dark from the desktop portal, GTK's settings and GTK_THEME, writes the
 * result into GTK's prefer-dark setting and reports changes to the owner. start gathers the first
 * values; afterwards portal signals, a late portal reply and settings notifications each refresh a
 * stored input and end in update, which alone decides. Two flags keep the inputs apart: writing_
 * marks the object's own write to the setting, and signalled_ stops an older reply from replacing
 * a newer signal. The callbacks hold a bare pointer to the object, so its destructor detaches
 * them.
 */
#include "platform/gtk/gtk_colour_scheme.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/colour_scheme.h"

namespace lomira::platform::gtk {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
// How long start-up waits for a running portal's answer.
constexpr int kPortalTimeoutMs = 1500;

// The uint32 inside `value`, unwrapping the variants around it ("Read" wraps
// its answer twice, "ReadOne" once).
std::optional<std::uint32_t> scheme_value(GVariant* value) {
  // Takes a reference of its own, so the loop can release each layer without touching the caller's
  // value.
  GVariant* v = g_variant_ref(value);
  while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<std::uint32_t> out;
  // Anything but a uint32 counts as no answer.
  if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(v);
  if (v) g_variant_unref(v);
  return out;
}

// The portal's answer when it runs now. A portal that does not run is not
// started and waited for here (`not_running` tells the caller to ask it
// without waiting).
std::optional<std::uint32_t> read_running_portal(GDBusConnection* bus, bool& not_running) {
  for (const char* method : {"ReadOne", "Read"}) {
    GError* error = nullptr;
    // Blocks the caller for up to kPortalTimeoutMs per method. The floating argument tuple is
    // consumed by the call and needs no release.
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kSettingsInterface, method,
                                                  g_variant_new("(ss)", kAppearance, kColorScheme),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  kPortalTimeoutMs, nullptr, &error);
    if (reply) {
      GVariant* boxed = g_variant_get_child_value(reply, 0);
      std::optional<std::uint32_t> value = scheme_value(boxed);
      g_variant_unref(boxed);
      g_variant_unref(reply);
      return value;
    }
    // An older portal has no ReadOne; anything else means no usable portal.
    bool unknown_method = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    // A timeout leaves this false, so start does not ask again, and only a later signal can bring
    // the portal's value.
    not_running = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                  g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
    g_clear_error(&error);
    if (!unknown_method) break;
  }
  return std::nullopt;
}

void portal_signal_cb(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                      gpointer self) {
  // g_variant_get below requires a tuple of exactly this type, so other shapes are dropped first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* name_space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  // "&s" borrows the strings from `parameters`; only the "v" value is a new reference to release.
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  static_cast<ColourScheme*>(self)->on_portal_setting(name_space, key, value);
  g_variant_unref(value);
}

void settings_cb(GObject*, GParamSpec*, gpointer self) { static_cast<ColourScheme*>(self)->on_settings_changed(); }

}  // namespace

ColourScheme::~ColourScheme() {
  if (cancellable_) {
    // A pending read still calls back after this, but with the cancelled error, which its callback
    // tests before it touches the object.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  // settings_ is GTK's shared default object and holds no reference of ours, so the handlers are
  // removed but nothing is released.
  if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
  if (bus_) {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
}

void ColourScheme::start(bool use_bus, std::function<void(Theme)> changed) {
  changed_ = std::move(changed);
  settings_ = gtk_settings_get_default();
  // Without GTK settings nothing is connected and `changed` is not called; update relies on
  // settings_ being set.
  if (!settings_) return;
  gboolean prefer_dark = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  // Remembered apart from the live setting, because update overwrites that one with its decision.
  user_prefer_dark_ = prefer_dark;
  // A failed connection gives null, and the decision then rests on the settings and the
  // environment alone.
  if (use_bus) bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus_) {
    // Subscribed before the first read, so that no change falls between.
    subscription_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kSettingsInterface, "SettingChanged",
                                                       kPortalPath, kAppearance, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       portal_signal_cb, this, nullptr);
    bool not_running = false;
    portal_ = read_running_portal(bus_, not_running);
    // A portal started on demand answers when it is up; its answer then
    // decides as a change would.
    if (not_running) {
      cancellable_ = g_cancellable_new();
      read_portal_later("ReadOne");
    }
  }
  g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(settings_cb), this);
  g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(settings_cb), this);
  // Reports to the owner only if the first decision differs from the theme that theme_ starts
  // with.
  update();
}

void ColourScheme::on_portal_setting(const char* name_space, const char* key, GVariant* value) {
  // The subscription filters by namespace but not by key, so other appearance settings arrive here
  // too.
  if (g_strcmp0(name_space, kAppearance) != 0 || g_strcmp0(key, kColorScheme) != 0) return;
  portal_ = scheme_value(value);
  signalled_ = true;  // newer than any read still on its way
  update();
}

void ColourScheme::read_portal_later(const char* method) {
  struct Read {
    ColourScheme* self;
    bool read_one;
  };
  // Without the no-auto-start flag the bus may start the portal, while the main loop goes on
  // running. The timeout of -1 means GDBus's default.
  g_dbus_connection_call(
      bus_, kPortalName, kPortalPath, kSettingsInterface, method, g_variant_new("(ss)", kAppearance, kColorScheme),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Frees the request on every way out of the callback.
        std::unique_ptr<Read> read(static_cast<Read*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // Must come before any use of read->self: the destructor cancels the call, so the object
        // may no longer exist.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {  // the scheme is gone
          g_error_free(error);
          return;
        }
        ColourScheme* self = read->self;
        if (!reply) {
          const bool unknown_method = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
          g_clear_error(&error);
          // read_one is false for the second attempt, so the fallback from "ReadOne" to "Read"
          // happens at most once.
          if (unknown_method && read->read_one) self->read_portal_later("Read");
          return;
        }
        GVariant* boxed = g_variant_get_child_value(reply, 0);
        if (!self->signalled_) {
          self->portal_ = scheme_value(boxed);
          self->update();
        }
        g_variant_unref(boxed);
        g_variant_unref(reply);
      },
      new Read{this, g_strcmp0(method, "ReadOne") == 0});
}

void ColourScheme::on_settings_changed() {
  // GTK notifies during g_object_set, so update's own write arrives while the flag is up. Without
  // this test a dark answer from the portal would be stored as the user's own preference and
  // outlast that answer.
  if (writing_) return;
  gboolean prefer_dark = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  user_prefer_dark_ = prefer_dark;
  update();
}

void ColourScheme::update() {
  desktop::ColourSchemeSources sources;
  sources.portal = portal_;
  sources.prefer_dark = user_prefer_dark_;
  gchar* theme_name = nullptr;
  g_object_get(settings_, "gtk-theme-name", &theme_name, nullptr);
  if (theme_name) sources.theme_name = theme_name;
  // g_object_get returned a copy of the name; g_free also accepts null.
  g_free(theme_name);
  if (const char* env = std::getenv("GTK_THEME")) sources.gtk_theme_env = env;
  const Theme theme = desktop::decide_theme(sources);

  // GTK's widgets and the web view's prefers-color-scheme follow this setting.
  gboolean current = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &current, nullptr);
  // Done even when the decision is unchanged: if the setting was turned off but the decision stays
  // Dark, it is turned on again here and the owner hears nothing.
  if (bool(current) != (theme == Theme::Dark)) {
    writing_ = true;
    g_object_set(settings_, "gtk-application-prefer-dark-theme", gboolean(theme == Theme::Dark), nullptr);
    writing_ = false;
  }
  if (theme == theme_) return;
  // Stored before the callback, so an update triggered from inside it compares with the new theme.
  theme_ = theme;
  if (changed_) changed_(theme);
}

}  // namespace lomira::platform::gtk
