#include "platform/gtk/gtk_page_loads.h"

#include <cstdio>
#include <cstring>

#include "platform/load_errors.h"

namespace lomira::platform::gtk {
namespace {

// The world of the shell's own scripts in pages, apart from the page's.
constexpr const char* kShellWorld = "lomira-shell";
constexpr const char* kTryAgainHandler = "lomiraTryAgain";

void try_again_cb(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  static_cast<PageLoads*>(self)->on_try_again();
}

PageLoads* self_of(gpointer data) { return static_cast<PageLoads*>(data); }

gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer s) {
  return self_of(s)->on_decide_policy(decision, type);
}
gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer s) {
  return self_of(s)->on_load_failed(event, uri, error);
}
gboolean tls_errors_cb(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer s) {
  return self_of(s)->on_tls_errors(uri);
}
void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer s) { self_of(s)->on_load_changed(event); }

bool is_web_address(const char* uri) { return uri && load_errors::is_web_address(uri); }

}  // namespace

std::optional<LoadErrorCause> load_error_cause(const GError* error) {
  if (!error) return std::nullopt;
  if (error->domain == G_RESOLVER_ERROR) return LoadErrorCause::NameNotResolved;
  if (error->domain == G_TLS_ERROR) return LoadErrorCause::Tls;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED: return std::nullopt;
      case G_IO_ERROR_CONNECTION_REFUSED: return LoadErrorCause::ConnectionRefused;
      case G_IO_ERROR_TIMED_OUT: return LoadErrorCause::TimedOut;
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE: return LoadErrorCause::NetworkUnreachable;
      case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE
      case G_IO_ERROR_PARTIAL_INPUT: return LoadErrorCause::ConnectionReset;
      default: return LoadErrorCause::Other;
    }
  }
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_TRANSPORT: return LoadErrorCause::ConnectionReset;
      case WEBKIT_NETWORK_ERROR_FAILED: return LoadErrorCause::Other;
      default: return std::nullopt;  // cancelled, unknown scheme, missing file
    }
  }
  // Policy, plug-in and download decisions are the view's own.
  if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
      error->domain == WEBKIT_DOWNLOAD_ERROR)
    return std::nullopt;
  // Anything else on the way to the server (the proxy resolver, HTTP
  // framing, ...) is a failure to reach it.
  return LoadErrorCause::Other;
}

PageLoads::PageLoads(GtkPlatform& platform, WebKitWebView* view, LoadObserver* observer)
    : platform_(platform),
      view_(view),
      content_manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))),
      observer_(observer) {
  // Only the shell's own world can post to this handler: page scripts (none
  // run on the failure page) never see it.
  webkit_user_content_manager_register_script_message_handler_in_world(content_manager_, kTryAgainHandler,
                                                                        kShellWorld);
  g_signal_connect(content_manager_, "script-message-received::lomiraTryAgain", G_CALLBACK(try_again_cb), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy_cb), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(load_failed_cb), this);
  g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(tls_errors_cb), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed_cb), this);
}

PageLoads::~PageLoads() {
  g_signal_handlers_disconnect_by_data(content_manager_, this);
  webkit_user_content_manager_unregister_script_message_handler_in_world(content_manager_, kTryAgainHandler,
                                                                          kShellWorld);
  g_object_unref(content_manager_);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageLoads::on_try_again() {
  if (showing_failure_page_) platform_.guarded([&] { observer_->retry_requested(); });
}

gboolean PageLoads::on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && g_str_has_prefix(uri, kFailureRetryAddress)) {
      // The failure page's "Try again": no navigation, a new try instead.
      webkit_policy_decision_ignore(decision);
      platform_.guarded([&] { observer_->retry_requested(); });
      return TRUE;
    }
    return FALSE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const guint status = webkit_uri_response_get_status_code(response);
    const char* uri = webkit_uri_response_get_uri(response);
    if (load_errors::is_server_error(int(status)) && is_web_address(uri)) {
      server_answer_ = ServerAnswer{uri, int(status)};
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    server_answer_.reset();
  }
  return FALSE;
}

