/* The web process side of the bridge benchmark's third floor, "user
 * message": the engine's user messages, the transport of the shell's frame
 * message channel, with nothing of the shell around them. The main frame's
 * page gets a function __FLOOR_USER_MESSAGE__(text, done): it sends the text
 * to the web view as a user message and hands the reply's text to `done`. */
#include <webkit2/webkit-web-extension.h>

static WebKitWebExtension *the_extension;

typedef struct {
  guint64 page_id;
} Sender;

static void replied(GObject *source, GAsyncResult *result, gpointer data) {
  JSCValue *done = data;
  WebKitUserMessage *reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, NULL);
  if (reply) {
    GVariant *parameters = webkit_user_message_get_parameters(reply);
    const char *text = parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)
                           ? g_variant_get_string(parameters, NULL)
                           : "";
    JSCValue *result_value = jsc_value_function_call(done, G_TYPE_STRING, text, G_TYPE_NONE);
    if (result_value) g_object_unref(result_value);
    g_object_unref(reply);
  }
  g_object_unref(done);
}

static void send(GPtrArray *arguments, gpointer data) {
  Sender *sender = data;
  if (arguments->len < 2) return;
  JSCValue *text = g_ptr_array_index(arguments, 0);
  JSCValue *done = g_ptr_array_index(arguments, 1);
  WebKitWebPage *page = webkit_web_extension_get_page(the_extension, sender->page_id);
  if (!page || !jsc_value_is_function(done)) return;
  char *string = jsc_value_to_string(text);
  WebKitUserMessage *message = webkit_user_message_new("floor", g_variant_new_take_string(string));
  webkit_web_page_send_message_to_view(page, message, NULL, replied, g_object_ref(done));
}

static void window_object_cleared(WebKitScriptWorld *world, WebKitWebPage *page, WebKitFrame *frame,
                                  gpointer unused) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext *context = webkit_frame_get_js_context_for_script_world(frame, world);
  Sender *sender = g_new0(Sender, 1);
  sender->page_id = webkit_web_page_get_id(page);
  JSCValue *function =
      jsc_value_new_function_variadic(context, "__FLOOR_USER_MESSAGE__", G_CALLBACK(send), sender, g_free, G_TYPE_NONE);
  jsc_context_set_value(context, "__FLOOR_USER_MESSAGE__", function);
  g_object_unref(function);
  g_object_unref(context);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension *extension) {
  the_extension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                   NULL);
}
