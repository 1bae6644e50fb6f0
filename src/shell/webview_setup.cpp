#include "shell/webview_setup.h"

#include "bridge/events.h"
#include "bridge/protocol.h"
#include "shell/shell_scheme.h"

namespace lomira::shell {
namespace {

class Host final : public WebViewHost, public platform::WebViewObserver {
 public:
  Host(AppState& app, std::string webview_label, std::string window_label)
      : app_(app), webview_label_(std::move(webview_label)), window_label_(std::move(window_label)) {}
  platform::WebView* view() override { return view_.get(); }

  // A new document: the listeners of the earlier one end with it, so a later
  // page (of any origin) hears nothing meant for them and they no longer keep
  // the window from closing.
  void document_committed() override { app_.events().document_ended(webview_label_); }

  void drag(const platform::DragEvent& event) override {
    // File drags over a window's own web view go to the window's label.
    nlohmann::json target = {{"kind", "AnyLabel"}, {"label", window_label_}};
    nlohmann::json position = {{"x", event.position.x}, {"y", event.position.y}};
    auto& events = app_.events();
    switch (event.kind) {
      case platform::DragEvent::Kind::Enter:
        events.emit_to(target, "shell://drag-enter", {{"paths", event.paths}, {"position", position}});
        break;
      case platform::DragEvent::Kind::Over:
        events.emit_to(target, "shell://drag-over", {{"position", position}});
        break;
      case platform::DragEvent::Kind::Drop:
        events.emit_to(target, "shell://drag-drop", {{"paths", event.paths}, {"position", position}});
        break;
      case platform::DragEvent::Kind::Leave:
        events.emit_to(target, "shell://drag-leave", nullptr);
        break;
    }
  }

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
  host->view_ = app.platform().create_webview(window, std::move(options));
  if (!host->view_) throw std::runtime_error("failed to create webview");
  return host;
}

}  // namespace lomira::shell
