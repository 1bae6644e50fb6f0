/* The web process side of the shell's "ipc" message channel.
 *
 * WebKitGTK's script message handlers do not say which frame posted a message,
 * and every frame can post to them. This extension instead gives the main
 * frame's page world, each time it gets a new document and before any script
 * of it runs, a one-shot function under __SHELL_IPC_MESSAGE_HOOK__. The shell's
 * first injected script takes that function and deletes the property, so page
 * scripts never see it and sub-frames never have it. The function sends the
 * message text to the web view together with the URL of the frame's document,
 * read here at the moment of sending. A call from a document that is no longer
 * the frame's current one is dropped: its sender cannot be vouched for.
 *
 * hook(text, payload, answer): besides its text a message may carry the
 * command's payload, as a scheme request carries its body: a string (a JSON
 * text) or bytes (an ArrayBuffer or a typed array); anything else means the
 * text holds the payload itself. The shell answers by replying to the message
 * with (kind, target, data): kind 0 a JSON text, 1 bytes, 2 a text for the
 * console. The answer function of that message is called with the kind, the
 * target and the value (the parsed JSON value, an ArrayBuffer, or the text), in
 * the page world of the document that sent it, if that document is still the
 * frame's current one. No script is compiled for an answer. A message the shell
 * leaves unanswered (a wrong invoke key) ends in an error reply, which is
 * ignored.
 */
#include <string.h>
#include <webkit2/webkit-web-extension.h>

#define HOOK_NAME "__SHELL_IPC_MESSAGE_HOOK__"
/* The shell's failure page (kFailurePageAddress in platform.h) has no bridge:
 * it gets no hook either. */
#define FAILURE_PAGE_PREFIX "shell://failure/"
#define MESSAGE_NAME "lomira-ipc"

typedef struct {
  WebKitWebExtension *extension;
  guint64 page_id;
  WebKitFrame *frame;
} Sender;

/* A message on its way: what is needed to run the answer in its document. */
typedef struct {
  WebKitFrame *frame;
  JSCContext *context;
  JSCValue *answer;
} Pending;

static WebKitWebExtension *the_extension;

static void pending_free(Pending *pending) {
  g_object_unref(pending->frame);
  g_object_unref(pending->context);
  g_object_unref(pending->answer);
  g_free(pending);
}

enum { PAYLOAD_IN_TEXT = 0, PAYLOAD_JSON = 1, PAYLOAD_BYTES = 2 };
enum { ANSWER_JSON = 0, ANSWER_BYTES = 1, ANSWER_CONSOLE = 2 };

/* The value of an answer, made in `context`; NULL when it cannot be made. */
static JSCValue *answer_value(JSCContext *context, guint8 kind, GVariant *data) {
  gsize size = 0;
  const char *bytes = g_variant_get_fixed_array(data, &size, 1);
  if (kind == ANSWER_BYTES) {
    /* An ArrayBuffer with memory of the engine's own (one over memory from
     * outside would make JavaScriptCore leave its cage, which the web process
     * forbids), holding a copy the page may write to. */
    JSCValue *array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
    gsize length = 0;
    if (size) memcpy(jsc_value_typed_array_get_data(array, &length), bytes, size);
    JSCValue *buffer = jsc_value_typed_array_get_buffer(array);
    g_object_unref(array);
    return buffer;
  }
  /* Texts end with the NUL the shell adds. */
  if (!size || bytes[size - 1] != '\0') return NULL;
  if (kind == ANSWER_JSON) return jsc_value_new_from_json(context, bytes);
  if (kind == ANSWER_CONSOLE) return jsc_value_new_string(context, bytes);
  return NULL;
}

static void answer_received(GObject *source, GAsyncResult *result, gpointer data) {
  Pending *pending = data;
  WebKitUserMessage *reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, NULL);
  GVariant *parameters = reply ? webkit_user_message_get_parameters(reply) : NULL;
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(yuay)"))) {
    JSCContext *current = webkit_frame_get_js_context(pending->frame);
    if (current == pending->context) {
      guint8 kind = 0;
      guint32 target = 0;
      GVariant *answer_data = NULL;
      g_variant_get(parameters, "(yu@ay)", &kind, &target, &answer_data);
      JSCValue *value = answer_value(current, kind, answer_data);
      g_variant_unref(answer_data);
      if (value) {
        JSCValue *result = jsc_value_function_call(pending->answer, G_TYPE_UINT, (guint)kind, G_TYPE_UINT, target,
                                                   JSC_TYPE_VALUE, value, G_TYPE_NONE);
        if (result) g_object_unref(result);
        g_object_unref(value);
      }
      jsc_context_clear_exception(current);
    }
    g_object_unref(current);
  }
  if (reply) g_object_unref(reply);
  pending_free(pending);
}

