#include "platform/gtk/gtk_platform.h"
// Before Xlib's headers, whose None macro would clash with the fault names.

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <stdexcept>

#include "base/fatal.h"
#include "platform/menu_activation.h"
#include "platform/monitors.h"
#include "platform/gtk/gtk_heap.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window.h"

namespace lomira::platform::gtk {

void route_scheme_request(WebKitURISchemeRequest* request, gpointer scheme_name);

GtkPlatform::GtkPlatform(const PlatformSetup& setup)
    : setup_(setup), data_(linux_platform_data()), main_thread_(std::this_thread::get_id()) {
  configure_heap();
  if (setup_.test_hooks.bridge_scheme_first) data_.first_bridge_way = BridgeWay::Scheme;
  // Before the display is opened: on a Wayland session, X11 through XWayland.
  if (setup_.display_backend) gdk_set_allowed_backends(setup_.display_backend->c_str());
  if (setup_.use_session_bus) role_ = bus_instance_.claim(setup_.application_id, [this] { present_windows(); });
}

void GtkPlatform::open_display() {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("failed to initialize GTK: cannot open display");
  // A logout or shutdown (SIGTERM) and Ctrl+C in a terminal (SIGINT) ask the
  // application to end: that is a quit, with its exit clean-up and status 0.
  // GLib turns the signal into an event of the main loop, so the quit runs on
  // the main thread like the Quit item; one that arrives during start-up waits
  // for the loop.
  for (int signal_number : {SIGTERM, SIGINT}) {
    signal_sources_.push_back(g_unix_signal_add(
        signal_number,
        [](gpointer self) -> gboolean {
          static_cast<GtkPlatform*>(self)->quit();
          return G_SOURCE_CONTINUE;
        },
        this));
  }
  colour_scheme_.start(setup_.use_session_bus, [this](Theme theme) {
    guarded([&] {
      for (auto* w : windows_) w->notify_theme(theme);
    });
  });
  network_ = g_network_monitor_get_default();
  network_up_ = g_network_monitor_get_network_available(network_);
  g_signal_connect(network_, "network-changed", G_CALLBACK(+[](GNetworkMonitor*, gboolean available, gpointer self) {
                     auto* platform = static_cast<GtkPlatform*>(self);
                     if (bool(available) == platform->network_up_) return;
                     platform->network_up_ = available;
                     platform->guarded([&] {
                       for (auto& handler : platform->network_handlers_) handler(available);
                     });
                   }),
                   this);
}

GtkPlatform::~GtkPlatform() {
  for (guint source : signal_sources_) g_source_remove(source);
  for (guint id : timers_) g_source_remove(id);
  if (network_) g_signal_handlers_disconnect_by_data(network_, this);
  g_list_free_full(icons_, g_object_unref);
  if (context_) g_object_unref(context_);
}

Platform::TimerId GtkPlatform::start_timer(std::chrono::milliseconds delay, std::function<void()> task) {
  struct Timer {
    GtkPlatform* platform;
    guint id;
    std::function<void()> task;
  };
  auto* timer = new Timer{this, 0, std::move(task)};
  timer->id = g_timeout_add_full(
      G_PRIORITY_DEFAULT, guint(std::max<std::int64_t>(0, delay.count())),
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Timer*>(data);
        t->platform->timers_.erase(t->id);
        t->platform->guarded(t->task);
        return G_SOURCE_REMOVE;
      },
      timer, [](gpointer data) { delete static_cast<Timer*>(data); });
  timers_.insert(timer->id);
  return timer->id;
}

void GtkPlatform::cancel_timer(TimerId id) {
  auto it = timers_.find(guint(id));
  if (it == timers_.end()) return;
  timers_.erase(it);
  g_source_remove(guint(id));
}

bool GtkPlatform::network_available() const { return network_up_; }

void GtkPlatform::add_network_handler(std::function<void(bool)> handler) {
  network_handlers_.push_back(std::move(handler));
}

void GtkPlatform::present_windows() {
  for (auto* w : windows_) {
    GtkWindow* window = w->gtk_window();
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    // A fresh X server time, so that the window manager treats the request
    // as the user's (a second start is the user asking for the window).
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window)); gdk && GDK_IS_X11_WINDOW(gdk))
      time = gdk_x11_get_server_time(gdk);
#endif
    gtk_window_present_with_time(window, time);
  }
}

GList* GtkPlatform::window_icons() {
  // Decoded when the first window is shown, not on the way to the first page.
  if (icons_decoded_) return icons_;
  icons_decoded_ = true;
  for (std::string_view png : setup_.window_icons) {
    GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), gssize(png.size()), nullptr);
    if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) icons_ = g_list_append(icons_, pixbuf);
    g_object_unref(stream);
  }
  if (icons_) gtk_window_set_default_icon_list(icons_);  // dialogs too
  return icons_;
}

