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

std::function<void(std::string)> make_reply(GtkPlatform& platform, WebKitUserMessage* message) {
  auto pending = std::make_shared<PendingMessage>();
  pending->platform = &platform;
  pending->message = WEBKIT_USER_MESSAGE(g_object_ref(message));
  return [pending](std::string json) {
    if (pending->answered.exchange(true)) return;
    pending->platform->run_on_main([pending, json = std::move(json)] {
      gchar* text = g_utf8_validate(json.data(), static_cast<gssize>(json.size()), nullptr)
                        ? g_strndup(json.data(), json.size())
                        : g_utf8_make_valid(json.data(), static_cast<gssize>(json.size()));
      GVariant* parameters = g_variant_new_take_string(text);
      webkit_user_message_send_reply(pending->message, webkit_user_message_new(kAnswerName, parameters));
    });
  };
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
  ScriptMessage out{webview_label, "", std::nullopt, make_reply(platform, message)};
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ss)"))) return out;
  const char* text = nullptr;
  const char* uri = nullptr;
  g_variant_get(parameters, "(&s&s)", &text, &uri);
  out.body = text;
  if (uri && *uri) out.frame_url = uri;
  return out;
}

}  // namespace lomira::platform::gtk
