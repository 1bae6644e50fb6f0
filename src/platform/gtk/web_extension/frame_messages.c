/* The web process side of the shell's "ipc" message channel.
 *
 * WebKitGTK's script message handlers do not say which frame posted a message,
 * and every frame can post to them. This extension instead gives the main
 * frame's page world, each time it gets a new document and before any script
 * of it runs, two one-shot functions, under __SHELL_IPC_MESSAGE_HOOK__ and
 * __SHELL_IPC_ANSWER_HOOK__. The shell's first injected script takes them and
 * deletes the properties, so page scripts never see them and sub-frames never
 * have them. It hands the second, once, the function every answer is given to.
 * The first sends messages to the web view together with the URL of the
 * document that sent them (its own location, read at the moment of sending;
 * never the frame's URI, which is already the next address while a document
 * is left), and a token naming that document. A call from a document that is no longer the frame's current
 * one is dropped: its sender cannot be vouched for.
 *
 * hook(fields, last...) sends a batch of messages, in order, as one user
 * message: one byte string, laid out as src/platform/gtk_transport/frame_batch.h says (the
 * document's token, the document's URL, `fields`, then the bytes of `last`). A
 * `last` of SHARED_FROM bytes or more goes instead in sealed shared memory,
 * whose descriptor travels with the message.
 * `fields` is a string of NUL-separated fields, two per message: its
 * text, then its payload field, whose first character says where the command's
 * payload is (as a scheme request carries its body):
 *   'i'  inside the text (the field is just that character);
 *   'j'  a JSON text, the rest of the field;
 *   'J'  a JSON text, the string `last` (a long one in slices, given as
 *        further arguments, none ending inside a surrogate pair);
 *   'b'  bytes, `last` (an ArrayBuffer or a typed array).
 * Only the batch's last message may use `last`. Our page scripts build the
 * fields; no text of theirs holds a NUL (JSON texts escape it, other texts are
 * cut at it).
 *
 * The shell replies to a batch with the answers ready once it has handled the
 * batch, and sends any later answer in a user message of its own to the page;
 * both hold the document's token and a list of answers (kind, target, data):
 * kind 0 a JSON text, 1 bytes, 2 a text for the console. Each answer is handed to the
 * document's answer function with the kind, the target and the value (the
 * parsed JSON value, an ArrayBuffer, or the text), in the page world of the
 * document that sent it, if that document is still the frame's current one.
 * No script is compiled for an answer.
 */
#define _GNU_SOURCE /* memfd_create, mremap */
#include <JavaScriptCore/JavaScript.h>
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk_transport/frame_message_protocol.h"

#define FAILURE_PAGE_PREFIX LOMIRA_FRAME_FAILURE_PAGE_PREFIX
#define MESSAGE_NAME LOMIRA_FRAME_MESSAGE_NAME
#define ANSWERS_NAME LOMIRA_FRAME_ANSWERS_NAME
#define DOCUMENT_KEY "lomira-ipc-document"
#define JSON_PADDING LOMIRA_FRAME_JSON_PADDING

/* The main frame's current document, kept on its page. A new document replaces
 * it; the failure page removes it. */
typedef struct {
  guint64 token;
  WebKitFrame *frame;
  JSCContext *context;       /* the document's page world */
  JSGlobalContextRef global; /* the same, as the engine's C interface has it */
  JSCValue *answer;          /* its answer function, once the page's scripts gave it */
  JSObjectRef answer_object; /* the same, as the C interface has it (protected) */
} Document;

/* What the hook function of one document holds. */
typedef struct {
  WebKitWebExtension *extension;
  guint64 page_id;
  guint64 token;
} Sender;

static WebKitWebExtension *the_extension;

enum { ANSWER_JSON = 0, ANSWER_BYTES = 1, ANSWER_CONSOLE = 2 };

static void document_free(gpointer data) {
  Document *document = data;
  if (document->answer_object) JSValueUnprotect(document->global, document->answer_object);
  JSGlobalContextRelease(document->global);
  g_object_unref(document->frame);
  g_object_unref(document->context);
  if (document->answer) g_object_unref(document->answer);
  g_free(document);
}

