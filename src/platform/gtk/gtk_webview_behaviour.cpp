/*
 * Connects one web view's signals to the shell's rules: new windows are refused, downloads
 * cancelled, camera and microphone use put to the user, and the back and forward buttons replayed
 * to the page as scripts. Free callbacks receive the object as user data and forward to its
 * methods, which share the drag phase, the queue of data requests and the click state. File drags
 * are the involved part, because GTK delivers the dropped paths later than the motion that asks
 * for them. The observer is told Enter before Over or Drop, and a drag never reported to it ends
 * without a Leave. Dialogs and script queries are asynchronous too, so they hold their own
 * references to the requests they will answer.
 */
#include "platform/gtk/gtk_webview_behaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

namespace lomira::platform::gtk {
namespace {

// The pointer is the `this` given when each handler was connected. It stays valid because the
// destructor disconnects the handlers and removes the pending idle source.
WebViewBehaviour* self_of(gpointer data) { return static_cast<WebViewBehaviour*>(data); }

// In the gboolean callbacks, TRUE ends the signal emission and FALSE lets the view's default
// handling go on.
gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer s) {
  return self_of(s)->on_decide_policy(decision, type);
}
// New-window requests (window.open and the like) are refused: no view is made.
GtkWidget* create_cb(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
gboolean permission_cb(WebKitWebView*, WebKitPermissionRequest* request, gpointer s) {
  return self_of(s)->on_permission_request(request);
}
gboolean file_chooser_cb(WebKitWebView*, WebKitFileChooserRequest* request, gpointer s) {
  return self_of(s)->on_run_file_chooser(request);
}
void download_cb(WebKitWebContext*, WebKitDownload* download, gpointer s) { self_of(s)->on_download_started(download); }
// Serves both press and release; on_button tells them apart by event->type.
gboolean button_cb(GtkWidget*, GdkEventButton* event, gpointer s) { return self_of(s)->on_button(event); }
gboolean drag_motion_cb(GtkWidget*, GdkDragContext* c, gint x, gint y, guint time, gpointer s) {
  return self_of(s)->on_drag_motion(c, x, y, time);
}
void drag_leave_cb(GtkWidget* w, GdkDragContext* c, guint time, gpointer s) {
  // This signal returns nothing, so unlike drag-motion and drag-drop its emission can't be ended
  // by returning TRUE and has to be stopped by name.
  g_signal_stop_emission_by_name(w, "drag-leave");
  self_of(s)->on_drag_leave(c, time);
}
gboolean drag_drop_cb(GtkWidget*, GdkDragContext* c, gint x, gint y, guint time, gpointer s) {
  return self_of(s)->on_drag_drop(c, x, y, time);
}
void drag_data_cb(GtkWidget* w, GdkDragContext* c, gint, gint, GtkSelectionData* data, guint, guint time,
                  gpointer s) {
  g_signal_stop_emission_by_name(w, "drag-data-received");
  self_of(s)->on_drag_data_received(c, data, time);
}
void automation_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer s) {
  self_of(s)->on_automation_started(session);
}

// The engine's file chooser request does not say whether the input takes
// folders; a script in a world of the shell's own notes it from the click that
// opens the chooser, before the page's scripts can interfere.
constexpr const char* kShellWorld = "lomira-shell";
// The final `true` registers the listener for the capture phase on window, ahead of listeners on
// the input itself. The shell's script world has its own globals, so page scripts neither see nor
// change chooseDirectory. Only a click on a file input rewrites the value; other clicks leave it
// as it was.
constexpr const char* kNoteDirectoryInput = R"JS(
window.addEventListener('click', function (event) {
  const input = event.target;
  if (input instanceof HTMLInputElement && input.type === 'file') {
    window.chooseDirectory = input.webkitdirectory === true;
  }
}, true);
)JS";

