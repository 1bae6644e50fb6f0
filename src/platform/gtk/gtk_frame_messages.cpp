#include "platform/gtk/gtk_frame_messages.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/gtk/gtk_platform.h"

namespace lomira::platform::gtk {
namespace {

constexpr const char* kMessageName = "lomira-ipc";
constexpr const char* kAnswerName = "lomira-ipc-answer";
constexpr const char* kExtensionFile = "liblomira-web-extension.so";
constexpr const char* kInstalledKey = "lomira-frame-message-extension";

std::optional<std::string> extension_directory() {
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return std::nullopt;
  gchar* exe_dir = g_path_get_dirname(exe);
  g_free(exe);
  std::optional<std::string> found;
  for (const char* relative : {"web-extensions", "../lib/lomira-ai/web-extensions"}) {
    gchar* dir = g_build_filename(exe_dir, relative, nullptr);
    gchar* file = g_build_filename(dir, kExtensionFile, nullptr);
    if (g_file_test(file, G_FILE_TEST_IS_REGULAR)) found = dir;
    g_free(file);
    g_free(dir);
    if (found) break;
  }
  g_free(exe_dir);
  return found;
}

// Holds a received message until it is answered; the last reference is let go
// on the main thread. A message dropped unanswered makes WebKit send the
// extension an error reply, which it ignores.
struct PendingMessage {
  GtkPlatform* platform;
  WebKitUserMessage* message;
  std::atomic<bool> answered{false};
  ~PendingMessage() { platform->unref_on_main(message); }
};

// The reply's data as a byte string that owns `data`. Texts (a JSON value, a
// console text) are made valid UTF-8 and end with a NUL, so that the web
// process reads them in place.
GVariant* reply_data(MessageReply::Kind kind, std::string data) {
  if (kind != MessageReply::Kind::Bytes) {
    if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr)) {
      gchar* valid = g_utf8_make_valid(data.data(), static_cast<gssize>(data.size()));
      data = valid;
      g_free(valid);
    }
    data.push_back('\0');
  }
  auto* owned = new std::string(std::move(data));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GVariant* variant = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
  g_bytes_unref(bytes);
  return variant;
}

std::function<void(MessageReply)> make_reply(GtkPlatform& platform, WebKitUserMessage* message) {
  auto pending = std::make_shared<PendingMessage>();
  pending->platform = &platform;
  pending->message = WEBKIT_USER_MESSAGE(g_object_ref(message));
  return [pending](MessageReply reply) {
    if (pending->answered.exchange(true)) return;
    pending->platform->run_on_main([pending, reply = std::move(reply)]() mutable {
      GVariant* parts[3] = {g_variant_new_byte(static_cast<guint8>(reply.kind)), g_variant_new_uint32(reply.target),
                            reply_data(reply.kind, std::move(reply.data))};
      webkit_user_message_send_reply(pending->message,
                                     webkit_user_message_new(kAnswerName, g_variant_new_tuple(parts, 3)));
    });
  };
}

// What the extension sends beside a message's text.
ScriptMessage::Payload payload_kind(guint8 kind) {
  switch (kind) {
    case 1:
      return ScriptMessage::Payload::Json;
    case 2:
      return ScriptMessage::Payload::Bytes;
    default:
      return ScriptMessage::Payload::InText;
  }
}

}  // namespace

void use_frame_message_extension(WebKitWebContext* context) {
  if (g_object_get_data(G_OBJECT(context), kInstalledKey)) return;
  g_object_set_data(G_OBJECT(context), kInstalledKey, GINT_TO_POINTER(1));
  if (auto dir = extension_directory()) {
    webkit_web_context_set_web_extensions_directory(context, dir->c_str());
    return;
  }
  // Pages still reach the shell over the "ipc" scheme; only a page whose
  // content-security policy blocks it falls back to messages, and those calls
  // then fail with a text (see ipc-shim.js).
  std::fprintf(stderr,
               "%s: %s not found in web-extensions/ beside the executable nor in ../lib/lomira-ai/web-extensions/: "
               "pages that cannot use the ipc scheme cannot call the shell\n",
               g_get_prgname() ? g_get_prgname() : "lomira-ai", kExtensionFile);
  std::fflush(stderr);
}

std::optional<ScriptMessage> read_frame_message(GtkPlatform& platform, WebKitUserMessage* message,
                                                const std::string& webview_label) {
  if (std::string_view(webkit_user_message_get_name(message)) != kMessageName) return std::nullopt;
  ScriptMessage out;
  out.webview_label = webview_label;
  out.reply = make_reply(platform, message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssyay)"))) return out;
  const char* text = nullptr;
  const char* uri = nullptr;
  guint8 kind = 0;
  GVariant* payload = nullptr;
  g_variant_get(parameters, "(&s&sy@ay)", &text, &uri, &kind, &payload);
  out.body = text;
  if (uri && *uri) out.frame_url = uri;
  out.payload_kind = payload_kind(kind);
  gsize size = 0;
  const void* data = g_variant_get_fixed_array(payload, &size, 1);
  if (out.payload_kind != ScriptMessage::Payload::InText && size) out.payload.assign(static_cast<const char*>(data), size);
  g_variant_unref(payload);
  return out;
}

}  // namespace lomira::platform::gtk
