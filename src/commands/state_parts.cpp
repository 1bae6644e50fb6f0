/*
 * Creates four shared parts, attaches them to the application state and passes the end of a
 * document on to its events.
 */
#include "commands/state_parts.h"

#include <memory>

#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/module_registry.h"
#include "commands/menu_channels.h"

namespace lomira::commands {

void attach_state_parts(AppState& app) {
  app.attach(std::make_shared<ModuleRegistry>());
  app.attach(std::make_shared<bridge::ChannelDataQueue>());
  app.attach(std::make_shared<bridge::EventHub>(app));
  // Holds `app` by reference, so the callback must not outlive it.
  app.on_document_end([&app](const std::string& webview_label) { app.events().document_ended(webview_label); });
  app.attach(std::make_shared<MenuEventChannels>());
}

}  // namespace lomira::commands
