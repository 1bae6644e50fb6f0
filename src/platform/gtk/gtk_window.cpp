#include "platform/gtk/gtk_window.h"

#include <cmath>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/gtk_webview.h"

namespace lomira::platform::gtk {
namespace {

gboolean delete_cb(GtkWidget*, GdkEvent*, gpointer self) { return static_cast<GtkWindowImpl*>(self)->on_delete(); }
void destroy_cb(GtkWidget*, gpointer self) { static_cast<GtkWindowImpl*>(self)->on_destroy(); }
gboolean configure_cb(GtkWidget*, GdkEventConfigure* e, gpointer self) {
  return static_cast<GtkWindowImpl*>(self)->on_configure(e);
}
gboolean state_cb(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  return static_cast<GtkWindowImpl*>(self)->on_window_state(e);
}
gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkWindowImpl*>(self)->on_focus(true);
  return FALSE;
}
gboolean focus_out_cb(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkWindowImpl*>(self)->on_focus(false);
  return FALSE;
}
void scale_cb(GObject*, GParamSpec*, gpointer self) { static_cast<GtkWindowImpl*>(self)->on_scale_factor(); }
gboolean key_press_cb(GtkWidget*, GdkEventKey* e, gpointer self) {
  return static_cast<GtkWindowImpl*>(self)->on_key_press(e);
}

}  // namespace

// WindowRecord fields and how they are applied on Linux. Fields without a GTK
// equivalent have no effect here: "transparent" (needs an RGBA visual and a
// compositor; off in every record of this build), "alwaysOnBottom" (left to the
// window manager), "skipTaskbar", "windowClassname", "titleBarStyle",
// "trafficLightPosition", "hiddenTitle" and "tabbingIdentifier" (macOS title
// bar and tabbing), "shadow" (drawn by the window manager), "windowEffects"
// (macOS and Windows materials), "contentProtected" (X11 cannot exclude a
// window from capture), "preventOverflow" (the window manager keeps windows on
// screen).
GtkWindowImpl::GtkWindowImpl(GtkPlatform& platform, const config::WindowRecord& r, WindowObserver* observer)
    : platform_(platform), label_(r.label), observer_(observer) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, r.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
  gtk_window_set_resizable(window_, r.resizable);
  gtk_window_set_decorated(window_, r.decorations);
  gtk_window_set_deletable(window_, r.closable);
  gtk_window_set_accept_focus(window_, r.focusable);
  gtk_window_set_focus_on_map(window_, r.focus && r.focusable);
  gtk_window_set_keep_above(window_, r.always_on_top);
  always_on_top_ = r.always_on_top;
  maximizable_ = r.maximizable;
  minimizable_ = r.minimizable;
  if (!r.maximizable || !r.minimizable) {
    // X11 has no per-button switch: a dialog type hint hides both buttons.
    gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  if (r.visible_on_all_workspaces) gtk_window_stick(window_);
  if (r.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *r.theme == config::WindowTheme::Dark, nullptr);
  }
  if (r.background_color) {
    GtkCssProvider* css = gtk_css_provider_new();
    char rule[128];
    g_snprintf(rule, sizeof rule, "window { background-color: rgba(%u,%u,%u,%f); }", r.background_color->r,
               r.background_color->g, r.background_color->b, r.background_color->a / 255.0);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }
  GdkGeometry geometry{};
  int hints = 0;
  if (r.min_width || r.min_height) {
    geometry.min_width = r.min_width ? static_cast<int>(*r.min_width) : 0;
    geometry.min_height = r.min_height ? static_cast<int>(*r.min_height) : 0;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (r.max_width || r.max_height) {
    geometry.max_width = r.max_width ? static_cast<int>(*r.max_width) : G_MAXINT16;
    geometry.max_height = r.max_height ? static_cast<int>(*r.max_height) : G_MAXINT16;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window_, nullptr, &geometry, GdkWindowHints(hints));
  if (r.x && r.y) {
    gtk_window_move(window_, static_cast<int>(*r.x), static_cast<int>(*r.y));
  } else if (r.center) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  // Otherwise the window manager places the window, as the platform's own
  // placement does.
  if (r.parent) {
    for (auto* w : platform_.windows())
      if (w->label() == *r.parent) gtk_window_set_transient_for(window_, w->gtk_window());
  }

  accel_group_ = gtk_accel_group_new();
  gtk_window_add_accel_group(window_, accel_group_);
  content_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(content_));
  gtk_widget_show(GTK_WIDGET(content_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(delete_cb), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(destroy_cb), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(configure_cb), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(state_cb), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(focus_in_cb), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(focus_out_cb), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(scale_cb), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(key_press_cb), this);
  last_scale_ = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  if (r.maximized) gtk_window_maximize(window_);
  if (r.fullscreen) gtk_window_fullscreen(window_);
  platform_.window_created(this);
  // A visible window gets its menu bar, its icons and is shown once the loop
  // has nothing more urgent to do. Its web view's first load is under way by
  // then, and the engine's own start-up tasks, which the web process waits
  // for, have run: building and measuring the menus and realising the window
  // overlap the start of the web process instead of holding it up.
  if (r.visible) {
    deferred_show_ = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer self) -> gboolean {
          auto* w = static_cast<GtkWindowImpl*>(self);
          w->deferred_show_ = 0;
          w->reveal();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  } else {
    if (platform_.app_menu()) set_menu_bar(platform_.app_menu());
    set_icons();
    take_size_baseline();
  }
}

