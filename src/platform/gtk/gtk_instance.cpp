#include "platform/gtk/gtk_instance.h"

namespace lomira::platform::gtk {

BusInstance::~BusInstance() {
  if (app_) {
    g_signal_handlers_disconnect_by_data(app_, this);
    g_object_unref(app_);
  }
}

InstanceRole BusInstance::claim(const std::string& application_id, std::function<void()> activated) {
  if (!g_application_id_is_valid(application_id.c_str())) return InstanceRole::Unclaimed;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return InstanceRole::Unclaimed;  // GApplication uses this same shared connection

  app_ = g_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  GError* error = nullptr;
  if (!g_application_register(app_, nullptr, &error)) {
    g_clear_error(&error);
    g_object_unref(app_);
    app_ = nullptr;
    g_object_unref(bus);
    return InstanceRole::Unclaimed;
  }
  if (g_application_get_is_remote(app_)) {
    // Another process owns the name: ask it to show itself, and see the
    // request on its way before this process ends.
    g_application_activate(app_);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return InstanceRole::HandedOver;
  }
  g_object_unref(bus);
  activated_ = std::move(activated);
  g_signal_connect(app_, "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                     auto* instance = static_cast<BusInstance*>(self);
                     if (instance->activated_) instance->activated_();
                   }),
                   this);
  return InstanceRole::First;
}

}  // namespace lomira::platform::gtk
