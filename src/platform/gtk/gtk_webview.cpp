/*
 * Puts one WebKitWebView behind the portable web view interface. The constructor builds the widget
 * with its scripts and settings, connects the engine's signals, then starts the first load; the
 * destructor undoes this while the widget is still alive. A custom-scheme request arrives on the
 * shared context, finds its view through a pointer stored on the widget, goes to the handler for
 * that scheme and is answered on the main thread, perhaps later and from another thread. Page
 * messages arrive as batches and are handed one by one to the ipc handler. Calls into handlers and
 * observers run inside guarded(), so an exception does not unwind through GLib's C frames.
 */
#include "platform/gtk/gtk_webview.h"

#include <libsoup/soup.h>

#include <cmath>

#include "platform/gtk/gtk_frame_messages.h"
#include "platform/gtk/gtk_heap.h"
#include "platform/gtk/gtk_window.h"

namespace lomira::platform::gtk {
namespace {

// The widget carries its GtkWebViewImpl under this key. The destructor clears it, so a request
// routed afterwards finds null and not a dangling pointer.
constexpr const char* kImplKey = "lomira-webview";

// Messages for the "ipc" handler arrive from the web process extension.
gboolean user_message_cb(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  return static_cast<GtkWebViewImpl*>(self)->handle_script_message(message);
}

// The main frame's new document is in place: whatever the page world held
// before is gone.
void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // The earlier load events come while the old document is still in place, and such a load may yet
  // fail, so they are not reported as a new document.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<GtkWebViewImpl*>(self)->document_committed();
}

void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  static_cast<GtkWebViewImpl*>(self)->web_process_terminated(reason);
}

// A property notification carries no value, so responsiveness_changed() reads the current one from
// the view.
void responsive_cb(GObject*, GParamSpec*, gpointer self) {
  static_cast<GtkWebViewImpl*>(self)->responsiveness_changed();
}

}  // namespace

// Copies the request into plain data, reading the body to its end before the handler sees it. This
// blocks the calling thread while the body is read.
SchemeRequest read_scheme_request(WebKitURISchemeRequest* request, const std::string& webview_label) {
  SchemeRequest out;
  out.webview_label = webview_label;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  out.method = method ? method : "GET";
  out.url = webkit_uri_scheme_request_get_uri(request);
  // The headers may be null, which leaves the list empty. A header that occurs twice gives two
  // entries, in order.
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) out.headers.emplace_back(name, value);
  }
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char buffer[65536];
    for (;;) {
      // read_all fills the buffer unless the stream ends, so a short read means the end. A body of
      // 150000 bytes comes as 65536, 65536 and 18928; one of exactly 131072 takes a third read of
      // 0 bytes. A read error also ends the loop, keeping the chunks before it.
      gsize read = 0;
      if (!g_input_stream_read_all(body, buffer, sizeof buffer, &read, nullptr, nullptr)) break;
      out.body.append(buffer, read);
      if (read < sizeof buffer) break;
    }
    // The getter hands over a reference to the body stream, which is released here.
    g_object_unref(body);
  }
  return out;
}

