// The "webview" module: which web views exist, and where a web view sits in its
// window. Commands run as worker tasks and read frames on the main thread.
//
// internal_toggle_devtools is deliberately absent: a granted request for it is
// answered as an unknown command. The web view changes that no grant reaches
// (print, set_webview_size, ...) are left out as well.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/args.h"
#include "bridge/main_thread.h"
#include "commands/modules.h"
#include "commands/pixel_types.h"
#include "app/app_state.h"

namespace lomira::commands {
namespace {

using nlohmann::ordered_json;

std::string to_text(const ordered_json& value) {
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The target web view: the calling one when `label` is absent, null or "".
std::shared_ptr<WebViewEntry> target_webview(const bridge::Invocation& inv) {
  std::optional<std::string> label = bridge::Args(inv).optional_string("label");
  auto entry = inv.app->webview(label && !label->empty() ? *label : inv.webview_label);
  if (!entry) throw bridge::CommandError("webview not found");
  return entry;
}

// The frame relative to the containing view (top-left origin, points) and the
// scale factor of the web view's window.
struct Frame {
  platform::Rect bounds;
  double scale = 1.0;
};

Frame read_frame(bridge::Invocation& inv) {
  auto entry = target_webview(inv);
  AppState& app = *inv.app;
  // A web view gone since the lookup is reported back and thrown here, so no
  // exception has to cross threads.
  std::optional<Frame> frame = bridge::call_on_main(app.platform(), [entry, &app]() -> std::optional<Frame> {
    if (!entry->webview) return std::nullopt;
    Frame frame{entry->webview->bounds(), 1.0};
    if (auto window = app.window(entry->window_label); window && window->window)
      frame.scale = window->window->scale_factor();
    return frame;
  });
  if (!frame) throw bridge::CommandError("webview not found");
  return *frame;
}

void get_all_webviews(bridge::Invocation& inv) {
  ordered_json list = ordered_json::array();
  for (const auto& entry : inv.app->webviews()) {
    ordered_json item = ordered_json::object();
    item["window_label"] = entry->window_label;
    item["label"] = entry->label;
    list.push_back(std::move(item));
  }
  inv.resolver.resolve_json_text(to_text(list));
}

void webview_position(bridge::Invocation& inv) {
  Frame frame = read_frame(inv);
  inv.resolver.resolve_json_text(to_text(pixel_position(frame.bounds.position, frame.scale)));
}

void webview_size(bridge::Invocation& inv) {
  Frame frame = read_frame(inv);
  inv.resolver.resolve_json_text(to_text(pixel_size(frame.bounds.size, frame.scale)));
}

}  // namespace

bridge::CommandModule make_webview_module(AppState&) {
  bridge::CommandModule module;
  module.name = "webview";
  module.commands["get_all_webviews"] = bridge::async_handler(get_all_webviews);
  module.commands["webview_position"] = bridge::async_handler(webview_position);
  module.commands["webview_size"] = bridge::async_handler(webview_size);
  return module;
}

}  // namespace lomira::commands
