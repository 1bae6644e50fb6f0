/*
 * Turns window records into native windows with a web view, relays native window signals to the
 * pages as shell events, and ends the loop when the last window goes. create_window enters each
 * window both in owned_windows_ and in AppState's registry, under one label. The observer given to
 * the platform knows only that label, and its destroyed signal leads to window_destroyed, which
 * empties both places again.
 */
#include "lifecycle/runtime.h"

#include <stdexcept>

#include "bridge/events.h"
#include "commands/pixel_types.h"
#include "shell/webview_setup.h"

namespace lomira::lifecycle {

// Members are destroyed in reverse order: the web view, then its window, then the observer. The
// window was given the observer as a bare pointer, so keep the observer declared before it.
struct Runtime::Host {
  std::string label;
  std::unique_ptr<Observer> observer;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<shell::WebViewHost> webview;
};

class Runtime::Observer final : public platform::WindowObserver {
 public:
  Observer(Runtime& runtime, std::string label) : runtime_(runtime), label_(std::move(label)) {}

  bool close_requested() override {
    auto& events = runtime_.app_.events();
    // A page listening for the close request on its own window keeps it open.
    bool prevent = events.prevents_close(label_);
    // Sent whether or not the close is held back, so a listening page learns of the request it has
    // stopped.
    events.emit_to_window(label_, "shell://close-requested", nullptr);
    return !prevent;
  }

  void destroyed() override { runtime_.window_destroyed(label_); }

  void resized(platform::Size inner) override {
    double scale = scale_factor();
    // The window commands' shapes, rounded as their answers are.
    runtime_.app_.events().emit_to_window(label_, "shell://resize", commands::pixel_size(inner, scale));
  }

  void moved(platform::Point outer) override {
    double scale = scale_factor();
    runtime_.app_.events().emit_to_window(label_, "shell://move", commands::pixel_position(outer, scale));
  }

  void focus_changed(bool focused) override {
    runtime_.app_.events().emit_to_window(label_, focused ? "shell://focus" : "shell://blur", nullptr);
  }

  void scale_changed(double scale, platform::Size inner) override {
    runtime_.app_.events().emit_to_window(
        label_, "shell://scale-change",
        bridge::Payload{{"scaleFactor", scale}, {"size", commands::pixel_size(inner, scale)}});
  }

  void theme_changed(platform::Theme theme) override {
    runtime_.app_.events().emit_to_window(label_, "shell://theme-changed",
                                          theme == platform::Theme::Dark ? "dark" : "light");
  }

 private:
  double scale_factor() const {
    auto entry = runtime_.app_.window(label_);
    // The entry may be missing, or its window already cleared by window_destroyed; sizes and
    // positions are then converted at scale 1.
    return entry && entry->window ? entry->window->scale_factor() : 1.0;
  }
  Runtime& runtime_;
  std::string label_;
};

Runtime::Runtime(AppState& app) : app_(app) {}
Runtime::~Runtime() = default;

void Runtime::create_window(const config::WindowRecord& record) {
  // These checks come before the first native object, so a refused record leaves nothing to undo.
  if (!config::is_valid_label(record.label)) throw std::runtime_error(config::kInvalidWindowLabelMessage);
  if (app_.window(record.label)) throw std::runtime_error(config::window_label_in_use_message(record.label));
  if (app_.webview(record.label)) throw std::runtime_error(config::webview_label_in_use_message(record.label));
  if (record.parent && !app_.window(*record.parent)) throw std::runtime_error("failed to create window");
  if (record.proxy_url && record.proxy_url->scheme() != "http" && record.proxy_url->scheme() != "socks5")
    throw std::runtime_error("Invalid proxy url");

  auto host = std::make_unique<Host>();
  host->label = record.label;
  host->observer = std::make_unique<Observer>(*this, record.label);
  host->window = app_.platform().create_window(record, host->observer.get());
  if (!host->window) throw std::runtime_error("failed to create window");

  auto window_entry = std::make_shared<WindowEntry>();
  window_entry->label = record.label;
  // A borrowed pointer: the Host owns the window, and window_destroyed clears this field.
  window_entry->window = host->window.get();
  app_.add_window(window_entry);

  host->webview = shell::create_webview(app_, *host->window, record);
  platform::WebView* view = host->webview->view();
  auto webview_entry = std::make_shared<WebViewEntry>();
  webview_entry->label = record.label;
  webview_entry->window_label = record.label;
  webview_entry->webview = view;
  app_.add_webview(webview_entry);
  // Moving the unique_ptr leaves the Host where it is, so the bare pointers in the registry stay
  // valid.
  owned_windows_[record.label] = std::move(host);

  // Announced only after both registrations, so a listener that looks the label up finds the
  // window and its web view.
  app_.events().emit_all("shell://window-created", bridge::Payload{{"label", record.label}});
  app_.events().emit_all("shell://webview-created", bridge::Payload{{"label", record.label}});
}

void Runtime::window_destroyed(const std::string& label) {
  auto it = owned_windows_.find(label);
  // A repeated destroy signal for the same label ends here.
  if (it == owned_windows_.end()) return;
  // The manager forgets the window and its web views; the pages hear of it.
  app_.events().emit_to_window(label, "shell://destroyed", nullptr);
  // Code on other threads may still hold the shared entry after its removal; the null pointer
  // tells it that the native window is gone.
  if (auto entry = app_.window(label)) entry->window = nullptr;
  if (auto view = app_.webview(label)) {
    view->webview = nullptr;
    app_.end_document(view->label);
  }
  app_.remove_window(label);
  // The native objects are kept until the process ends: this runs inside the
  // window's own destroy signal, and the process ends with its last window.
  destroyed_windows_.push_back(std::move(it->second));
  // `label` refers to the observer's own string, which stays valid because the Host now lives in
  // destroyed_windows_.
  owned_windows_.erase(it);
  if (owned_windows_.empty()) {
    // Exit requested: nothing in this application prevents it.
    app_.platform().exit_loop(0);
  }
}

void Runtime::exit_cleanup() {
  if (cleaned_up_) return;
  // Set before the work, so a nested call made while the resources go returns at once.
  cleaned_up_ = true;
  app_.clear_resources();
}

}  // namespace lomira::lifecycle