void GtkWindowImpl::set_icons() {
  // The application icon, in every size, for task bars and window switchers.
  if (GList* icons = platform_.window_icons()) gtk_window_set_icon_list(window_, icons);
}

void GtkWindowImpl::take_size_baseline() {
  // The size the window is made with is the baseline of resize events: without
  // a window manager no configure event confirms it, and the first real change
  // must not be taken for it.
  gtk_window_get_size(window_, &last_width_, &last_height_);
}

void GtkWindowImpl::reveal() {
  if (!menu_bar_ && platform_.app_menu()) set_menu_bar(platform_.app_menu());
  set_icons();
  gtk_widget_show(GTK_WIDGET(window_));
  take_size_baseline();
}

GtkWindowImpl::~GtkWindowImpl() {
  if (deferred_show_) g_source_remove(deferred_show_);
  clear_pending_maximized();
  if (!destroyed_) {
    destroyed_ = true;
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  platform_.window_gone(this);
  g_object_unref(accel_group_);
  g_object_unref(window_);
}

std::string GtkWindowImpl::title() const {
  const char* t = gtk_window_get_title(window_);
  return t ? t : "";
}
Theme GtkWindowImpl::theme() const { return platform_.theme(); }

void GtkWindowImpl::notify_theme(Theme theme) {
  if (observer_ && !destroyed_) observer_->theme_changed(theme);
}
double GtkWindowImpl::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

Size GtkWindowImpl::inner_size() const {
  int w = 0, h = 0;
  gtk_window_get_size(window_, &w, &h);
  return {double(w), double(h)};
}
Size GtkWindowImpl::outer_size() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return inner_size();
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  return {double(frame.width), double(frame.height)};
}
Point GtkWindowImpl::inner_position() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return {};
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  return {double(x), double(y)};
}
Point GtkWindowImpl::outer_position() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return {};
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  return {double(frame.x), double(frame.y)};
}
bool GtkWindowImpl::is_fullscreen() const { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
bool GtkWindowImpl::is_minimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
bool GtkWindowImpl::is_maximized() const {
  return pending_maximized_ ? *pending_maximized_ : gtk_window_is_maximized(window_);
}
bool GtkWindowImpl::is_focused() const { return gtk_window_is_active(window_) || focused_; }
bool GtkWindowImpl::is_decorated() const { return gtk_window_get_decorated(window_); }
bool GtkWindowImpl::is_resizable() const { return gtk_window_get_resizable(window_); }
bool GtkWindowImpl::is_closable() const { return gtk_window_get_deletable(window_); }
bool GtkWindowImpl::is_visible() const { return deferred_show_ || gtk_widget_get_visible(GTK_WIDGET(window_)); }
bool GtkWindowImpl::is_enabled() const { return gtk_widget_get_sensitive(GTK_WIDGET(window_)); }

std::optional<MonitorInfo> GtkWindowImpl::current_monitor() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk) return std::nullopt;
  GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
  if (!m) return std::nullopt;
  // GDK falls back to the nearest display; a window on none has no monitor.
  GdkRectangle frame, geometry;
  gdk_window_get_frame_extents(gdk, &frame);
  gdk_monitor_get_geometry(m, &geometry);
  if (!gdk_rectangle_intersect(&frame, &geometry, nullptr)) return std::nullopt;
  return monitor_info(m);
}

namespace {
// Whether something will answer a maximise request with a state change: on X11
// only a window manager that supports the maximised states does.
bool maximize_is_answered(GtkWindow* window) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_SCREEN(screen))
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
#endif
  return screen != nullptr;
}
// How long a request may go unconfirmed (the window manager may also ignore it).
constexpr guint kPendingMaximizeMs = 1000;
}  // namespace

