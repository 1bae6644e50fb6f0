// The "window" module: what a page may ask about its window, the displays and
// the cursor, and the drag region's maximise toggle.
//
// Every command runs as a task on the worker pool; native state is read on the
// main thread through call_on_main, so a page's request never blocks the event
// loop. Only the commands a page can be granted are offered here; the window
// changes that no grant reaches (set_title, start_dragging, ...) are left out,
// so a request for one that got past the access check would be answered as an
// unknown command.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "bridge/args.h"
#include "bridge/main_thread.h"
#include "commands/modules.h"
#include "platform/monitors.h"
#include "commands/pixel_types.h"
#include "app/app_state.h"

namespace lomira::commands {
namespace {

using nlohmann::ordered_json;

std::string to_text(const ordered_json& value) {
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The label named by the optional `label` argument: absent, null or "" mean the
// calling window.
std::string target_label(const bridge::Invocation& inv) {
  std::optional<std::string> label = bridge::Args(inv).optional_string("label");
  return label && !label->empty() ? *label : inv.window_label;
}

std::shared_ptr<WindowEntry> find_window(const bridge::Invocation& inv, const std::string& label) {
  auto entry = inv.app->window(label);
  if (!entry) throw bridge::CommandError("window not found");
  return entry;
}

double primary_scale(const platform::Platform& platform) {
  auto primary = platform.primary_monitor();
  return primary ? primary->scale_factor : 1.0;
}

// A query of the target window, answered on the main thread.
using Query = std::function<ordered_json(platform::Window&, platform::Platform&)>;

// Runs `work` with the native window on the main thread and returns its result.
// The window may have gone between the lookup and then; that is reported back
// and thrown here, so no exception has to cross threads.
template <class F>
auto on_window(bridge::Invocation& inv, std::shared_ptr<WindowEntry> entry, F work) {
  platform::Platform& platform = inv.app->platform();
  using Result = std::invoke_result_t<F&, platform::Window&, platform::Platform&>;
  std::optional<Result> result =
      bridge::call_on_main(platform, [entry = std::move(entry), work = std::move(work), &platform]() {
        return entry->window ? std::optional<Result>(work(*entry->window, platform)) : std::nullopt;
      });
  if (!result) throw bridge::CommandError("window not found");
  return std::move(*result);
}

bridge::CommandHandler query_handler(Query query) {
  return bridge::async_handler([query = std::move(query)](bridge::Invocation& inv) {
    auto entry = find_window(inv, target_label(inv));
    inv.resolver.resolve_json_text(to_text(on_window(inv, std::move(entry), query)));
  });
}

template <class Getter>
Query flag(Getter getter) {
  return [getter](platform::Window& w, platform::Platform&) { return ordered_json((w.*getter)()); };
}

void monitor_from_point(bridge::Invocation& inv) {
  bridge::Args args(inv);
  std::string label = target_label(inv);
  platform::Point point{args.number("x"), args.number("y")};
  auto entry = find_window(inv, label);
  inv.resolver.resolve_json_text(to_text(on_window(inv, std::move(entry), [point](platform::Window&, platform::Platform& p) {
    return monitor_record(monitors::monitor_at(p.monitors(), point));
  })));
}

void get_all_windows(bridge::Invocation& inv) {
  ordered_json labels = ordered_json::array();
  for (auto& label : inv.app->window_labels()) labels.push_back(label);
  inv.resolver.resolve_json_text(to_text(labels));
}

// Zooms the window, or restores it when it is zoomed; nothing when the user may
// not resize it. Both questions and the change are one step on the main thread.
void internal_toggle_maximize(bridge::Invocation& inv) {
  auto entry = find_window(inv, target_label(inv));
  on_window(inv, std::move(entry), [](platform::Window& w, platform::Platform&) {
    if (w.is_resizable()) w.set_maximized(!w.is_maximized());
    return 0;
  });
  inv.resolver.resolve(nullptr);
}

}  // namespace

bridge::CommandModule make_window_module(AppState&) {
  using W = platform::Window;
  bridge::CommandModule module;
  module.name = "window";
  auto& c = module.commands;

  c["title"] = query_handler([](W& w, platform::Platform&) { return ordered_json(w.title()); });
  c["theme"] = query_handler([](W& w, platform::Platform&) {
    return ordered_json(w.theme() == platform::Theme::Dark ? "dark" : "light");
  });
  c["scale_factor"] = query_handler([](W& w, platform::Platform&) { return ordered_json(w.scale_factor()); });
  c["inner_size"] =
      query_handler([](W& w, platform::Platform&) { return pixel_size(w.inner_size(), w.scale_factor()); });
  c["outer_size"] =
      query_handler([](W& w, platform::Platform&) { return pixel_size(w.outer_size(), w.scale_factor()); });
  c["inner_position"] =
      query_handler([](W& w, platform::Platform&) { return pixel_position(w.inner_position(), w.scale_factor()); });
  c["outer_position"] =
      query_handler([](W& w, platform::Platform&) { return pixel_position(w.outer_position(), w.scale_factor()); });

  c["is_fullscreen"] = query_handler(flag(&W::is_fullscreen));
  c["is_minimized"] = query_handler(flag(&W::is_minimized));
  c["is_maximized"] = query_handler(flag(&W::is_maximized));
  c["is_focused"] = query_handler(flag(&W::is_focused));
  c["is_decorated"] = query_handler(flag(&W::is_decorated));
  c["is_resizable"] = query_handler(flag(&W::is_resizable));
  c["is_maximizable"] = query_handler(flag(&W::is_maximizable));
  c["is_minimizable"] = query_handler(flag(&W::is_minimizable));
  c["is_closable"] = query_handler(flag(&W::is_closable));
  c["is_visible"] = query_handler(flag(&W::is_visible));
  c["is_enabled"] = query_handler(flag(&W::is_enabled));
  c["is_always_on_top"] = query_handler(flag(&W::is_always_on_top));

  c["current_monitor"] =
      query_handler([](W& w, platform::Platform&) { return monitor_record(w.current_monitor()); });
  c["primary_monitor"] =
      query_handler([](W&, platform::Platform& p) { return monitor_record(p.primary_monitor()); });
  c["available_monitors"] = query_handler([](W&, platform::Platform& p) {
    ordered_json list = ordered_json::array();
    for (const auto& m : p.monitors()) list.push_back(monitor_record(m));
    return list;
  });
  c["monitor_from_point"] = bridge::async_handler(monitor_from_point);
  // Independent of the window, which only has to exist.
  c["cursor_position"] = query_handler(
      [](W&, platform::Platform& p) { return commands::cursor_position(p.cursor_position(), primary_scale(p)); });

  c["get_all_windows"] = bridge::async_handler(get_all_windows);
  c["internal_toggle_maximize"] = bridge::async_handler(internal_toggle_maximize);
  return module;
}

}  // namespace lomira::commands