gboolean PageLoads::on_load_failed(WebKitLoadEvent, const char* failing_uri, GError* error) {
  showing_failure_page_ = false;
  if (!is_web_address(failing_uri)) return FALSE;
  if (server_answer_ && error && error->domain == WEBKIT_POLICY_ERROR) {
    ServerAnswer answer = std::move(*server_answer_);
    server_answer_.reset();
    failed({failing_uri, LoadErrorCause::ServerError, answer.status, error->message ? error->message : ""});
    return TRUE;
  }
  std::optional<LoadErrorCause> cause = load_error_cause(error);
  if (!cause) return FALSE;
  failed({failing_uri, *cause, 0, error && error->message ? error->message : ""});
  return TRUE;
}

gboolean PageLoads::on_tls_errors(const char* failing_uri) {
  // Shown as what it is; nothing here ever lets the page through.
  showing_failure_page_ = false;
  if (!is_web_address(failing_uri)) return FALSE;
  failed({failing_uri, LoadErrorCause::Tls, 0, "the server's certificate was not accepted"});
  return TRUE;
}

void PageLoads::failed(LoadFailure failure) {
  platform_.guarded([&] { observer_->load_failed(failure); });
}

bool PageLoads::hold_while_failure_page_loads(const std::string& url) {
  if (!failure_page_pending_) return false;
  held_load_ = url;
  return true;
}

void PageLoads::show_failure_page(const std::string& html, const std::string& failing_url) {
  failure_page_pending_ = true;
  webkit_web_view_load_alternate_html(view_, html.c_str(), failing_url.c_str(), kFailurePageAddress);
}

void PageLoads::on_load_changed(WebKitLoadEvent event) {
  // Each load ends with FINISHED, a failed one too (after load-failed): only
  // the load that committed the failure page counts as showing it.
  if (event == WEBKIT_LOAD_STARTED) {
    showing_failure_page_ = false;
  } else if (event == WEBKIT_LOAD_FINISHED && held_load_ && !failure_page_pending_) {
    // The failure page is in (or its load ended otherwise): now the held load.
    std::string url = std::move(*held_load_);
    held_load_.reset();
    webkit_web_view_load_uri(view_, url.c_str());
    return;
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    showing_failure_page_ = failure_page_pending_;
    failure_page_pending_ = false;
    if (!showing_failure_page_) {
      const char* uri = webkit_web_view_get_uri(view_);
      std::string url = uri ? uri : "";
      platform_.guarded([&] { observer_->page_committed(url); });
    }
  } else if (event == WEBKIT_LOAD_FINISHED && showing_failure_page_) {
    // "Try again" has the keyboard focus, so that Enter presses it. The page's
    // autofocus asks for that too, but the engine skips it in some loads (a
    // page replacing another failure page, or shown for a TLS failure); the
    // shell's own world puts it there every time (no page script runs here).
    // The same script turns the form's sending into a message: a navigation
    // would have to be ignored, and the engine, dropping it, could stop the
    // try started in its place.
    static const char kFocus[] =
        "(() => { const button = document.querySelector('button[type=submit]');"
        " if (!button || button.form.dataset.tryAgain) return; button.form.dataset.tryAgain = '1';"
        " button.form.addEventListener('submit', (event) => { event.preventDefault();"
        " window.webkit.messageHandlers." "lomiraTryAgain" ".postMessage(''); });"
        " button.focus(); })()";
    webkit_web_view_evaluate_javascript(view_, kFocus, -1, kShellWorld, nullptr, nullptr, nullptr, nullptr);
    run_probe();
  }
}

void PageLoads::run_probe() {
  const auto& probe = platform_.setup().test_hooks.failure_page_probe;
  if (!probe) return;
  auto* file = new std::string(probe->output_file);
  webkit_web_view_call_async_javascript_function(
      view_, probe->script.c_str(), gssize(probe->script.size()), nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> path(static_cast<std::string*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string line;
        if (value && jsc_value_is_string(value)) {
          gchar* text = jsc_value_to_string(value);
          line = text;
          g_free(text);
        } else {
          line = std::string("{\"probeError\":\"") + (error && error->message ? "failed" : "no value") + "\"}";
        }
        if (value) g_object_unref(value);
        g_clear_error(&error);
        if (FILE* out = std::fopen(path->c_str(), "a")) {
          std::fprintf(out, "%s\n", line.c_str());
          std::fclose(out);
        }
      },
      file);
}

}  // namespace lomira::platform::gtk
