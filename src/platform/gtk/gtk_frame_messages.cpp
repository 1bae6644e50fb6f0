#include "platform/gtk/gtk_frame_messages.h"

#include <string_view>

namespace lomira::platform::gtk {
namespace {

constexpr const char* kMessageName = "lomira-ipc";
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

}  // namespace

void use_frame_message_extension(WebKitWebContext* context) {
  if (g_object_get_data(G_OBJECT(context), kInstalledKey)) return;
  g_object_set_data(G_OBJECT(context), kInstalledKey, GINT_TO_POINTER(1));
  if (auto dir = extension_directory()) webkit_web_context_set_web_extensions_directory(context, dir->c_str());
}

std::optional<ScriptMessage> read_frame_message(WebKitUserMessage* message, const std::string& webview_label) {
  if (std::string_view(webkit_user_message_get_name(message)) != kMessageName) return std::nullopt;
  ScriptMessage out{webview_label, "", std::nullopt};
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