WebKitWebContext* GtkPlatform::web_context() {
  if (context_) return context_;
  // The application's own persistent store for cookies, storage and caches,
  // in the folders the setup names (from the configuration, whatever the
  // executable is called).
  const char* data_dir = setup_.data_dir.c_str();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", setup_.cache_dir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  gchar* cookie_file = g_build_filename(data_dir, "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookie_file,
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_free(cookie_file);
  g_object_unref(manager);

  static const char* kSchemes[] = {"ipc", "shell"};
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  for (const char* scheme : kSchemes) {
    webkit_web_context_register_uri_scheme(context_, scheme, route_scheme_request, const_cast<char*>(scheme), nullptr);
    // Secure, so that the service's https pages may reach it without being
    // blocked as mixed content; CORS-enabled, so that fetch() works from them.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  spelling_.use_context(context_);
  return context_;
}

namespace {
// A task on its way to the main thread. GLib's own locks hand it over, but
// they are invisible to ThreadSanitizer; the flag, set last by the poster and
// read first on the main thread, makes the hand-over (and everything the task
// captured) visible to it too.
struct PostedTask {
  std::function<void()> run;
  std::atomic<bool> published{false};
};
}  // namespace

bool GtkPlatform::post(std::function<void()> task) {
  if (!accepting_.load()) return false;
  auto* heap = new PostedTask{std::move(task)};
  heap->published.store(true, std::memory_order_release);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* posted = static_cast<PostedTask*>(data);
        if (posted->published.load(std::memory_order_acquire)) posted->run();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<PostedTask*>(data); });
  return true;
}

void GtkPlatform::unref_on_main(gpointer object) {
  if (on_main_thread()) {
    g_object_unref(object);
    return;
  }
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer o) -> gboolean {
        g_object_unref(o);
        return G_SOURCE_REMOVE;
      },
      object, nullptr);
}

int GtkPlatform::run(std::function<void()> ready) {
  // The ready step runs first thing once the loop turns.
  post([this, ready = std::move(ready)] { guarded(ready); });
  gtk_main();
  accepting_.store(false);
  if (fault_) fatal(fault_message_);
  return exit_status_;
}

void GtkPlatform::exit_loop(int status) {
  exit_status_ = status;
  accepting_.store(false);
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkPlatform::guarded(const std::function<void()>& fn) {
  if (fault_) return;
  try {
    fn();
  } catch (const std::exception& e) {
    fault_ = std::current_exception();
    fault_message_ = e.what();
  } catch (...) {
    fault_ = std::current_exception();
    fault_message_ = "unknown fault in an event handler";
  }
  if (fault_) exit_loop(kFatalExitStatus);
}

void GtkPlatform::quit() {
  accepting_.store(false);
  if (quit_handler_) guarded(quit_handler_);
  exit_loop(fault_ ? kFatalExitStatus : 0);
}

std::unique_ptr<Window> GtkPlatform::create_window(const config::WindowRecord& record, WindowObserver* observer) {
  auto window = std::make_unique<GtkWindowImpl>(*this, record, observer);
  return window;
}

std::unique_ptr<WebView> GtkPlatform::create_webview(Window& window, WebViewOptions options) {
  auto& gtk_window = dynamic_cast<GtkWindowImpl&>(window);
  auto webview = std::make_unique<GtkWebViewImpl>(*this, gtk_window, std::move(options));
  spelling_.watch(webview->view());
  return webview;
}

void GtkPlatform::window_created(GtkWindowImpl* w) { windows_.push_back(w); }
void GtkPlatform::window_gone(GtkWindowImpl* w) { std::erase(windows_, w); }

GtkWindowImpl* GtkPlatform::focused_window() const {
  for (auto* w : windows_)
    if (w->is_focused()) return w;
  return windows_.empty() ? nullptr : windows_.front();
}

void GtkPlatform::set_app_menu(menu::NodePtr menu) {
  app_menu_ = std::move(menu);
  for (auto* w : windows_) w->set_menu_bar(app_menu_);
}

void GtkPlatform::activate_item(const menu::NodePtr& node) { choose_item(*this, *node, activation_handler_); }

namespace {
// Runs an editing command in `view` if the engine says it can run now (an item
// chosen, or its shortcut, while the menu showed an older state).
void edit_if_possible(WebKitWebView* view, const char* command) {
  webkit_web_view_can_execute_editing_command(
      view, command, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        if (webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
          webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(source), static_cast<const char*>(data));
      },
      const_cast<char*>(command));
}
}  // namespace

