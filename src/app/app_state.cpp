#include "app/app_state.h"

#include "bridge/channel.h"
#include "bridge/events.h"
#include "commands/menu_channels.h"

namespace lomira {

AppState::AppState(config::AppContext context, platform::Platform& platform, std::string invoke_key)
    : context_(std::move(context)),
      platform_(platform),
      invoke_key_(std::move(invoke_key)),
      workers_(std::make_unique<bridge::WorkerPool>(4)),
      channel_queue_(std::make_unique<bridge::ChannelDataQueue>()),
      events_(std::make_unique<bridge::EventHub>(*this)),
      menu_channels_(std::make_unique<commands::MenuEventChannels>()) {}

AppState::~AppState() {
  // Menu channels send their end message when they go: let them go while the
  // web view registry they send through still exists.
  menu_channels_.reset();
}

void AppState::end_document(const std::string& webview_label) {
  {
    std::lock_guard lock(documents_mutex_);
    ++documents_[webview_label];
  }
  events_->document_ended(webview_label);
}

std::uint64_t AppState::current_document(const std::string& webview_label) const {
  std::lock_guard lock(documents_mutex_);
  auto it = documents_.find(webview_label);
  return it == documents_.end() ? 0 : it->second;
}

std::shared_ptr<WindowEntry> AppState::window(std::string_view label) const {
  std::lock_guard lock(registry_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<WebViewEntry> AppState::webview(std::string_view label) const {
  std::lock_guard lock(registry_mutex_);
  auto it = webviews_.find(label);
  return it == webviews_.end() ? nullptr : it->second;
}

std::vector<std::string> AppState::window_labels() const {
  std::lock_guard lock(registry_mutex_);
  std::vector<std::string> out;
  for (auto& [label, entry] : windows_) out.push_back(label);
  return out;
}

std::vector<std::shared_ptr<WindowEntry>> AppState::windows() const {
  std::lock_guard lock(registry_mutex_);
  std::vector<std::shared_ptr<WindowEntry>> out;
  for (auto& [label, entry] : windows_) out.push_back(entry);
  return out;
}

std::vector<std::shared_ptr<WebViewEntry>> AppState::webviews() const {
  std::lock_guard lock(registry_mutex_);
  std::vector<std::shared_ptr<WebViewEntry>> out;
  for (auto& [label, entry] : webviews_) out.push_back(entry);
  return out;
}

void AppState::add_window(std::shared_ptr<WindowEntry> entry) {
  std::lock_guard lock(registry_mutex_);
  windows_[entry->label] = std::move(entry);
}

void AppState::add_webview(std::shared_ptr<WebViewEntry> entry) {
  std::lock_guard lock(registry_mutex_);
  webviews_[entry->label] = std::move(entry);
}

void AppState::remove_window(std::string_view label) {
  std::lock_guard lock(registry_mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
  std::erase_if(webviews_, [&](const auto& kv) { return kv.second->window_label == label; });
}

void AppState::clear_resources() {
  app_resources_.clear();
  for (auto& w : windows()) w->resources.clear();
  for (auto& v : webviews()) v->resources.clear();
}

}  // namespace lomira