// Shows the open dialog for `request`: files, several when the input allows
// multiple selection, a folder when it takes directories.
void run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, bool directory) {
  bool multiple = webkit_file_chooser_request_get_select_multiple(request);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      directory ? "Select Folder" : multiple ? "Select Files" : "Select File",
      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, directory ? "_Select" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  if (directory) {
    // Folders are chosen from a folder view: start in the home folder, not in
    // the list of recent files.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
  } else {
    // The filter follows the types the input accepts. It is set for files only, since in a folder
    // dialog there are no files to pick.
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
      gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  }
  // The handler owns a reference to the request and drops it through the destroy notify when the
  // closure goes away. That also covers a dialog destroyed along with its parent window without
  // any response.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* req = WEBKIT_FILE_CHOOSER_REQUEST(data);
        if (response == GTK_RESPONSE_ACCEPT) {
          GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
          std::vector<const gchar*> files;
          // The array borrows the strings of the list, so the list may be freed only after the
          // request has taken the files.
          for (GSList* n = names; n; n = n->next) files.push_back(static_cast<const gchar*>(n->data));
          // WebKit expects a null-terminated array. Two chosen files give size 3; none gives size
          // 1, holding just the terminator, which counts as a cancel below.
          files.push_back(nullptr);
          if (files.size() > 1)
            webkit_file_chooser_request_select_files(req, files.data());
          else
            webkit_file_chooser_request_cancel(req);
          g_slist_free_full(names, g_free);
        } else {
          // Cancel and closing the dialog both end here; the request still has to be answered so
          // that the page's input can be used again.
          webkit_file_chooser_request_cancel(req);
        }
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      g_object_ref(request), [](gpointer data, GClosure*) { g_object_unref(data); }, GConnectFlags(0));
  // Shown without a nested main loop: the function returns at once and the response handler
  // finishes the request.
  gtk_widget_show(dialog);
}

// Looks the feature up by identifier across the engine's whole list. An identifier the engine
// doesn't have matches nothing, and the settings stay unchanged.
void set_feature(WebKitSettings* settings, const char* identifier, bool enabled) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0)
      webkit_settings_set_feature_enabled(settings, feature, enabled);
  }
  webkit_feature_list_unref(features);
}

// scheme://host[:port] of the page the view shows.
std::string page_origin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  // The URI is null until the view has loaded something, and the prompt still needs words to put
  // in its sentence.
  if (!uri) return "this page";
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  gchar* text = webkit_security_origin_to_string(origin);
  // An origin without a text form falls back to the full URI, so the prompt still names the page.
  std::string out = text ? text : uri;
  g_free(text);
  webkit_security_origin_unref(origin);
  return out;
}

std::vector<std::string> file_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = data ? gtk_selection_data_get_uris(data) : nullptr;
  for (gchar** u = uris; u && *u; ++u) {
    gchar* path = g_filename_from_uri(*u, nullptr, nullptr);  // file: URIs only
    if (path && g_path_is_absolute(path)) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  return paths;
}

// Built on first use and kept for the life of the process, so callers must not unref it. Passing
// it to gtk_drag_dest_find_target makes the search look for URI lists instead of the targets the
// view registered for itself.
GtkTargetList* uri_targets() {
  static GtkTargetList* list = [] {
    GtkTargetList* l = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(l, 0);
    return l;
  }();
  return list;
}

}  // namespace

bool automation_requested() {
  const char* value = std::getenv("SHELL_WEBVIEW_AUTOMATION");
  return value && std::strcmp(value, "true") == 0;
}

void apply_preferences(WebKitSettings* settings) {
  // WebKitGTK has no named setting for either preference; both are features
  // of the engine's preference store under the names the other ports use.
  set_feature(settings, "AllowsPictureInPictureMediaPlayback", true);
  set_feature(settings, "TabsToLinks", true);
  // Without media streams pages can't ask for the camera or microphone, and on_permission_request
  // would get no such request.
  webkit_settings_set_enable_media_stream(settings, TRUE);
}