void GtkWindowImpl::set_maximized(bool maximized) {
  if (maximized)
    gtk_window_maximize(window_);
  else
    gtk_window_unmaximize(window_);
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_)) || !maximize_is_answered(window_)) return;
  pending_maximized_ = maximized;
  if (pending_timeout_) g_source_remove(pending_timeout_);
  pending_timeout_ = g_timeout_add(kPendingMaximizeMs,
                                   [](gpointer self) -> gboolean {
                                     auto* w = static_cast<GtkWindowImpl*>(self);
                                     w->pending_timeout_ = 0;
                                     w->pending_maximized_.reset();
                                     return G_SOURCE_REMOVE;
                                   },
                                   this);
}

void GtkWindowImpl::clear_pending_maximized() {
  pending_maximized_.reset();
  if (pending_timeout_) g_source_remove(pending_timeout_);
  pending_timeout_ = 0;
}
void GtkWindowImpl::set_minimized(bool minimized) {
  if (minimized)
    gtk_window_iconify(window_);
  else
    gtk_window_deiconify(window_);
}
void GtkWindowImpl::set_fullscreen(bool fullscreen) {
  if (fullscreen)
    gtk_window_fullscreen(window_);
  else
    gtk_window_unfullscreen(window_);
}

void GtkWindowImpl::request_close() {
  if (destroyed_) return;
  if (on_delete() == FALSE) destroy();
}

void GtkWindowImpl::destroy() {
  if (destroyed_) return;
  gtk_widget_destroy(GTK_WIDGET(window_));  // emits "destroy" -> on_destroy()
}

void GtkWindowImpl::set_menu_bar(menu::NodePtr menu) {
  if (menu_bar_) {
    gtk_widget_destroy(menu_bar_);
    menu_bar_ = nullptr;
  }
  if (!menu) return;
  menu_bar_ = gtk_menu_bar_new();
  bind_menu_shell(platform_, GTK_MENU_SHELL(menu_bar_), menu, accel_group_);
  gtk_box_pack_start(content_, menu_bar_, FALSE, FALSE, 0);
  gtk_box_reorder_child(content_, menu_bar_, 0);
  gtk_widget_show(menu_bar_);
}

namespace {

// A context menu's answer: `closed` runs once, after the menu is gone.
struct PopupState {
  std::function<void()> closed;
  bool finishing = false;
  // Mouse buttons held down when the menu appeared (GDK_BUTTONn_MASK bits).
  guint held_buttons = 0;
};

constexpr guint kButtonMasks = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK |
                               GDK_BUTTON5_MASK;

// A menu opened while a button is held (a page opens it from its contextmenu
// handler, which runs on the press) gets that button's release. On an item,
// the release chooses it, as in any press-drag-release. Anywhere else GTK
// would close the menu without a choice once the press is older than its
// short click time; instead the menu stays open, however long the button was
// held, and waits for the choice.
gboolean held_release_cb(GtkWidget* popup, GdkEventButton* event, gpointer data) {
  auto* state = static_cast<PopupState*>(data);
  if (event->button < 1 || event->button > 5) return FALSE;
  const guint mask = GDK_BUTTON1_MASK << (event->button - 1);
  if (!(state->held_buttons & mask)) return FALSE;  // a click made in the menu
  state->held_buttons &= ~mask;
  GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(popup));
  if (selected && gtk_widget_is_sensitive(selected)) return FALSE;  // chooses it
  return TRUE;
}
constexpr const char* kPopupState = "lomira-popup-state";

// Destroys the context menu and calls its `closed` once. Runs from an idle
// callback: "deactivate" comes before the chosen item's "activate", and the
// activation must have run first.
void finish_popup(GtkWidget* popup) {
  auto* state = static_cast<PopupState*>(g_object_get_data(G_OBJECT(popup), kPopupState));
  if (!state || state->finishing) return;
  state->finishing = true;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        GtkWidget* popup = GTK_WIDGET(data);
        auto* state = static_cast<PopupState*>(g_object_get_data(G_OBJECT(popup), kPopupState));
        std::function<void()> closed = std::move(state->closed);
        gtk_widget_destroy(popup);
        g_object_unref(popup);  // the reference popup_menu took
        if (closed) closed();
        return G_SOURCE_REMOVE;
      },
      popup, nullptr);
}

}  // namespace