namespace {

// Holds the request until it is answered; the last reference is always let go
// on the main thread.
struct PendingRequest {
  GtkPlatform* platform;
  WebKitURISchemeRequest* request;
  // Copies of a responder may be called from several threads; this flag lets the first call win.
  std::atomic<bool> answered{false};
  // The last copy of a responder may be dropped on a worker thread, hence the detour through the
  // main loop. It also runs when no answer was given.
  ~PendingRequest() { platform->unref_on_main(request); }
};

// Turns the portable response into WebKit's and completes the request. It must run on the main
// thread.
void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
  heap_in_use(response.body.size());
  // The body is handed over, not copied: a large answer (a channel value of
  // megabytes) exists once while WebKit reads it.
  const std::size_t size = response.body.size();
  // The size was taken above because this move empties response.body. The string lives on the heap
  // until the GBytes around its buffer is freed, so the stream can go on reading after this
  // function has returned.
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); },
                                             body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* res = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(res, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Header names are case-insensitive. The content type is set on the response separately as
    // well, since WebKit has its own field for it.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(res, value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(res, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, res);
  // These drop the local references; WebKit holds its own to what it has still to read.
  g_object_unref(res);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

// The returned responder may be kept and called after the scheme callback has returned. Its copies
// share one PendingRequest, so they answer the request once between them.
SchemeResponder make_scheme_responder(GtkPlatform& platform, WebKitURISchemeRequest* request) {
  auto pending = std::make_shared<PendingRequest>();
  pending->platform = &platform;
  pending->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
  return [pending](SchemeResponse response) {
    // exchange() returns the old value: false for the first call, which goes on, and true for a
    // later one, whose response is dropped.
    if (pending->answered.exchange(true)) return;
    // The task holds `pending` too, so the request outlives the responder until finish() has run.
    pending->platform->run_on_main([pending, response = std::move(response)]() mutable {
      finish(pending->request, std::move(response));
    });
  };
}

GtkWebViewImpl::GtkWebViewImpl(GtkPlatform& platform, GtkWindowImpl& window, WebViewOptions options)
    : platform_(platform), window_(window), options_(std::move(options)) {
  content_manager_ = webkit_user_content_manager_new();
  // Every page gets the scripts but the shell's own failure page, which has no
  // bridge at all.
  const std::string failure_pages = std::string(kFailurePageAddress) + "*";
  // WebKit's lists end with a null entry. The trailing * makes the pattern match whatever follows
  // the failure page's address.
  const gchar* const block_list[] = {failure_pages.c_str(), nullptr};
  for (const UserScript& s : options_.scripts) {
    WebKitUserScript* script = webkit_user_script_new(
        s.source.c_str(),
        s.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, block_list);
    // The manager takes its own reference, so the script can be released at once.
    webkit_user_content_manager_add_script(content_manager_, script);
    webkit_user_script_unref(script);
  }
  // The "ipc" message handler: no script message handler is registered (it
  // would not tell which frame posted); the extension delivers user messages.
  use_frame_message_extension(platform_.web_context());

  // The record may be null. The view then keeps the default user agent and script setting, is not
  // ephemeral, and takes the focus.
  const config::WindowRecord* r = options_.record;
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  apply_preferences(settings);
  // No back-forward cache: going back or forward loads the document anew, and
  // its scripts listen again. A document kept in the cache would come back
  // with its page-side listeners but without their native records, which end
  // with every commit of a new document.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  if (platform_.setup().test_hooks.mock_capture_devices)
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  if (r) {
    if (r->user_agent) webkit_settings_set_user_agent(settings, r->user_agent->c_str());
    webkit_settings_set_enable_javascript(settings, !r->javascript_disabled);
  }
  // Private browsing: an ephemeral view keeps its browsing data in memory only,
  // whatever the context's persistent store. With SHELL_WEBVIEW_AUTOMATION
  // "true" the view is made for a WebDriver session to drive.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", platform_.web_context(),
                                       "user-content-manager", content_manager_, "settings", settings,
                                       "is-ephemeral", gboolean(r && r->incognito), "is-controlled-by-automation",
                                       gboolean(automation_requested()), nullptr));
  g_object_unref(settings);
  // A new widget has a floating reference. Sinking it makes this object an owner, so view_ stays
  // valid even if the window's container lets go of it first.
  g_object_ref_sink(view_);
  // This has to be set before the first load, whose scheme requests look the view up by it.
  g_object_set_data(G_OBJECT(view_), kImplKey, this);
  answers_ = std::make_shared<FrameAnswers>(view_);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(user_message_cb), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed_cb), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);
  g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(responsive_cb), this);
  // GDK wants channels from 0 to 1: a stored 51 becomes 0.2, and 255 becomes 1.
  if (r && r->background_color) {
    GdkRGBA c{r->background_color->r / 255.0, r->background_color->g / 255.0, r->background_color->b / 255.0,
              r->background_color->a / 255.0};
    webkit_web_view_set_background_color(view_, &c);
  }
  behaviour_ = std::make_unique<WebViewBehaviour>(platform_, view_,
                                                  options_.take_file_drags ? options_.observer : nullptr);
  // Without a load observer page_loads_ stays null, and the methods that use it check for that.
  if (options_.load_observer) page_loads_ = std::make_unique<PageLoads>(platform_, view_, options_.load_observer);
  gtk_box_pack_end(window_.content(), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view_));
  window_.webview = this;
  if (!r || r->focus) gtk_widget_grab_focus(GTK_WIDGET(view_));
  // Loading comes last, when the signals are connected and the helpers exist, so nothing of the
  // first load is missed.
  if (!options_.url.empty()) webkit_web_view_load_uri(view_, options_.url.c_str());
}

