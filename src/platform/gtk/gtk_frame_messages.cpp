#include "platform/gtk/gtk_frame_messages.h"

#include <gio/gunixfdlist.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/gtk_transport/frame_batch.h"
#include "platform/gtk_transport/frame_message_protocol.h"
#include "platform/gtk/gtk_heap.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk_transport/sealed_memory.h"

namespace lomira::platform::gtk {
namespace {

constexpr const char* kMessageName = LOMIRA_FRAME_MESSAGE_NAME;
constexpr const char* kAnswersName = LOMIRA_FRAME_ANSWERS_NAME;
static_assert(std::string_view(LOMIRA_FRAME_FAILURE_PAGE_PREFIX) == kFailurePageAddress,
              "the extension gives no hook to the failure page's documents");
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

std::function<void(MessageReply)> make_reply(GtkPlatform& platform, std::weak_ptr<FrameAnswers> answers,
                                             std::uint64_t document) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [&platform, answers = std::move(answers), document, answered](MessageReply reply) {
    if (answered->exchange(true)) return;
    platform.run_on_main([answers, document, reply = std::move(reply)]() mutable {
      if (auto live = answers.lock()) live->add(document, std::move(reply));
    });
  };
}

// A field of the batch as text, made valid UTF-8 where it is not.
std::string text_field(std::string_view field) {
  if (g_utf8_validate(field.data(), static_cast<gssize>(field.size()), nullptr)) return std::string(field);
  gchar* valid = g_utf8_make_valid(field.data(), static_cast<gssize>(field.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

std::string_view bytes_of(GVariant* bytestring) {
  gsize size = 0;
  const void* data = g_variant_get_fixed_array(bytestring, &size, 1);
  return {static_cast<const char*>(data), size};
}

// The payload a message carries in shared memory, mapped; nullopt when it
// carries none, or (with `refused` set) one that is not sealed shared memory.
std::optional<SealedMemory> shared_payload(WebKitUserMessage* message, bool& refused) {
  GUnixFDList* list = webkit_user_message_get_fd_list(message);
  if (!list || g_unix_fd_list_get_length(list) == 0) return std::nullopt;
  std::optional<SealedMemory> mapped;
  if (g_unix_fd_list_get_length(list) == 1) mapped = map_sealed_memory(g_unix_fd_list_get(list, 0, nullptr));
  refused = !mapped;
  return mapped;
}

}  // namespace

void FrameAnswers::add(std::uint64_t document, MessageReply reply) {
  if (!view_) return;
  if (!pending_.empty() && document != document_) flush();
  document_ = document;
  pending_.push_back(std::move(reply));
  if (holds_ == 0) flush();
}

GVariant* FrameAnswers::take_pending() {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(yuay)"));
  std::size_t bytes = 0;
  for (const MessageReply& reply : pending_) bytes += reply.data.size();
  heap_in_use(bytes);
  for (MessageReply& reply : pending_) {
    g_variant_builder_add(&list, "(yu@ay)", static_cast<guint8>(reply.kind), reply.target,
                          reply_data(reply.kind, std::move(reply.data)));
  }
  pending_.clear();
  GVariant* parts[2] = {g_variant_new_uint64(document_), g_variant_builder_end(&list)};
  return g_variant_new_tuple(parts, 2);
}

void FrameAnswers::flush() {
  if (pending_.empty() || !view_) return;
  webkit_web_view_send_message_to_page(view_, webkit_user_message_new(kAnswersName, take_pending()), nullptr, nullptr,
                                       nullptr);
}

// Every batch gets its reply, with no answer if none of its document is ready.
void FrameAnswers::reply_to_batch() {
  if (!batch_) return;
  if (!pending_.empty() && document_ != batch_document_) flush();
  document_ = batch_document_;
  webkit_user_message_send_reply(batch_, webkit_user_message_new(kAnswersName, take_pending()));
  g_object_unref(batch_);
  batch_ = nullptr;
}

void FrameAnswers::detach() {
  pending_.clear();
  if (batch_) g_object_unref(batch_);
  batch_ = nullptr;
  view_ = nullptr;
}

FrameAnswers::Batch::Batch(FrameAnswers& answers, WebKitUserMessage* message, std::uint64_t document)
    : answers_(answers) {
  // A batch that arrives while another is handled (a nested main loop) ends
  // the earlier one's reply: later answers of that one go as messages.
  answers_.reply_to_batch();
  ++answers_.holds_;
  if (answers_.view_) {
    answers_.batch_ = WEBKIT_USER_MESSAGE(g_object_ref(message));
    answers_.batch_document_ = document;
  }
}

FrameAnswers::Batch::~Batch() {
  if (--answers_.holds_ > 0) return;
  answers_.reply_to_batch();
  answers_.flush();
}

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

std::optional<FrameBatch> read_frame_messages(GtkPlatform& platform, WebKitUserMessage* message,
                                              const std::string& webview_label,
                                              const std::shared_ptr<FrameAnswers>& answers) {
  if (std::string_view(webkit_user_message_get_name(message)) != kMessageName) return std::nullopt;
  FrameBatch batch;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) return batch;
  bool refused = false;
  const std::optional<SealedMemory> shared = shared_payload(message, refused);
  if (refused) return batch;
  const std::string_view bytes = bytes_of(parameters);
  heap_in_use(bytes.size() + (shared ? shared->bytes.size() : 0));
  auto layout = read_frame_batch(bytes, shared ? std::optional<std::string_view>(shared->bytes) : std::nullopt);
  if (!layout) return batch;
  batch.document = layout->document;
  const std::string frame_url = text_field(layout->frame_url);
  for (const FrameBatchMessage& sent : layout->messages) {
    ScriptMessage m;
    m.webview_label = webview_label;
    m.body = text_field(sent.text);
    if (!frame_url.empty()) m.frame_url = frame_url;
    m.reply = make_reply(platform, answers, batch.document);
    m.payload_kind = sent.payload_kind;
    if (sent.padded) {
      // Read where it arrived: the message's own buffer, kept alive with it.
      m.json_in_place = sent.payload;
      m.payload_keeper = shared ? shared->keeper
                                : std::shared_ptr<const void>(g_variant_ref(parameters), g_variant_unref);
    } else if (sent.payload_kind == ScriptMessage::Payload::Json) {
      // With room past its end, the JSON reader reads the copy in place.
      m.payload.reserve(sent.payload.size() + kPayloadSpareBytes);
      m.payload.assign(sent.payload);
    } else {
      m.payload.assign(sent.payload);
    }
    batch.messages.push_back(std::move(m));
  }
  return batch;
}

}  // namespace lomira::platform::gtk
