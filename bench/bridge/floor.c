/* The floor of the bridge benchmark: what WebKitGTK itself costs for each
 * transport, with nothing of the shell in between.
 *   - "ipc" scheme (secure, CORS-enabled, as the app registers it): a POST is
 *     answered with its own body as JSON; "ipc://localhost/blob?size=N" with N
 *     bytes.
 *   - script message handler "ipc": each message text is handed straight back
 *     to the page with evaluate_javascript("window.__floorAnswer(<text>)").
 * Usage: bridge-floor URL */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void respond(WebKitURISchemeRequest *request, GBytes *body, const char *type) {
  GInputStream *stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, (gint64)g_bytes_get_size(body));
  SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Shell-Response", "ok");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Shell-Response");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

static void scheme(WebKitURISchemeRequest *request, gpointer unused) {
  const char *path = webkit_uri_scheme_request_get_path(request);
  if (path && strcmp(path, "/blob") == 0) {
    const char *uri = webkit_uri_scheme_request_get_uri(request);
    const char *size_at = strstr(uri, "size=");
    gsize size = size_at ? (gsize)strtoull(size_at + 5, NULL, 10) : 0;
    guint8 *data = g_malloc(size ? size : 1);
    for (gsize i = 0; i < size; ++i) data[i] = (guint8)i;
    GBytes *bytes = g_bytes_new_take(data, size);
    respond(request, bytes, "application/octet-stream");
    g_bytes_unref(bytes);
    return;
  }
  GByteArray *body = g_byte_array_new();
  GInputStream *in = webkit_uri_scheme_request_get_http_body(request);
  if (in) {
    guint8 buffer[65536];
    gsize read = 0;
    while (g_input_stream_read_all(in, buffer, sizeof buffer, &read, NULL, NULL) && read > 0) {
      g_byte_array_append(body, buffer, (guint)read);
      if (read < sizeof buffer) break;
    }
    g_object_unref(in);
  }
  GBytes *bytes = g_byte_array_free_to_bytes(body);
  respond(request, bytes, "application/json");
  g_bytes_unref(bytes);
}

static void message(WebKitUserContentManager *manager, WebKitJavascriptResult *result, gpointer view) {
  char *text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  char *script = g_strconcat("window.__floorAnswer(", text, ")", NULL);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script, -1, NULL, NULL, NULL, NULL, NULL);
  g_free(script);
  g_free(text);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "ipc", scheme, NULL, NULL);
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
  WebKitUserContentManager *manager = webkit_user_content_manager_new();
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitWebView *view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, NULL));
  g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(message), view);
  webkit_user_content_manager_register_script_message_handler(manager, "ipc");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, argv[1]);
  gtk_main();
  return 0;
}
