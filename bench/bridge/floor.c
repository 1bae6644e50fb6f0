/* The floor of the bridge benchmark: what WebKitGTK itself costs for a page's
 * round trip to the UI process, with nothing of the shell in between. The same
 * page (bench.js) measures both floors, round by round:
 *   - "reply": a script message handler "ipc" registered with reply, the
 *     engine's fastest round trip; each message is answered at once by its
 *     reply (no script compiled per answer): a small message by a short text,
 *     {blob, size} by a value of that many bytes (an ArrayBuffer or a string),
 *     any other value (a large payload) by its size;
 *   - "scheme": the "ipc" scheme (secure, CORS-enabled, as the app registers
 *     it): a POST is answered with a short JSON text, or with its body's size
 *     when it has one, "ipc://localhost/blob?kind=K&size=N" with a value of N
 *     bytes;
 *   - "user message": small calls only, over the engine's user messages (the
 *     transport of the shell's frame message channel), sent by a minimal web
 *     process extension (floor_extension.c, in floor-extension/ beside this
 *     program) and answered at once by a reply holding a short text.
 * Usage: bridge-floor URL */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* N bytes of a value: bytes i % 256, or a JSON string of letters. */
static guint8 *make_value(gboolean json, gsize size) {
  guint8 *data = g_malloc(size ? size : 1);
  if (json && size >= 2) {
    data[0] = data[size - 1] = '"';
    for (gsize i = 1; i + 1 < size; ++i) data[i] = (guint8)('a' + (i - 1) % 26);
  } else {
    for (gsize i = 0; i < size; ++i) data[i] = (guint8)i;
  }
  return data;
}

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
    gboolean json = strstr(uri, "kind=json") != NULL;
    GBytes *bytes = g_bytes_new_take(make_value(json, size), size);
    respond(request, bytes, json ? "application/json" : "application/octet-stream");
    g_bytes_unref(bytes);
    return;
  }
  gsize total = 0;
  GInputStream *in = webkit_uri_scheme_request_get_http_body(request);
  if (in) {
    static guint8 buffer[65536];
    gsize read = 0;
    while (g_input_stream_read_all(in, buffer, sizeof buffer, &read, NULL, NULL) && read > 0) {
      total += read;
      if (read < sizeof buffer) break;
    }
    g_object_unref(in);
  }
  char *text = total > 64 ? g_strdup_printf("%" G_GSIZE_FORMAT, total) : g_strdup("\"0.1.0\"");
  GBytes *bytes = g_bytes_new_take(text, strlen(text));
  respond(request, bytes, "application/json");
  g_bytes_unref(bytes);
}

static gboolean message(WebKitUserContentManager *manager, JSCValue *value, WebKitScriptMessageReply *reply,
                        gpointer unused) {
  JSCContext *context = jsc_value_get_context(value);
  JSCValue *answer = NULL;
  if (jsc_value_is_object(value) && jsc_value_object_has_property(value, "blob")) {
    JSCValue *kind = jsc_value_object_get_property(value, "blob");
    JSCValue *size_value = jsc_value_object_get_property(value, "size");
    gsize size = (gsize)jsc_value_to_double(size_value);
    char *kind_text = jsc_value_to_string(kind);
    if (strcmp(kind_text, "json") == 0) {
      char *text = g_malloc(size + 1);
      for (gsize i = 0; i < size; ++i) text[i] = (char)('a' + i % 26);
      text[size] = '\0';
      answer = jsc_value_new_string(context, text);
      g_free(text);
    } else {
      JSCValue *array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
      gsize length = 0;
      guint8 *data = jsc_value_typed_array_get_data(array, &length);
      for (gsize i = 0; i < size; ++i) data[i] = (guint8)i;
      answer = jsc_value_typed_array_get_buffer(array);
      g_object_unref(array);
    }
    g_free(kind_text);
    g_object_unref(kind);
    g_object_unref(size_value);
  } else if (jsc_value_is_array_buffer(value)) {
    gsize size = 0;
    jsc_value_array_buffer_get_data(value, &size);
    answer = jsc_value_new_number(context, (double)size);
  } else if (jsc_value_is_typed_array(value)) {
    answer = jsc_value_new_number(context, (double)jsc_value_typed_array_get_size(value));
  } else if (jsc_value_is_string(value)) {
    char *text = jsc_value_to_string(value);
    gsize size = strlen(text);
    answer = size > 64 ? jsc_value_new_number(context, (double)size) : jsc_value_new_string(context, "0.1.0");
    g_free(text);
  } else {
    answer = jsc_value_new_string(context, "0.1.0");
  }
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

static gboolean user_message(WebKitWebView *view, WebKitUserMessage *message, gpointer unused) {
  if (g_strcmp0(webkit_user_message_get_name(message), "floor") != 0) return FALSE;
  webkit_user_message_send_reply(message, webkit_user_message_new("floor", g_variant_new_string("\"0.1.0\"")));
  return TRUE;
}

/* The floor's web process extension, in floor-extension/ beside the program. */
static char *extension_directory(void) {
  char *program = g_file_read_link("/proc/self/exe", NULL);
  char *dir = program ? g_path_get_dirname(program) : g_strdup(".");
  char *extensions = g_build_filename(dir, "floor-extension", NULL);
  g_free(dir);
  g_free(program);
  return extensions;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  WebKitWebContext *context = webkit_web_context_new();
  char *extensions = extension_directory();
  webkit_web_context_set_web_extensions_directory(context, extensions);
  g_free(extensions);
  webkit_web_context_register_uri_scheme(context, "ipc", scheme, NULL, NULL);
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
  WebKitUserContentManager *manager = webkit_user_content_manager_new();
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitWebView *view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, NULL));
  g_signal_connect(manager, "script-message-with-reply-received::ipc", G_CALLBACK(message), NULL);
  g_signal_connect(view, "user-message-received", G_CALLBACK(user_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipc", NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, argv[1]);
  gtk_main();
  return 0;
}