// The container or a pending operation may keep the widget alive after this object. What points
// back here therefore has to be cut before the references are dropped.
GtkWebViewImpl::~GtkWebViewImpl() {
  // The window may by now point to another view, which must be left in place.
  if (window_.webview == this) window_.webview = nullptr;
  // Detaching also stops a handle_script_message() loop that is still running further up the
  // stack, since it holds the same FrameAnswers.
  answers_->detach();
  // Both helpers were given view_, so they go while it is still valid.
  page_loads_.reset();
  behaviour_.reset();
  g_object_set_data(G_OBJECT(view_), kImplKey, nullptr);
  g_signal_handlers_disconnect_by_data(content_manager_, this);
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(user_message_cb), this);
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(load_changed_cb), this);
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(web_process_terminated_cb), this);
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(responsive_cb), this);
  dismiss_unresponsive_question();
  g_object_unref(view_);
  g_object_unref(content_manager_);
}

// Runs the script without a callback, so neither its result nor an error is reported. Use
// evaluate_script_then() where a failure matters.
void GtkWebViewImpl::evaluate_script(const std::string& script) {
  heap_in_use(script.size());
  // The flush comes before the script is handed to WebKit, here and in evaluate_script_then();
  // keep that order in both.
  answers_->flush();
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// Calls `done` with no value on success and with the error's message on failure. The script's own
// result is discarded.
void GtkWebViewImpl::evaluate_script_then(const std::string& script, ScriptDone done) {
  struct Pending {
    GtkPlatform* platform;
    ScriptDone done;
  };
  heap_in_use(script.size());
  answers_->flush();
  webkit_web_view_evaluate_javascript(
      view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back ownership, so Pending is freed however the callback ends. It carries the
        // platform and not this view, which may be gone when the result arrives.
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        std::optional<std::string> failure;
        if (error) {
          failure = error->message ? error->message : "failed to run the script";
          g_error_free(error);
        }
        if (pending->done) pending->platform->guarded([&] { pending->done(std::move(failure)); });
      },
      new Pending{&platform_, std::move(done)});
}

Rect GtkWebViewImpl::bounds() const {
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(view_), &a);
  return {{double(a.x), double(a.y)}, {double(a.width), double(a.height)}};
}

std::string GtkWebViewImpl::current_url() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // The address is null until something has been loaded.
  return uri ? uri : "";
}

void GtkWebViewImpl::load_url(const std::string& url) {
  // A true result means that page_loads_ has taken charge of this address, so starting the load
  // here as well would be wrong.
  if (page_loads_ && page_loads_->hold_while_failure_page_loads(url)) return;
  webkit_web_view_load_uri(view_, url.c_str());
}

void GtkWebViewImpl::show_failure_page(const std::string& html, const std::string& failing_url) {
  if (page_loads_) page_loads_->show_failure_page(html, failing_url);
}

void GtkWebViewImpl::handle_scheme_request(const std::string& scheme, WebKitURISchemeRequest* request) {
  for (auto& [name, handler] : options_.schemes) {
    if (name != scheme) continue;
    SchemeRequest portable = read_scheme_request(request, options_.label);
    heap_in_use(portable.body.size());
    // The responder takes its own reference to the request, so the handler may answer after this
    // method has returned.
    SchemeResponder respond = make_scheme_responder(platform_, request);
    platform_.guarded([&] { handler(std::move(portable), std::move(respond)); });
    return;
  }
  // An unknown scheme is answered with an error; otherwise the page would go on waiting for it.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "scheme not served by this view");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void GtkWebViewImpl::document_committed() {
  if (options_.observer) platform_.guarded([&] { options_.observer->document_committed(); });
}

void GtkWebViewImpl::web_process_terminated(WebKitWebProcessTerminationReason reason) {
  // Stands for a reason that the switch does not list.
  const char* why = "ended for an unknown reason";
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: why = "crashed"; break;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: why = "exceeded its memory limit"; break;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: why = "ended by the app"; break;
  }
  if (options_.observer) platform_.guarded([&] { options_.observer->web_process_ended(why); });
}

void GtkWebViewImpl::responsiveness_changed() {
  const bool responsive = webkit_web_view_get_is_web_process_responsive(view_);
  if (options_.observer) platform_.guarded([&] { options_.observer->web_process_responsive(responsive); });
}

// The end comes back through web_process_terminated(), as "ended by the app".
void GtkWebViewImpl::end_web_process() { webkit_web_view_terminate_web_process(view_); }