/* The document `token` names, if it is still its frame's current one. */
static Document *current_document(WebKitWebPage *page, guint64 token) {
  Document *document = page ? g_object_get_data(G_OBJECT(page), DOCUMENT_KEY) : NULL;
  if (!document || document->token != token) return NULL;
  JSCContext *context = webkit_frame_get_js_context(document->frame);
  gboolean current = context == document->context;
  g_object_unref(context);
  return current ? document : NULL;
}

/* A JSON text from this size on is read through the engine's GLib interface,
 * which reads a long text faster (a 16 MiB answer: 107 against 161 ms by the
 * C interface). Below it, the C interface costs less for each answer. */
#define LARGE_JSON_ANSWER 65536

/* The value of an answer, made in `context`; NULL when it cannot be made.
 * Texts end with the NUL the shell adds. */
static JSValueRef answer_value(JSContextRef context, guint8 kind, const char *bytes, gsize size) {
  if (kind == ANSWER_BYTES) {
    /* An ArrayBuffer with memory of the engine's own (one over memory from
     * outside would make JavaScriptCore leave its cage, which the web process
     * forbids), holding a copy the page may write to. */
    JSObjectRef array = JSObjectMakeTypedArray(context, kJSTypedArrayTypeUint8Array, size, NULL);
    if (!array) return NULL;
    void *data = JSObjectGetTypedArrayBytesPtr(context, array, NULL);
    if (size && !data) return NULL;
    if (size) memcpy(data, bytes, size);
    return JSObjectGetTypedArrayBuffer(context, array, NULL);
  }
  if (!size || bytes[size - 1] != '\0') return NULL;
  if (kind != ANSWER_JSON && kind != ANSWER_CONSOLE) return NULL;
  JSStringRef text = JSStringCreateWithUTF8CString(bytes);
  JSValueRef value = kind == ANSWER_JSON ? JSValueMakeFromJSONString(context, text) : JSValueMakeString(context, text);
  JSStringRelease(text);
  return value;
}

/* Hands one answer to the document's answer function. An exception its code
 * throws ends there. */
static void deliver_answer(Document *document, guint8 kind, guint32 target, GVariant *data) {
  gsize size = 0;
  const char *bytes = g_variant_get_fixed_array(data, &size, 1);
  if (kind == ANSWER_JSON && size >= LARGE_JSON_ANSWER) {
    if (bytes[size - 1] != '\0') return;
    JSCContext *context = g_object_ref(document->context);
    JSCValue *answer = g_object_ref(document->answer);
    JSCValue *value = jsc_value_new_from_json(context, bytes);
    if (value) {
      JSCValue *result = jsc_value_function_call(answer, G_TYPE_UINT, (guint)kind, G_TYPE_UINT, target,
                                                 JSC_TYPE_VALUE, value, G_TYPE_NONE);
      if (result) g_object_unref(result);
      g_object_unref(value);
    }
    jsc_context_clear_exception(context);
    g_object_unref(answer);
    g_object_unref(context);
    return;
  }
  JSGlobalContextRef global = JSGlobalContextRetain(document->global);
  JSObjectRef answer = document->answer_object;
  JSValueProtect(global, answer);
  JSValueRef value = answer_value(global, kind, bytes, size);
  if (value) {
    const JSValueRef arguments[3] = {JSValueMakeNumber(global, kind), JSValueMakeNumber(global, target), value};
    JSValueRef exception = NULL;
    JSObjectCallAsFunction(global, answer, NULL, 3, arguments, &exception);
  }
  JSValueUnprotect(global, answer);
  JSGlobalContextRelease(global);
}

/* Answers from the shell, (token, [(kind, target, data)]): each goes to the
 * answer function of its document while that document stays the frame's
 * current one (an answer's own code may replace it). */
static void deliver_answers(WebKitWebPage *page, GVariant *parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ta(yuay))"))) return;
  guint64 token = 0;
  GVariantIter *answers = NULL;
  g_variant_get(parameters, "(ta(yuay))", &token, &answers);
  guint8 kind = 0;
  guint32 target = 0;
  GVariant *data = NULL;
  while (g_variant_iter_next(answers, "(yu@ay)", &kind, &target, &data)) {
    Document *document = current_document(page, token);
    /* The document may go while its answer runs: what the call needs is held
     * for it. */
    if (document && document->answer) deliver_answer(document, kind, target, data);
    g_variant_unref(data);
  }
  g_variant_iter_free(answers);
}