void GtkWindowImpl::popup_menu(menu::NodePtr menu, std::optional<Point> position, std::function<void()> closed) {
  GtkWidget* popup = gtk_menu_new();
  g_object_ref_sink(popup);
  g_object_set_data_full(G_OBJECT(popup), kPopupState, new PopupState{std::move(closed)},
                         [](gpointer p) { delete static_cast<PopupState*>(p); });
  bind_menu_shell(platform_, GTK_MENU_SHELL(popup), menu, nullptr);
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                     finish_popup(GTK_WIDGET(shell));
                   }),
                   nullptr);
  gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(window_), nullptr);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk || !gtk_widget_get_visible(GTK_WIDGET(window_))) {
    finish_popup(popup);  // nothing to show it over; still answer
    return;
  }
  GdkRectangle rect{0, 0, 1, 1};
  if (position) {
    // Positions are relative to the web view, below the menu bar.
    int x = static_cast<int>(std::lround(position->x));
    int y = static_cast<int>(std::lround(position->y));
    rect.x = x;
    rect.y = y;
    if (webview) {
      int wx = 0, wy = 0;
      if (gtk_widget_translate_coordinates(GTK_WIDGET(webview->view()), GTK_WIDGET(window_), x, y, &wx, &wy)) {
        rect.x = wx;
        rect.y = wy;
      }
    }
  }
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  GdkModifierType pointer_state = GdkModifierType(0);
  int px = 0, py = 0;
  gdk_window_get_device_position(gdk, gdk_seat_get_pointer(seat), &px, &py, &pointer_state);
  if (!position) {
    rect.x = px;
    rect.y = py;
  }
  auto* state = static_cast<PopupState*>(g_object_get_data(G_OBJECT(popup), kPopupState));
  state->held_buttons = pointer_state & kButtonMasks;
  if (state->held_buttons) g_signal_connect(popup, "button-release-event", G_CALLBACK(held_release_cb), state);
  gtk_menu_popup_at_rect(GTK_MENU(popup), gdk, &rect, GDK_GRAVITY_SOUTH_EAST, GDK_GRAVITY_NORTH_WEST, nullptr);
  if (!gtk_widget_get_visible(popup)) finish_popup(popup);  // could not grab the pointer: nothing shown
}

gboolean GtkWindowImpl::on_delete() {
  bool allow = true;
  platform_.guarded([&] { allow = observer_ ? observer_->close_requested() : true; });
  return allow ? FALSE : TRUE;  // FALSE lets GTK destroy the window
}

void GtkWindowImpl::on_destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (deferred_show_) g_source_remove(deferred_show_);
  deferred_show_ = 0;
  platform_.guarded([&] {
    if (observer_) observer_->destroyed();
  });
}

gboolean GtkWindowImpl::on_configure(GdkEventConfigure* e) {
  platform_.guarded([&] {
    if (!observer_) return;
    int w = 0, h = 0;
    gtk_window_get_size(window_, &w, &h);
    if (w != last_width_ || h != last_height_) {
      bool first = last_width_ < 0;
      last_width_ = w;
      last_height_ = h;
      if (!first) observer_->resized({double(w), double(h)});
    }
    Point p = outer_position();
    int x = int(p.x), y = int(p.y);
    if (x != last_x_ || y != last_y_) {
      bool first = last_x_ == INT32_MIN;
      last_x_ = x;
      last_y_ = y;
      if (!first) observer_->moved(p);
    }
  });
  return FALSE;
}

gboolean GtkWindowImpl::on_window_state(GdkEventWindowState* e) {
  state_ = e->new_window_state;
  if (pending_maximized_ && bool(e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) == *pending_maximized_)
    clear_pending_maximized();
  return FALSE;
}

void GtkWindowImpl::on_focus(bool in) {
  if (focused_ == in) return;
  focused_ = in;
  platform_.guarded([&] {
    if (observer_) observer_->focus_changed(in);
  });
}

void GtkWindowImpl::on_scale_factor() {
  double scale = scale_factor();
  if (scale == last_scale_) return;
  bool first = last_scale_ == 0;
  last_scale_ = scale;
  if (first) return;
  platform_.guarded([&] {
    if (observer_) observer_->scale_changed(scale, inner_size());
  });
}

gboolean GtkWindowImpl::on_key_press(GdkEventKey* event) {
  // The focused widget (the web view) sees every key first; WebKit hands back
  // the keys the page did not handle, and only those reach the menu shortcuts.
  if (gtk_window_propagate_key_event(window_, event)) return TRUE;
  if (gtk_window_activate_key(window_, event)) return TRUE;
  gtk_bindings_activate_event(G_OBJECT(window_), event);
  return TRUE;
}

}  // namespace lomira::platform::gtk