// Shows the question without blocking. `answer` gets true for Reload and false for Wait or a
// closed dialog; it is not called if the question is dismissed or goes with its window.
void GtkWebViewImpl::ask_about_unresponsive_page(std::function<void(bool reload)> answer) {
  // One question at a time: an earlier one is dropped without an answer.
  dismiss_unresponsive_question();
  GtkWidget* dialog = gtk_message_dialog_new(window_.gtk_window(), GTK_DIALOG_DESTROY_WITH_PARENT,
                                             GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "The page is not responding");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "It may answer again if you wait a little. Reloading it starts it afresh; what you had not saved on it may "
      "be lost.");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Wait", GTK_RESPONSE_CANCEL, "_Reload", GTK_RESPONSE_ACCEPT, nullptr);
  // Enter chooses Wait, so a stray key press does not lose unsaved work.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  gtk_window_set_title(GTK_WINDOW(dialog), "The page is not responding");
  struct Answer {
    GtkWebViewImpl* self;
    std::function<void(bool)> answer;
  };
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* a = static_cast<Answer*>(data);
        GtkWebViewImpl* self = a->self;
        // What is needed later is moved into locals first, so that nothing below depends on the
        // Answer once the dialog is destroyed.
        std::function<void(bool)> answer = std::move(a->answer);
        a->answer = nullptr;
        // The field is cleared only if it still refers to this dialog. The weak pointer has to be
        // removed first, with the same address it was added with.
        if (self->unresponsive_dialog_ == GTK_WIDGET(d)) {
          g_object_remove_weak_pointer(G_OBJECT(d), reinterpret_cast<gpointer*>(&self->unresponsive_dialog_));
          self->unresponsive_dialog_ = nullptr;
        }
        gtk_widget_destroy(GTK_WIDGET(d));
        // The answer runs last, because it may lead to this view being closed; `self` is not used
        // after it.
        if (answer) self->platform_.guarded([&] { answer(response == GTK_RESPONSE_ACCEPT); });
      }),
      new Answer{this, std::move(answer)},
      [](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, GConnectFlags(0));
  // The dialog goes with its window, which may go before this view.
  unresponsive_dialog_ = dialog;
  // GLib sets the field to null when the dialog is destroyed along with its window, so a later
  // dismissal does not touch freed memory.
  g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&unresponsive_dialog_));
  gtk_widget_show(dialog);
}

void GtkWebViewImpl::dismiss_unresponsive_question() {
  if (!unresponsive_dialog_) return;
  GtkWidget* dialog = unresponsive_dialog_;
  g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&unresponsive_dialog_));
  unresponsive_dialog_ = nullptr;
  // Matches by signal, as the handler's Answer pointer is not kept anywhere. Disconnecting frees
  // that Answer and leaves its callback uncalled.
  g_signal_handlers_disconnect_matched(dialog, G_SIGNAL_MATCH_ID, g_signal_lookup("response", GTK_TYPE_DIALOG), 0,
                                       nullptr, nullptr, nullptr);
  gtk_widget_destroy(dialog);
}

// Returns FALSE for a message that does not read as a frame batch, leaving it unhandled, and TRUE
// otherwise, even if the batch was cut short.
gboolean GtkWebViewImpl::handle_script_message(WebKitUserMessage* message) {
  std::optional<FrameBatch> batch = read_frame_messages(platform_, message, options_.label, answers_);
  if (!batch) return FALSE;
  // A command may close this view: what the loop needs is held here.
  std::shared_ptr<FrameAnswers> answers = answers_;
  // This is a copy, since options_ goes with the view while the handler may still be running.
  ScriptMessageHandler handler = options_.ipc_handler;
  FrameAnswers::Batch handling(*answers, message, batch->document);
  for (ScriptMessage& m : batch->messages) {
    // If the second of three messages closes the view, the destructor detaches the answers and the
    // third is dropped. The check comes before platform_ is used, because that member is gone by
    // then too.
    if (!handler || !answers->attached()) break;
    platform_.guarded([&] { handler(std::move(m)); });
  }
  return TRUE;
}

// Scheme requests arrive on the shared context; route them to their view.
void route_scheme_request(WebKitURISchemeRequest* request, gpointer scheme_name) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // Null if the request has no view, or if its GtkWebViewImpl is destroyed while the widget lives
  // on. Both are answered with the error below.
  auto* impl = view ? static_cast<GtkWebViewImpl*>(g_object_get_data(G_OBJECT(view), kImplKey)) : nullptr;
  if (!impl) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "web view gone");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  impl->handle_scheme_request(static_cast<const char*>(scheme_name), request);
}

}  // namespace lomira::platform::gtk