/* Answers that were not ready when the shell replied to their batch. */
static gboolean answers_received(WebKitWebPage *page, WebKitUserMessage *message, gpointer unused) {
  if (strcmp(webkit_user_message_get_name(message), ANSWERS_NAME) != 0) return FALSE;
  deliver_answers(page, webkit_user_message_get_parameters(message));
  return TRUE;
}

/* The reply to a batch: the answers ready when the shell had handled it. */
static void batch_replied(GObject *source, GAsyncResult *result, gpointer unused) {
  WebKitUserMessage *reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, NULL);
  if (!reply) return;
  deliver_answers(WEBKIT_WEB_PAGE(source), webkit_user_message_get_parameters(reply));
  g_object_unref(reply);
}

/* A message's bytes as they are written: a buffer that grows, on the heap, or
 * in shared memory (`fd`) for a large payload. */
typedef struct {
  guint8 *data;
  gsize length;
  gsize capacity;
  gboolean shared;
  int fd; /* the shared memory's, when `shared` */
} Buffer;

/* The message's bytes, for the engine, which frees them. */
static GBytes *message_bytes(Buffer *out) {
  GBytes *bytes = g_bytes_new_take(out->data, out->length);
  *out = (Buffer){0};
  return bytes;
}

/* Room for `size` bytes in all; FALSE when a message cannot be that large. */
static gboolean reserve(Buffer *out, gsize size) {
  if (size > G_MAXUINT32) return FALSE;
  if (size <= out->capacity) return TRUE;
  const gsize capacity = MAX(size, MIN(out->capacity * 2, G_MAXUINT32));
  if (out->shared) {
    if (ftruncate(out->fd, (off_t)capacity) != 0) return FALSE;
    /* A first mapping has its pages made at once: cheaper than a fault each. */
    void *data = out->data ? mremap(out->data, out->capacity, capacity, MREMAP_MAYMOVE)
                           : mmap(NULL, capacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, out->fd, 0);
    if (data == MAP_FAILED) return FALSE;
    out->data = data;
  } else {
    out->data = g_realloc(out->data, capacity);
  }
  out->capacity = capacity;
  return TRUE;
}

#define SHARED_FROM LOMIRA_FRAME_SHARED_FROM

/* An empty buffer in shared memory; one that is not shared when none can be
 * had. */