void GtkPlatform::perform_predefined(menu::PredefinedKind kind) {
  using K = menu::PredefinedKind;
  GtkWindowImpl* w = focused_window();
  switch (kind) {
    case K::Copy:
    case K::Cut:
    case K::Paste:
    case K::SelectAll:
    case K::Undo:
    case K::Redo:
      if (w && w->webview) edit_if_possible(w->webview->view(), editing_command(kind));
      break;
    case K::Minimize:
      if (w) w->set_minimized(true);
      break;
    case K::Maximize:
      if (w && w->is_resizable()) w->set_maximized(!w->is_maximized());
      break;
    case K::Fullscreen:
      if (w) w->set_fullscreen(!w->is_fullscreen());
      break;
    case K::Hide:
      for (auto* each : windows_) each->set_minimized(true);
      break;
    case K::CloseWindow:
      if (w) w->request_close();
      break;
    case K::Quit: quit(); break;
    case K::BringAllToFront:
      for (auto* each : windows_) gtk_window_present(each->gtk_window());
      break;
    case K::About: show_about({}); break;
    case K::Separator:
    case K::HideOthers:
    case K::ShowAll:
    case K::Services: break;  // no such action on this desktop
  }
}

namespace {

// The window icon at the size GTK gives an About dialog's logo (128 pixels):
// that size from the list, else the largest scaled to it. A new reference, or
// nullptr for no icons.
GdkPixbuf* about_logo(GList* icons) {
  constexpr int kLogoSize = 128;
  GdkPixbuf* largest = nullptr;
  for (GList* l = icons; l; l = l->next) {
    auto* pixbuf = GDK_PIXBUF(l->data);
    if (gdk_pixbuf_get_width(pixbuf) == kLogoSize) return GDK_PIXBUF(g_object_ref(pixbuf));
    if (!largest || gdk_pixbuf_get_width(pixbuf) > gdk_pixbuf_get_width(largest)) largest = pixbuf;
  }
  return largest ? gdk_pixbuf_scale_simple(largest, kLogoSize, kLogoSize, GDK_INTERP_BILINEAR) : nullptr;
}

}  // namespace

void GtkPlatform::show_about(const AboutInfo& info) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  const char* app_name = g_get_application_name();
  gtk_about_dialog_set_program_name(about, info.name ? info.name->c_str() : (app_name ? app_name : ""));
  if (info.version) gtk_about_dialog_set_version(about, info.version->c_str());
  if (info.copyright) gtk_about_dialog_set_copyright(about, info.copyright->c_str());
  if (info.comments) gtk_about_dialog_set_comments(about, info.comments->c_str());
  if (info.website) gtk_about_dialog_set_website(about, info.website->c_str());
  if (info.website_label) gtk_about_dialog_set_website_label(about, info.website_label->c_str());
  if (info.license) gtk_about_dialog_set_license(about, info.license->c_str());
  if (!info.authors.empty()) {
    std::vector<const char*> authors;
    for (auto& a : info.authors) authors.push_back(a.c_str());
    authors.push_back(nullptr);
    gtk_about_dialog_set_authors(about, authors.data());
  }
  if (info.icon && info.icon->width && info.icon->height &&
      info.icon->rgba.size() >= std::size_t(info.icon->width) * info.icon->height * 4) {
    GBytes* bytes = g_bytes_new(info.icon->rgba.data(), info.icon->rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(info.icon->width),
                                                  int(info.icon->height), int(info.icon->width) * 4);
    gtk_about_dialog_set_logo(about, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
  } else if (GdkPixbuf* logo = about_logo(icons_)) {
    // The platform's default for an application: its own icon, the one its
    // windows carry.
    gtk_about_dialog_set_logo(about, logo);
    g_object_unref(logo);
  } else {
    gtk_about_dialog_set_logo_icon_name(about, "application-x-executable");
  }
  if (GtkWindowImpl* w = focused_window()) gtk_window_set_transient_for(GTK_WINDOW(dialog), w->gtk_window());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

MonitorInfo monitor_info(GdkMonitor* monitor) {
  // GDK reports geometry and work area in application pixels (physical pixels
  // divided by the integer scale factor), top-left origin of the screen.
  monitors::GdkMonitorValues values;
  if (const char* model = gdk_monitor_get_model(monitor)) values.model = model;
  GdkRectangle geometry, workarea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  values.geometry = {{double(geometry.x), double(geometry.y)}, {double(geometry.width), double(geometry.height)}};
  values.workarea = {{double(workarea.x), double(workarea.y)}, {double(workarea.width), double(workarea.height)}};
  values.scale_factor = gdk_monitor_get_scale_factor(monitor);
  return monitors::gdk_monitor(values);
}

std::vector<MonitorInfo> GtkPlatform::monitors() const {
  std::vector<MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) out.push_back(monitor_info(gdk_display_get_monitor(display, i)));
  return out;
}

std::optional<MonitorInfo> GtkPlatform::primary_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(display);
  if (!m && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
  if (!m) return std::nullopt;
  return monitor_info(m);
}

Point GtkPlatform::cursor_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  // Application pixels, with the fraction a scale factor above 1 leaves.
  double x = 0, y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x, y};
}

}  // namespace lomira::platform::gtk

namespace lomira::platform {
std::unique_ptr<Platform> create_platform(const PlatformSetup& setup) {
  return std::make_unique<gtk::GtkPlatform>(setup);
}
}  // namespace lomira::platform