WebViewBehaviour::WebViewBehaviour(GtkPlatform& platform, WebKitWebView* view, WebViewObserver* observer)
    : platform_(platform), view_(view), observer_(observer), context_(webkit_web_view_get_context(view)) {
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy_cb), this);
  g_signal_connect(view_, "create", G_CALLBACK(create_cb), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(permission_cb), this);
  g_signal_connect(view_, "run-file-chooser", G_CALLBACK(file_chooser_cb), this);
  // Injected at document start, so the listener is in place before the page's own scripts run.
  WebKitUserScript* note = webkit_user_script_new_for_world(kNoteDirectoryInput, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kShellWorld,
                                                            nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view_), note);
  webkit_user_script_unref(note);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(button_cb), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(button_cb), this);
  // The signal belongs to the context, which several views can share; on_download_started sorts
  // out whose download it is.
  g_signal_connect(context_, "download-started", G_CALLBACK(download_cb), this);
  if (observer_) {
    // Connected before the view's own handlers run (they are class handlers
    // run last), and each of ours ends the emission: the page's own drag and
    // drop never sees these drags.
    g_signal_connect(view_, "drag-motion", G_CALLBACK(drag_motion_cb), this);
    g_signal_connect(view_, "drag-leave", G_CALLBACK(drag_leave_cb), this);
    g_signal_connect(view_, "drag-drop", G_CALLBACK(drag_drop_cb), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(drag_data_cb), this);
  }
  if (webkit_web_view_is_controlled_by_automation(view_)) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(automation_cb), this);
    // The session closes its browsing context when it ends: the window goes,
    // and with it the application.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView* view, gpointer) {
                       GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
                       if (GTK_IS_WINDOW(toplevel)) gtk_widget_destroy(toplevel);
                     }),
                     this);
  }
}

// The idle source and the handlers all carry a raw `this`, so they must go before the object does.
// The view and the context must still be alive at this point, because the handlers are
// disconnected from them.
WebViewBehaviour::~WebViewBehaviour() {
  if (pending_leave_) g_source_remove(pending_leave_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(context_, this);
}

gboolean WebViewBehaviour::on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // target="_blank" and the like: no new window, and no navigation here.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Every navigation happens inside the view, whatever its origin; responses
  // get the view's own handling (a download it would start is cancelled below).
  return FALSE;
}

void WebViewBehaviour::on_download_started(WebKitDownload* download) {
  // No download handler: whatever the view would download is cancelled.
  WebKitWebView* owner = webkit_download_get_web_view(download);
  // A download of another view on the same context is left alone. One without a view has no other
  // owner and is cancelled here.
  if (owner && owner != view_) return;
  // With several views on one context, each behaviour object hears of a download that has no view.
  // The mark makes the first one cancel it and the others skip it.
  if (g_object_get_data(G_OBJECT(download), "lomira-cancelled")) return;
  g_object_set_data(G_OBJECT(download), "lomira-cancelled", GINT_TO_POINTER(1));
  webkit_download_cancel(download);
}

gboolean WebViewBehaviour::on_permission_request(WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;  // the view's default
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  bool audio = webkit_user_media_permission_is_for_audio_device(media);
  bool video = webkit_user_media_permission_is_for_video_device(media);
  const char* what = audio && video ? "your camera and microphone" : video ? "your camera" : "your microphone";
  std::string origin = page_origin(view_);
  std::string question = "Allow " + origin + " to use " + what + "?";

  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
  // The question goes through "%s" because a URI may contain percent signs, which would otherwise
  // be read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "The page at %s asks to use %s.",
                                           origin.c_str(), what);
  gtk_window_set_title(GTK_WINDOW(dialog), question.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_REJECT, "_Allow", GTK_RESPONSE_ACCEPT, nullptr);
  // Enter denies, so a stray key press doesn't grant access.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  // The dialog holds the request until the user answers; an unanswered
  // request is denied when it is released.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* req = WEBKIT_PERMISSION_REQUEST(data);
        // Only the Allow button grants; Deny, Escape and closing the dialog all deny.
        if (response == GTK_RESPONSE_ACCEPT)
          webkit_permission_request_allow(req);
        else
          webkit_permission_request_deny(req);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      g_object_ref(request), [](gpointer data, GClosure*) { g_object_unref(data); }, GConnectFlags(0));
  gtk_widget_show(dialog);
  // TRUE says the request is being handled, though the answer comes later from the dialog.
  return TRUE;
}