static Buffer shared_buffer(void) {
  Buffer out = {0};
  out.fd = memfd_create("lomira-ipc-payload", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  out.shared = out.fd >= 0;
  return out;
}

static void discard(Buffer *out) {
  if (out->shared) {
    if (out->data) munmap(out->data, out->capacity);
    close(out->fd);
  } else {
    g_free(out->data);
  }
  *out = (Buffer){0};
}

/* Ends a shared buffer: cut to what was written, unmapped, and sealed, so that
 * the shell reads what it got with nothing changing or ending under it. The
 * file descriptor, in a list for the message; NULL on failure. */
static GUnixFDList *sealed(Buffer *out) {
  const gboolean done = munmap(out->data, out->capacity) == 0 && ftruncate(out->fd, (off_t)out->length) == 0 &&
                        fcntl(out->fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
  out->data = NULL;
  GUnixFDList *list = done ? g_unix_fd_list_new_from_array(&out->fd, 1) : NULL;
  if (!done) close(out->fd);
  *out = (Buffer){0};
  return list;
}

static gboolean append(Buffer *out, const void *bytes, gsize size) {
  if (!reserve(out, out->length + size)) return FALSE;
  if (size) memcpy(out->data + out->length, bytes, size);
  out->length += size;
  return TRUE;
}

/* Appends a string's UTF-8 bytes, NULs kept; FALSE for anything else, or for
 * more than a message holds. The buffer first grows to hold `room_for` ASCII
 * strings of this one's length, and `padding` bytes. Most texts are ASCII:
 * their UTF-16 units are narrowed one to one, in a loop the compiler vectorises
 * (the engine's own conversion goes a character at a time, three times
 * slower). Any other text is left to the engine's conversion. */
static gboolean append_string(Buffer *out, JSContextRef context, JSValueRef value, gsize room_for, gsize padding) {
  if (!JSValueIsString(context, value)) return FALSE;
  JSStringRef string = JSValueToStringCopy(context, value, NULL);
  if (!string) return FALSE;
  const gsize length = JSStringGetLength(string);
  const JSChar *units = JSStringGetCharactersPtr(string);
  const gsize at = out->length;
  /* Lengths are below 2^31 and counts small: no product overflows. */
  reserve(out, MIN(at + length * room_for + padding, G_MAXUINT32));
  gboolean fits = reserve(out, at + length);
  if (fits) {
    guint8 *bytes = out->data + at;
    JSChar all = 0;
    for (gsize i = 0; i < length; ++i) {
      all |= units[i];
      bytes[i] = (guint8)units[i];
    }
    out->length = at + length;
    if (all >= 0x80) {
      const gsize most = JSStringGetMaximumUTF8CStringSize(string);
      fits = reserve(out, at + most);
      if (fits) out->length = at + JSStringGetUTF8CString(string, (char *)out->data + at, most) - 1; /* less its NUL */
    }
  }
  JSStringRelease(string);
  return fits;
}

/* Appends the UTF-8 bytes of `count` strings, one after the other (a JSON
 * text comes in slices), then `padding` spaces; FALSE, with nothing appended,
 * when there are none, one is not a string or they do not fit. */
static gboolean append_strings(Buffer *out, JSContextRef context, const JSValueRef values[], size_t count,
                               gsize padding) {
  const gsize before = out->length;
  if (!count) return FALSE;
  for (size_t i = 0; i < count; ++i) {
    if (!append_string(out, context, values[i], i == 0 ? count : 1, padding)) {
      out->length = before;
      return FALSE;
    }
  }
  if (!reserve(out, out->length + padding)) {
    out->length = before;
    return FALSE;
  }
  memset(out->data + out->length, ' ', padding);
  out->length += padding;
  return TRUE;
}

/* The bytes of an ArrayBuffer or a typed array, as the engine holds them;
 * FALSE for anything else. */
static gboolean binary_bytes(JSContextRef context, JSValueRef value, const char **bytes, size_t *size) {
  if (!JSValueIsObject(context, value)) return FALSE;
  JSObjectRef object = (JSObjectRef)value;
  const JSTypedArrayType type = JSValueGetTypedArrayType(context, value, NULL);
  if (type == kJSTypedArrayTypeNone) {
    return FALSE;
  } else if (type == kJSTypedArrayTypeArrayBuffer) {
    *bytes = JSObjectGetArrayBufferBytesPtr(context, object, NULL);
    *size = JSObjectGetArrayBufferByteLength(context, object, NULL);
  } else {
    /* The pointer is the start of the view's buffer. */
    *bytes = JSObjectGetTypedArrayBytesPtr(context, object, NULL);
    if (*bytes) *bytes += JSObjectGetTypedArrayByteOffset(context, object, NULL);
    *size = JSObjectGetTypedArrayByteLength(context, object, NULL);
  }
  if (!*bytes) *size = 0;
  return TRUE;
}

/* Appends the bytes of an ArrayBuffer or a typed array; FALSE for anything
 * else, or for more bytes than a message holds. */
static gboolean append_bytes(Buffer *out, JSContextRef context, JSValueRef value) {
  const char *bytes = NULL;
  size_t size = 0;
  return binary_bytes(context, value, &bytes, &size) && append(out, bytes, size);
}

/* Appends the payload beside the fields: a JSON text (in slices) or bytes. */
static gboolean append_payload(Buffer *out, JSContextRef context, const JSValueRef values[], size_t count) {
  if (append_strings(out, context, values, count, JSON_PADDING)) return TRUE;
  return count == 1 && append_bytes(out, context, values[0]);
}

/* Whether the payload beside the fields is large: a JSON text in slices, or
 * bytes from SHARED_FROM on. */
static gboolean is_large(JSContextRef context, const JSValueRef values[], size_t count) {
  if (count > 1) return TRUE;
  const char *bytes = NULL;
  size_t size = 0;
  return count == 1 && binary_bytes(context, values[0], &bytes, &size) && size >= SHARED_FROM;
}

/* The URL of the document whose page world `context` is, as valid UTF-8
 * (g_free it); NULL when it has none. Read from the document's own location,
 * never from the frame: while a document is being left, the frame's URI is
 * already the next address, and the leaving document's scripts still run
 * (timers, beforeunload, pagehide, unload). `window.location` and its `href`
 * are unforgeable: no page script can replace or wrap them. */
static char *document_url(JSContextRef context) {
  JSObjectRef window = JSContextGetGlobalObject(context);
  JSStringRef name = JSStringCreateWithUTF8CString("location");
  JSValueRef location = JSObjectGetProperty(context, window, name, NULL);
  JSStringRelease(name);
  if (!location || !JSValueIsObject(context, location)) return NULL;
  name = JSStringCreateWithUTF8CString("href");
  JSValueRef href = JSObjectGetProperty(context, (JSObjectRef)location, name, NULL);
  JSStringRelease(name);
  if (!href || !JSValueIsString(context, href)) return NULL;
  JSStringRef text = JSValueToStringCopy(context, href, NULL);
  if (!text) return NULL;
  const size_t most = JSStringGetMaximumUTF8CStringSize(text);
  char *url = g_malloc(most);
  JSStringGetUTF8CString(text, url, most);
  JSStringRelease(text);
  if (!*url) {
    g_free(url);
    return NULL;
  }
  char *valid = g_utf8_make_valid(url, -1);
  g_free(url);
  return valid;
}

/* The hook, a function of the engine's C interface: it takes its arguments as
 * the engine has them, with no wrapper object made for each. The message is
 * one byte string, written once: a tuple of separate values would be copied
 * whole into one buffer before the engine copies it again. */
static JSValueRef post_messages(JSContextRef context, JSObjectRef function, JSObjectRef self, size_t count,
                                const JSValueRef arguments[], JSValueRef *exception) {
  Sender *sender = JSObjectGetPrivate(function);
  JSValueRef nothing = JSValueMakeUndefined(context);
  if (!sender || count < 2) return nothing;
  WebKitWebPage *page = webkit_web_extension_get_page(sender->extension, sender->page_id);
  if (!page) return nothing;

  /* Only the frame's current document may send, from its own page world. */
  Document *document = current_document(page, sender->token);
  if (!document || JSContextGetGlobalContext(context) != document->global) return nothing;
  char *valid_uri = document_url(context);
  if (!valid_uri) return nothing;

  Buffer out = {0};
  const gsize uri_size = strlen(valid_uri);
  const guint32 uri_length = (guint32)uri_size;
  const guint32 no_length = 0;
  const gsize fields_at = sizeof sender->token + sizeof uri_length + uri_length;
  const gboolean fits = uri_size <= G_MAXUINT32 && append(&out, &sender->token, sizeof sender->token) &&
                        append(&out, &uri_length, sizeof uri_length) && append(&out, valid_uri, uri_length) &&
                        append(&out, &no_length, sizeof no_length) && append_strings(&out, context, arguments, 1, 0);
  g_free(valid_uri);
  if (!fits) {
    g_free(out.data);
    return nothing;
  }
  const guint32 fields_length = (guint32)(out.length - fields_at - sizeof fields_length);
  memcpy(out.data + fields_at, &fields_length, sizeof fields_length);
  /* A large payload in shared memory, if that can be had; else after the fields. */
  GUnixFDList *fds = NULL;
  if (is_large(context, arguments + 1, count - 1)) {
    Buffer shared = shared_buffer();
    if (shared.shared && append_payload(&shared, context, arguments + 1, count - 1))
      fds = sealed(&shared);
    else
      discard(&shared);
  }
  if (!fds) append_payload(&out, context, arguments + 1, count - 1);
  GBytes *message = message_bytes(&out);
  GVariant *parameters = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, message, TRUE);
  g_bytes_unref(message);
  webkit_web_page_send_message_to_view(page, webkit_user_message_new_with_fd_list(MESSAGE_NAME, parameters, fds), NULL,
                                       batch_replied, NULL);
  if (fds) g_object_unref(fds);
  return nothing;
}

static void sender_finalize(JSObjectRef function) { g_free(JSObjectGetPrivate(function)); }

/* The second one-shot function: takes the document's answer function, once.
 * It is kept both as the engine's GLib interface has it, for large JSON texts,
 * and as its C interface has it, for every other answer. Variadic: a declared
 * JSCValue parameter makes the engine build an exception for a primitive
 * argument. */
static void take_answer(GPtrArray *arguments, gpointer data) {
  Sender *sender = data;
  if (arguments->len < 1) return;
  JSCValue *answer = g_ptr_array_index(arguments, 0);
  WebKitWebPage *page = webkit_web_extension_get_page(sender->extension, sender->page_id);
  Document *document = current_document(page, sender->token);
  if (!document || document->answer || jsc_context_get_current() != document->context) return;
  if (!jsc_value_is_object(answer) || !jsc_value_is_function(answer)) return;
  /* The interfaces share no handle of a value: the function is read back in
   * C through a property of the window that lives only for these lines. This
   * runs in the shell's first script, before any page script, and the
   * property is an own data property: reading it asks no getter. */
  JSCValue *window = jsc_context_get_global_object(document->context);
  jsc_value_object_define_property_data(window, LOMIRA_FRAME_ANSWER_HOOK, JSC_VALUE_PROPERTY_CONFIGURABLE, answer);
  g_object_unref(window);
  JSStringRef name = JSStringCreateWithUTF8CString(LOMIRA_FRAME_ANSWER_HOOK);
  JSObjectRef global = JSContextGetGlobalObject(document->global);
  JSValueRef function = JSObjectGetProperty(document->global, global, name, NULL);
  JSObjectDeleteProperty(document->global, global, name, NULL);
  JSStringRelease(name);
  if (!function || !JSValueIsObject(document->global, function) ||
      !JSObjectIsFunction(document->global, (JSObjectRef)function))
    return;
  document->answer_object = (JSObjectRef)function;
  JSValueProtect(document->global, function);
  document->answer = g_object_ref(answer);
}

/* The class of the hook functions, made once. */
static JSClassRef hook_class(void) {
  static JSClassRef class = NULL;
  if (!class) {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = "Function";
    definition.callAsFunction = post_messages;
    definition.finalize = sender_finalize;
    class = JSClassCreate(&definition);
  }
  return class;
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
    g_object_set_data(G_OBJECT(page), DOCUMENT_KEY, NULL);
    g_object_unref(context);
    return;
  }
  /* Cleared again for the same document: its hook stays the one it has. */
  Document *known = g_object_get_data(G_OBJECT(page), DOCUMENT_KEY);
  if (known && known->context == context) {
    g_object_unref(context);
    return;
  }
  Document *document = g_new0(Document, 1);
  /* The engine's C interface for the same page world: what a hook reads a
   * text through without a conversion a character at a time. */
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  document->global = JSGlobalContextRetain(webkit_frame_get_javascript_context_for_script_world(frame, world));
  G_GNUC_END_IGNORE_DEPRECATIONS
  /* Random, not counted: after a process swap a late answer for a document of
   * the old web process reaches the new one, whose documents must not take it
   * for theirs. Zero never names a document. */
  do {
    document->token = ((guint64)g_random_int() << 32) | g_random_int();
  } while (document->token == 0 || (known && document->token == known->token));
  document->frame = g_object_ref(frame);
  document->context = g_object_ref(context);
  g_object_set_data_full(G_OBJECT(page), DOCUMENT_KEY, document, document_free);

  Sender *sender = g_new0(Sender, 1);
  sender->extension = the_extension;
  sender->page_id = webkit_web_page_get_id(page);
  sender->token = document->token;
  Sender *answers = g_memdup2(sender, sizeof *sender);
  JSCValue *take = jsc_value_new_function_variadic(context, LOMIRA_FRAME_ANSWER_HOOK, G_CALLBACK(take_answer), answers,
                                                   g_free, G_TYPE_NONE);
  JSCValue *window = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(window, LOMIRA_FRAME_ANSWER_HOOK, JSC_VALUE_PROPERTY_CONFIGURABLE, take);
  g_object_unref(window);
  g_object_unref(take);
  JSObjectRef function = JSObjectMake(document->global, hook_class(), sender);
  /* Before any script of the page runs: read-only, not enumerable, deletable. */
  JSStringRef name = JSStringCreateWithUTF8CString(LOMIRA_FRAME_MESSAGE_HOOK);
  JSObjectSetProperty(document->global, JSContextGetGlobalObject(document->global), name, function,
                      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum, NULL);
  JSStringRelease(name);
  g_object_unref(context);
}

static void page_created(WebKitWebExtension *extension, WebKitWebPage *page, gpointer unused) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(answers_received), NULL);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension *extension) {
  the_extension = extension;
  g_signal_connect(extension, "page-created", G_CALLBACK(page_created), NULL);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(window_object_cleared),
                   NULL);
}
