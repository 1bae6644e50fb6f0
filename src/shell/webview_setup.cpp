#include "shell/webview_setup.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "bridge/events.h"
#include "bridge/page_scripts.h"
#include "bridge/protocol.h"
#include "shell/load_recovery.h"
#include "shell/shell_scheme.h"
#include "shell/unresponsive_page.h"

namespace lomira::shell {
namespace {

// Recovery of the view from failed loads, over the platform's timers and
// network reports. Shared with the timer and network callbacks, which hold it
// weakly: they do nothing once the view is gone.
class Recovery final : public LoadRecovery::Host, public platform::LoadObserver,
                       public UnresponsivePage::Host, public std::enable_shared_from_this<Recovery> {
 public:
  explicit Recovery(platform::Platform& platform) : platform_(platform) {}
  ~Recovery() override {
    stop_timer();
    stop_hang_timer();
  }

  void attach(platform::WebView* view) {
    view_ = view;
    std::weak_ptr<Recovery> weak = weak_from_this();
    platform_.add_network_handler([weak](bool available) {
      if (auto self = weak.lock()) self->recovery_.network_changed(available);
    });
  }

  // platform::LoadObserver
  void load_failed(const platform::LoadFailure& failure) override { recovery_.load_failed(failure); }
  void page_committed(const std::string& url) override { recovery_.page_committed(url); }
  void retry_requested() override { recovery_.retry_requested(); }

  // LoadRecovery::Host
  void show_failure_page(const std::string& html, const std::string& failing_url) override {
    if (view_) view_->show_failure_page(html, failing_url);
  }
  void load(const std::string& url) override {
    if (view_) view_->load_url(url);
  }
  void start_timer(std::chrono::milliseconds delay) override {
    stop_timer();
    std::weak_ptr<Recovery> weak = weak_from_this();
    timer_ = platform_.start_timer(delay, [weak] {
      if (auto self = weak.lock()) {
        self->timer_ = 0;
        self->recovery_.timer_fired();
      }
    });
  }
  void stop_timer() override {
    if (timer_) platform_.cancel_timer(timer_);
    timer_ = 0;
  }
  bool network_available() const override { return platform_.network_available(); }

  // The web content process ended: the page comes back by itself once, then
  // the stopped page. One line on standard error says so, with the reason.
  void process_ended(const std::string& reason) {
    hang_.process_ended();
    const std::string url = view_ ? view_->current_url() : std::string();
    if (url.empty()) {
      // Nothing was loaded yet: nothing to bring back.
      std::fprintf(stderr, "the page's web process ended (%s) before any page\n", reason.c_str());
      std::fflush(stderr);
      return;
    }
    if (end_requested_) {
      // The user chose to reload a page that did not answer.
      end_requested_ = false;
      std::fprintf(stderr, "the page's web process ended (%s); loading %s again\n", reason.c_str(), url.c_str());
      std::fflush(stderr);
      load(url);
      return;
    }
    const auto action = recovery_.process_ended(url, ProcessEndLimit::Clock::now());
    const char* what = action == LoadRecovery::ProcessEndAction::Reloaded       ? "loading it again"
                       : action == LoadRecovery::ProcessEndAction::ShownStopped ? "it ended again soon: not reloading"
                                                                                : "showing the app's page again";
    std::fprintf(stderr, "the page's web process ended (%s) at %s; %s\n", reason.c_str(), url.c_str(), what);
    std::fflush(stderr);
  }
  void responsive_changed(bool responsive) { hang_.responsive_changed(responsive); }

  // UnresponsivePage::Host
  void start_hang_timer(std::chrono::milliseconds delay) override {
    stop_hang_timer();
    std::weak_ptr<Recovery> weak = weak_from_this();
    hang_timer_ = platform_.start_timer(delay, [weak] {
      if (auto self = weak.lock()) {
        self->hang_timer_ = 0;
        self->hang_.timer_fired();
      }
    });
  }
  void stop_hang_timer() override {
    if (hang_timer_) platform_.cancel_timer(hang_timer_);
    hang_timer_ = 0;
  }
  void ask_wait_or_reload() override {
    if (!view_) return;
    std::weak_ptr<Recovery> weak = weak_from_this();
    view_->ask_about_unresponsive_page([weak](bool reload) {
      if (auto self = weak.lock()) self->hang_.answered(reload);
    });
  }
  void dismiss_question() override {
    if (view_) view_->dismiss_unresponsive_question();
  }
  void end_process_and_reload() override {
    if (!view_) return;
    end_requested_ = true;
    view_->end_web_process();
  }

 private:
  platform::Platform& platform_;
  platform::WebView* view_ = nullptr;
  platform::Platform::TimerId timer_ = 0;
  platform::Platform::TimerId hang_timer_ = 0;
  bool end_requested_ = false;
  LoadRecovery recovery_{*this};
  UnresponsivePage hang_{*this};
};

class Host final : public WebViewHost, public platform::WebViewObserver {
 public:
  Host(AppState& app, std::string webview_label, std::string window_label)
      : app_(app), webview_label_(std::move(webview_label)), window_label_(std::move(window_label)) {}
  platform::WebView* view() override { return view_.get(); }