gboolean WebViewBehaviour::on_run_file_chooser(WebKitFileChooserRequest* request) {
  // Keeps the view and the request alive until the script's answer arrives; the callback releases
  // both references and deletes the struct.
  struct Pending {
    WebKitWebView* view;
    WebKitFileChooserRequest* request;
  };
  // The strict comparison gives a plain boolean even when no click was noted and the variable is
  // undefined.
  static const char kAsk[] = "window.chooseDirectory === true";
  webkit_web_view_evaluate_javascript(
      view_, kAsk, -1, kShellWorld, nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(pending->view, result, &error);
        // A failed script leaves value null and so counts as "not a directory": the user still
        // gets the ordinary file dialog.
        bool directory = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        // gtk_widget_get_toplevel returns the widget itself when it has no parent, so equality
        // means the view was taken out of its window while the script ran.
        if (gtk_widget_get_toplevel(GTK_WIDGET(pending->view)) != GTK_WIDGET(pending->view))
          run_file_chooser(pending->view, pending->request, directory);
        else
          webkit_file_chooser_request_cancel(pending->request);  // the view left its window
        g_object_unref(pending->request);
        g_object_unref(pending->view);
        delete pending;
      },
      new Pending{WEBKIT_WEB_VIEW(g_object_ref(view_)), WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))});
  // TRUE keeps WebKit from opening its own chooser while the script's answer is pending.
  return TRUE;
}

// ---- file drags --------------------------------------------------------------------

void WebViewBehaviour::drag(DragEvent event) {
  // The one place that calls the observer for drags, so each report runs inside platform_.guarded
  // and a null observer is simply skipped.
  platform_.guarded([&] {
    if (observer_) observer_->drag(event);
  });
}

void WebViewBehaviour::emit_leave() {
  // The source ends with this call, whether it ran from the idle or was removed by flush_leave.
  // Clearing the id keeps the destructor from removing it a second time.
  pending_leave_ = 0;
  // Paths still on their way belong to the drag that just left; the mark stops a late answer from
  // being reported as the Enter of the next drag.
  for (auto& r : data_requests_) r.stale = true;
  // Leave is sent only if Enter was. A drag that goes away while still Entering was never
  // announced and ends silently.
  bool told = drag_phase_ == DragPhase::Inside;
  drag_phase_ = DragPhase::Idle;
  if (told) drag({DragEvent::Kind::Leave, {}, {}});
}

// Runs a waiting leave now instead of from the idle, so that the observer gets Leave before the
// Enter of the next drag.
void WebViewBehaviour::flush_leave() {
  if (!pending_leave_) return;
  g_source_remove(pending_leave_);
  emit_leave();
}

