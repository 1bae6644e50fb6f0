#pragma once
// The shell's application state: the compiled-in context, the platform, the
// window and web view lookup, the resource registries and the worker pool;
// and, attached by the layers that define them, the command modules, the
// bridge's shared tables and the menus' event channels. Created on the main
// thread at start-up and alive until the process ends.
//
// The lookup is where commands and events find a window or web view by label,
// from any thread: entries that point at native objects they do not own. The
// objects themselves belong to lifecycle::Runtime, which adds and removes the
// entries as it creates and loses its windows.
//
// Thread-safety: the lookup and the registries are behind their own mutexes and
// safe from any thread; native objects (platform::Window, platform::WebView) are
// reached only on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/worker_pool.h"
#include "app/resource_registry.h"
#include "config/app_context.h"
#include "platform/platform.h"

// The parts of the layers above, known here by name only.
namespace lomira::bridge {
class ChannelDataQueue;
class EventHub;
}  // namespace lomira::bridge
namespace lomira::commands {
class MenuEventChannels;
}

namespace lomira {

class ModuleRegistry;

struct WindowEntry {
  std::string label;
  platform::Window* window = nullptr;  // main thread only; null once destroyed
  ResourceRegistry resources;
};

struct WebViewEntry {
  std::string label;
  std::string window_label;
  platform::WebView* webview = nullptr;  // main thread only; null once destroyed
  ResourceRegistry resources;
};

class AppState {
 public:
  AppState(config::AppContext context, platform::Platform& platform, std::string invoke_key);
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  const config::AppContext& context() const { return context_; }
  const config::ConfigRecord& config() const { return context_.config; }
  platform::Platform& platform() { return platform_; }
  const std::string& invoke_key() const { return invoke_key_; }

  WorkerPool& workers() { return *workers_; }
  ResourceRegistry& app_resources() { return app_resources_; }

  // ---- parts attached by the layers above (commands::attach_state_parts) ----
  // Each is attached once, before any use, and lives as long as the state; they
  // go in the reverse order of their attachment, after the workers and before
  // the lookup (the menus' channels send their end message through it).
  ModuleRegistry& modules() { return *modules_; }
  bridge::ChannelDataQueue& channel_queue() { return *channel_queue_; }
  bridge::EventHub& events() { return *events_; }
  commands::MenuEventChannels& menu_channels() { return *menu_channels_; }
  void attach(std::shared_ptr<ModuleRegistry> part) { modules_ = keep(std::move(part)); }
  void attach(std::shared_ptr<bridge::ChannelDataQueue> part) { channel_queue_ = keep(std::move(part)); }
  void attach(std::shared_ptr<bridge::EventHub> part) { events_ = keep(std::move(part)); }
  void attach(std::shared_ptr<commands::MenuEventChannels> part) { menu_channels_ = keep(std::move(part)); }

  // ---- documents (thread-safe) --------------------------------------------
  // The main frame of web view `webview_label` committed a new document, or
  // the web view or the process that ran its page is gone: everything that
  // belonged to the earlier document ends with it, and nothing of it reaches
  // the next one: its event listeners (with any "listen" still under way) and
  // every channel a command handed out (kept by menu item handlers, popups
  // and any other command), which send nothing more, not even their end.
  // The one way a document ends.
  void end_document(const std::string& webview_label);
  // The web view's current document, as a number that changes with each new
  // one: what a channel or listener records as its document.
  std::uint64_t current_document(const std::string& webview_label) const;
  // What a layer above ends with a document (the event hub: its listeners),
  // run by end_document once the document count has moved on. Set at start,
  // before any document exists.
  void on_document_end(std::function<void(const std::string&)> hook) {
    document_end_hooks_.push_back(std::move(hook));
  }

  // ---- window and web view lookup (thread-safe) -----------------------------
  std::shared_ptr<WindowEntry> window(std::string_view label) const;
  std::shared_ptr<WebViewEntry> webview(std::string_view label) const;
  std::vector<std::string> window_labels() const;
  std::vector<std::shared_ptr<WebViewEntry>> webviews() const;
  std::vector<std::shared_ptr<WindowEntry>> windows() const;
  void add_window(std::shared_ptr<WindowEntry> entry);
  void add_webview(std::shared_ptr<WebViewEntry> entry);
  // Removes the window and each of its web views from the lookup.
  void remove_window(std::string_view label);

  // The application menu bar currently installed (main thread).
  menu::NodePtr app_menu;

  // Clean-up before exit: the application's resources, then each window's,
  // then each web view's.
  void clear_resources();

 private:
  template <class Part>
  Part* keep(std::shared_ptr<Part> part) {
    parts_.push_back(part);
    return part.get();
  }

  config::AppContext context_;
  platform::Platform& platform_;
  std::string invoke_key_;
  // Before the workers: a channel a worker's task still holds when the pool
  // goes asks for its document.
  mutable std::mutex documents_mutex_;
  std::map<std::string, std::uint64_t, std::less<>> documents_;  // per web view label, from 0
  std::vector<std::function<void(const std::string&)>> document_end_hooks_;
  std::unique_ptr<WorkerPool> workers_;
  ResourceRegistry app_resources_;
  ModuleRegistry* modules_ = nullptr;
  bridge::ChannelDataQueue* channel_queue_ = nullptr;
  bridge::EventHub* events_ = nullptr;
  commands::MenuEventChannels* menu_channels_ = nullptr;
  std::vector<std::shared_ptr<void>> parts_;  // the attached parts, in their order

  mutable std::mutex lookup_mutex_;
  std::map<std::string, std::shared_ptr<WindowEntry>, std::less<>> window_lookup_;
  std::map<std::string, std::shared_ptr<WebViewEntry>, std::less<>> webview_lookup_;
};

}  // namespace lomira