  // A new document: the listeners and channels of the earlier one end with
  // it, so a later page (of any origin) hears nothing meant for them and they
  // no longer keep the window from closing.
  void document_committed() override { app_.end_document(webview_label_); }

  // The web content process took the document with it: its records end as at
  // a new document's commit, so nothing of it keeps the window open or hears
  // what the next document is sent. Then the page comes back.
  void web_process_ended(const std::string& reason) override {
    document_committed();
    if (recovery_) recovery_->process_ended(reason);
  }
  void web_process_responsive(bool responsive) override {
    if (recovery_) recovery_->responsive_changed(responsive);
  }

  void drag(const platform::DragEvent& event) override {
    // File drags over a window's own web view go to the window's label.
    using bridge::Payload;
    const auto target = bridge::EventTarget::labelled(bridge::EventTarget::Kind::AnyLabel, window_label_);
    const Payload position{{"x", event.position.x}, {"y", event.position.y}};
    auto& events = app_.events();
    switch (event.kind) {
      case platform::DragEvent::Kind::Enter:
        events.emit_to(target, "shell://drag-enter", Payload{{"paths", event.paths}, {"position", position}});
        break;
      case platform::DragEvent::Kind::Over:
        events.emit_to(target, "shell://drag-over", Payload{{"position", position}});
        break;
      case platform::DragEvent::Kind::Drop:
        events.emit_to(target, "shell://drag-drop", Payload{{"paths", event.paths}, {"position", position}});
        break;
      case platform::DragEvent::Kind::Leave:
        events.emit_to(target, "shell://drag-leave", nullptr);
        break;
    }
  }

  std::shared_ptr<Recovery> recovery_;        // outlives the view, which reports to it
  std::unique_ptr<platform::WebView> view_;

 private:
  AppState& app_;
  std::string webview_label_;
  std::string window_label_;
};

std::string start_address(const config::WindowRecord& record) {
  using Kind = config::PageAddress::Kind;
  if (record.url.kind != Kind::AppPath && record.url.url) return record.url.url->href();
  std::string path = record.url.path;
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  return "shell://localhost/" + path;
}

}  // namespace

std::string page_origin(const std::string& address) {
  auto parsed = url::parse(address);
  if (!parsed || parsed->scheme() == "data" || parsed->hostname().empty()) return "null";
  std::string origin = std::string(parsed->scheme()) + "://" + std::string(parsed->hostname());
  if (parsed->port()) origin += ":" + std::to_string(*parsed->port());
  return origin;
}

std::unique_ptr<WebViewHost> create_webview(AppState& app, platform::Window& window,
                                            const config::WindowRecord& record) {
  auto host = std::make_unique<Host>(app, record.label, window.label());
  platform::WebViewOptions options;
  options.label = record.label;
  options.url = start_address(record);
  options.page_origin = page_origin(options.url);
  options.scripts = bridge::page_scripts(app, record, record.label);
  options.schemes.emplace_back("ipc", [&app](platform::SchemeRequest request, platform::SchemeResponder respond) {
    bridge::handle_ipc_request(app, std::move(request), std::move(respond));
  });
  options.schemes.emplace_back(
      "shell", [&app, origin = options.page_origin](platform::SchemeRequest request,
                                                     platform::SchemeResponder respond) {
        respond(serve_asset(app.context().assets, request.url, origin));
      });
  options.ipc_handler = [&app](platform::ScriptMessage message) {
    bridge::handle_ipc_message(app, std::move(message));
  };
  options.record = &record;
  options.observer = host.get();
  options.take_file_drags = record.drag_drop_enabled;
  host->recovery_ = std::make_shared<Recovery>(app.platform());
  options.load_observer = host->recovery_.get();
  host->view_ = app.platform().create_webview(window, std::move(options));
  if (!host->view_) throw std::runtime_error("failed to create webview");
  host->recovery_->attach(host->view_.get());
  return host;
}

}  // namespace lomira::shell