gboolean WebViewBehaviour::on_drag_motion(GdkDragContext* context, int x, int y, guint time) {
  flush_leave();  // a drag that left and came back is a new drag
  Point position{double(x), double(y)};
  GtkWidget* widget = GTK_WIDGET(view_);
  // The phase decides what a motion reports. If the first motion is at (10,20) and a second at
  // (30,40) comes before the paths, the second reports nothing, Enter is sent with (10,20) once
  // the paths arrive, and the following motion sends Over.
  switch (drag_phase_) {
    case DragPhase::Idle: {
      GdkAtom target = gtk_drag_dest_find_target(widget, context, uri_targets());
      if (target != GDK_NONE) {
        drag_phase_ = DragPhase::Entering;
        // Queued before the data is asked for, so the answer finds its entry even if it arrives
        // during the call. The position is stored because Enter is reported later.
        data_requests_.push_back({DataRequest::Kind::Enter, context, position});
        gtk_drag_get_data(widget, context, target, time);
      } else {
        // A drag without URIs, such as selected text, has nothing to wait for: Enter goes out at
        // once with no paths.
        drag_phase_ = DragPhase::Inside;
        drag({DragEvent::Kind::Enter, {}, position});
      }
      break;
    }
    case DragPhase::Entering: break;  // the paths are on their way
    case DragPhase::Inside: drag({DragEvent::Kind::Over, {}, position}); break;
  }
  // Each motion has to be answered with a status; offering the copy action is what lets the user
  // drop here, even while the paths are pending.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void WebViewBehaviour::on_drag_leave(GdkDragContext*, guint) {
  // GTK sends "drag-leave" right before "drag-drop" too: the leave is told
  // only if no drop follows in the same turn of the loop.
  if (pending_leave_) return;
  // At this priority the idle runs after events already waiting, so a drop that follows directly
  // can still cancel it, but ahead of ordinary idle work.
  pending_leave_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer s) -> gboolean {
        self_of(s)->emit_leave();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

gboolean WebViewBehaviour::on_drag_drop(GdkDragContext* context, int x, int y, guint time) {
  // The leave was only GTK's prelude to this drop, so it is cancelled without being told. The
  // phase is kept, and the observer sees Drop with no Leave before it.
  if (pending_leave_) {
    g_source_remove(pending_leave_);
    pending_leave_ = 0;
  }
  Point position{double(x), double(y)};
  GtkWidget* widget = GTK_WIDGET(view_);
  GdkAtom target = gtk_drag_dest_find_target(widget, context, uri_targets());
  if (target != GDK_NONE) {
    // The data is asked for again, even if Enter already delivered paths. If Enter is still
    // unanswered, both entries wait in the queue for the same context: the first answer reports
    // Enter and the second reports Drop.
    data_requests_.push_back({DataRequest::Kind::Drop, context, position});
    gtk_drag_get_data(widget, context, target, time);
  } else {
    // The observer must see Enter before Drop, so a drop that was never announced gets its Enter
    // here.
    if (drag_phase_ != DragPhase::Inside) drag({DragEvent::Kind::Enter, {}, position});
    drag_phase_ = DragPhase::Idle;
    drag({DragEvent::Kind::Drop, {}, position});
    // Success with delete set to FALSE: the drag source is told the drop was taken and that it
    // should keep its data.
    gtk_drag_finish(context, TRUE, FALSE, time);
  }
  return TRUE;
}

void WebViewBehaviour::on_drag_data_received(GdkDragContext* context, GtkSelectionData* data, guint time) {
  // Answers come in the order asked; one for a drag that is over is dropped.
  auto it = std::find_if(data_requests_.begin(), data_requests_.end(),
                         [&](const DataRequest& r) { return r.context == context; });
  if (it == data_requests_.end()) return;
  // Removes the entries before the match and keeps the match itself. With a queue of A, B, B and
  // an answer for B, A goes and the first B is taken below.
  data_requests_.erase(data_requests_.begin(), it);  // earlier drags never answered
  DataRequest request = data_requests_.front();
  data_requests_.pop_front();
  std::vector<std::string> paths = file_paths(data);
  if (request.kind == DataRequest::Kind::Enter) {
    // Paths are reported as Enter only if their drag is still waiting for them; after a leave they
    // would announce a drag that is gone.
    if (request.stale || drag_phase_ != DragPhase::Entering) return;
    drag_phase_ = DragPhase::Inside;
    drag({DragEvent::Kind::Enter, std::move(paths), request.position});
    return;
  }
  // The paths are copied here because Drop below still needs them; only that last use moves them.
  if (drag_phase_ != DragPhase::Inside) drag({DragEvent::Kind::Enter, paths, request.position});
  drag_phase_ = DragPhase::Idle;
  drag({DragEvent::Kind::Drop, std::move(paths), request.position});
  // The drop is finished only now, since the source has to stay available until its data has
  // arrived.
  gtk_drag_finish(context, TRUE, FALSE, time);
}

// ---- back and forward buttons ------------------------------------------------------

gboolean WebViewBehaviour::on_button(GdkEventButton* event) {
  // X11 buttons 8 and 9 are the mouse's back and forward buttons; every other
  // button keeps the view's own handling.
  if (event->button != 8 && event->button != 9) return FALSE;
  // GDK sends double and triple press events in addition to the ordinary presses. They are
  // swallowed so that one physical press isn't counted or reported twice.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;  // double/triple press
  bool press = event->type == GDK_BUTTON_PRESS;
  bool back = event->button == 8;

  // The pointer in the view's own coordinates.
  GtkWidget* widget = GTK_WIDGET(view_);
  double x = event->x, y = event->y;
  // Event coordinates are relative to the window that got the event. If that isn't the view's
  // window, they are rebuilt from root coordinates: a root x of 500 with the window's origin at
  // 300 gives 200.
  if (GdkWindow* own = gtk_widget_get_window(widget); own && event->window != own) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(own, &ox, &oy);
    x = event->x_root - ox;
    y = event->y_root - oy;
    // A widget without a window of its own shares its parent's, so its offset inside that window
    // has to be taken off too.
    if (!gtk_widget_get_has_window(widget)) {
      GtkAllocation a;
      gtk_widget_get_allocation(widget, &a);
      x -= a.x;
      y -= a.y;
    }
  }

  if (press) {
    // The click count, by the desktop's double-click time and distance.
    gint double_time = 400, distance = 5;
    g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &double_time, "gtk-double-click-distance",
                 &distance, nullptr);
    // A press continues the series if it has the same button, comes soon enough after the last
    // press and lies close to it. With a 400 ms limit, presses at 1000 and 1300 in one spot count
    // 1 and 2, and one at 1800 starts again at 1. The unsigned subtraction stays right when the
    // 32-bit event time wraps: 5 minus 4294967290 is 11.
    bool repeat = click_count_ > 0 && last_press_button_ == event->button &&
                  event->time - last_press_time_ <= guint32(double_time) &&
                  std::fabs(x - last_press_x_) <= distance && std::fabs(y - last_press_y_) <= distance;
    click_count_ = repeat ? click_count_ + 1 : 1;
    last_press_button_ = event->button;
    last_press_time_ = event->time;
    last_press_x_ = x;
    last_press_y_ = y;
    (back ? back_held_ : forward_held_) = true;
  } else {
    (back ? back_held_ : forward_held_) = false;
  }

  ExtraButtonEvent e;
  e.press = press;
  // The page counts buttons the DOM way, where back is 3 and forward is 4, against 8 and 9 in X11.
  e.button = back ? 3 : 4;
  guint state = event->state;
  // Builds the DOM mask of held buttons: left 1, right 2, middle 4, back 8, forward 16. GDK
  // numbers middle 2 and right 3, hence the crossed order. GDK's state has no bits for back and
  // forward, so the held flags, already updated above, supply them: pressing back while the right
  // button is down gives 10, and releasing back then gives 2.
  e.buttons = ((state & GDK_BUTTON1_MASK) ? 1 : 0) | ((state & GDK_BUTTON3_MASK) ? 2 : 0) |
              ((state & GDK_BUTTON2_MASK) ? 4 : 0) | (back_held_ ? 8 : 0) | (forward_held_ ? 16 : 0);
  e.x = std::lround(x);
  e.y = std::lround(y);
  // A release with no press seen before it still reports one click, not zero.
  e.detail = click_count_ > 0 ? click_count_ : 1;
  e.ctrl = state & GDK_CONTROL_MASK;
  e.meta = state & (GDK_SUPER_MASK | GDK_META_MASK);
  e.shift = state & GDK_SHIFT_MASK;
  e.alt = state & GDK_MOD1_MASK;
  std::string script = extra_button_script(e);
  // A null world name runs the script in the page's own world, where its listeners live. Nothing
  // waits for the result.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return TRUE;  // the view itself never sees these buttons
}

// ---- WebDriver ---------------------------------------------------------------------

void WebViewBehaviour::on_automation_started(WebKitAutomationSession* session) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const char* name = g_get_application_name();
  // The name may be null when the application set none, and the fallback then identifies the shell
  // to the driver.
  webkit_application_info_set_name(info, name ? name : "lomira-ai");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the shell's own view; it gets no other window.
  g_signal_connect_object(session, "create-web-view",
                          G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) -> WebKitWebView* {
                            return WEBKIT_WEB_VIEW(view);
                          }),
                          view_, GConnectFlags(0));
}

}  // namespace lomira::platform::gtk
