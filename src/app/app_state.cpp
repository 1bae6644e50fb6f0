/*
 * Implements the shared state's document counts and label lookup, each behind its own mutex.
 * Lookups hand out shared pointers or copied lists, so callers work on them after the lock is
 * released.
 */
#include "app/app_state.h"

namespace lomira {

AppState::AppState(config::AppContext context, platform::Platform& platform, std::string invoke_key)
    : context_(std::move(context)),
      platform_(platform),
      invoke_key_(std::move(invoke_key)),
      workers_(std::make_unique<WorkerPool>(4)) {}

AppState::~AppState() {
  // The workers' tasks end while everything they may use is there. Then the
  // attached parts go, the last attached first: the menus' channels send
  // their end message when they go, through the web view lookup, which is
  // still there.
  workers_.reset();
  while (!parts_.empty()) parts_.pop_back();
}

// The count moves on before the hooks run, so a hook already sees the new number. The lock is
// released first because a hook may call current_document, which takes the same non-recursive
// mutex.
void AppState::end_document(const std::string& webview_label) {
  {
    std::lock_guard lock(documents_mutex_);
    // A missing label starts at 0, so its first end gives 1; this agrees with the 0 that
    // current_document reports for an unknown label.
    ++documents_[webview_label];
  }
  for (auto& hook : document_end_hooks_) hook(webview_label);
}

std::uint64_t AppState::current_document(const std::string& webview_label) const {
  std::lock_guard lock(documents_mutex_);
  auto it = documents_.find(webview_label);
  return it == documents_.end() ? 0 : it->second;
}

std::shared_ptr<WindowEntry> AppState::window(std::string_view label) const {
  std::lock_guard lock(lookup_mutex_);
  auto it = window_lookup_.find(label);
  return it == window_lookup_.end() ? nullptr : it->second;
}

std::shared_ptr<WebViewEntry> AppState::webview(std::string_view label) const {
  std::lock_guard lock(lookup_mutex_);
  auto it = webview_lookup_.find(label);
  return it == webview_lookup_.end() ? nullptr : it->second;
}

std::vector<std::string> AppState::window_labels() const {
  std::lock_guard lock(lookup_mutex_);
  std::vector<std::string> out;
  for (auto& [label, entry] : window_lookup_) out.push_back(label);
  return out;
}

std::vector<std::shared_ptr<WindowEntry>> AppState::windows() const {
  std::lock_guard lock(lookup_mutex_);
  std::vector<std::shared_ptr<WindowEntry>> out;
  for (auto& [label, entry] : window_lookup_) out.push_back(entry);
  return out;
}

std::vector<std::shared_ptr<WebViewEntry>> AppState::webviews() const {
  std::lock_guard lock(lookup_mutex_);
  std::vector<std::shared_ptr<WebViewEntry>> out;
  for (auto& [label, entry] : webview_lookup_) out.push_back(entry);
  return out;
}

void AppState::add_window(std::shared_ptr<WindowEntry> entry) {
  std::lock_guard lock(lookup_mutex_);
  // std::move is only a cast here; the label is read before the assignment empties entry. An entry
  // with the same label is replaced.
  window_lookup_[entry->label] = std::move(entry);
}

void AppState::add_webview(std::shared_ptr<WebViewEntry> entry) {
  std::lock_guard lock(lookup_mutex_);
  webview_lookup_[entry->label] = std::move(entry);
}

void AppState::remove_window(std::string_view label) {
  std::lock_guard lock(lookup_mutex_);
  if (auto it = window_lookup_.find(label); it != window_lookup_.end()) window_lookup_.erase(it);
  // Runs even when the window itself was not found.
  std::erase_if(webview_lookup_, [&](const auto& kv) { return kv.second->window_label == label; });
}

void AppState::clear_resources() {
  app_resources_.clear();
  // windows() returns a copy, so the lookup mutex is not held while resources are cleared. The
  // entries stay in the lookup.
  for (auto& w : windows()) w->resources.clear();
  for (auto& v : webviews()) v->resources.clear();
}

}  // namespace lomira