static void sender_free(gpointer data) {
  Sender *sender = data;
  g_object_unref(sender->frame);
  g_free(sender);
}

/* A string value of `text`, repaired only where it is not valid UTF-8. */
static GVariant *valid_string(const char *text) {
  if (g_utf8_validate(text, -1, NULL)) return g_variant_new_string(text);
  return g_variant_new_take_string(g_utf8_make_valid(text, -1));
}

/* The payload sent beside the text: its kind and its data as a byte string. */
static GVariant *payload_data(JSCValue *payload, guint8 *kind) {
  if (jsc_value_is_string(payload)) {
    char *text = jsc_value_to_string(payload);
    *kind = PAYLOAD_JSON;
    return g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, text, strlen(text), TRUE, g_free, text);
  }
  gsize size = 0;
  const void *bytes = NULL;
  if (jsc_value_is_array_buffer(payload)) {
    bytes = jsc_value_array_buffer_get_data(payload, &size);
    *kind = PAYLOAD_BYTES;
  } else if (jsc_value_is_typed_array(payload)) {
    gsize length = 0;
    bytes = jsc_value_typed_array_get_data(payload, &length);
    size = jsc_value_typed_array_get_size(payload);
    *kind = PAYLOAD_BYTES;
  } else {
    *kind = PAYLOAD_IN_TEXT;
  }
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size ? bytes : NULL, size, 1);
}

static void post_message(const char *text, JSCValue *payload, JSCValue *answer, gpointer data) {
  Sender *sender = data;
  WebKitWebPage *page = webkit_web_extension_get_page(sender->extension, sender->page_id);
  if (!page || !text || !payload || !answer || !jsc_value_is_function(answer)) return;

  /* Only the frame's current document may send. */
  JSCContext *current = jsc_context_get_current();
  JSCContext *frame_context = webkit_frame_get_js_context(sender->frame);
  gboolean current_document = current && current == frame_context;
  g_object_unref(frame_context);
  const char *uri = webkit_frame_get_uri(sender->frame);
  if (!current_document || !uri || !*uri) return;

  guint8 kind = PAYLOAD_IN_TEXT;
  GVariant *parts[4] = {valid_string(text), valid_string(uri), NULL, payload_data(payload, &kind)};
  parts[2] = g_variant_new_byte(kind);
  WebKitUserMessage *message = webkit_user_message_new(MESSAGE_NAME, g_variant_new_tuple(parts, 4));
  Pending *pending = g_new0(Pending, 1);
  pending->frame = g_object_ref(sender->frame);
  pending->context = g_object_ref(current);
  pending->answer = g_object_ref(answer);
  webkit_web_page_send_message_to_view(page, message, NULL, answer_received, pending);
}

/* Whether the document whose window was just cleared is the failure page. Its
 * own location says so (the frame's URI is still the failed address then); no
 * script of the page has run yet to change what location reads. */
static gboolean is_failure_page(JSCContext *context) {
  JSCValue *href = jsc_context_evaluate(context, "location.href", -1);
  gboolean failure = FALSE;
  if (href && jsc_value_is_string(href)) {
    char *text = jsc_value_to_string(href);
    failure = g_str_has_prefix(text, FAILURE_PAGE_PREFIX);
    g_free(text);
  }
  if (href) g_object_unref(href);
  jsc_context_clear_exception(context);
  return failure;
}

static void window_object_cleared(WebKitScriptWorld *world, WebKitWebPage *page, WebKitFrame *frame,
                                  gpointer unused) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext *context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (is_failure_page(context)) {
    g_object_unref(context);
    return;
  }
  Sender *sender = g_new0(Sender, 1);
  sender->extension = the_extension;
  sender->page_id = webkit_web_page_get_id(page);
  sender->frame = g_object_ref(frame);
  JSCValue *function = jsc_value_new_function(context, HOOK_NAME, G_CALLBACK(post_message), sender, sender_free,
                                              G_TYPE_NONE, 3, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue *global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, HOOK_NAME, JSC_VALUE_PROPERTY_CONFIGURABLE, function);
  g_object_unref(global);
  g_object_unref(function);
  g_object_unref(context);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension *extension) {
  the_extension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                   NULL);
}
