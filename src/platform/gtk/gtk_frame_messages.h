#pragma once
// The "ipc" message handler on WebKitGTK. Script message handlers do not tell
// which frame posted, so messages come instead from a small web process
// extension (web_extension/frame_messages.c) that only the main frame's first
// injected script can reach. It sends the messages of one page task together,
// as one user message to the web view, with the URL of the frame's current
// document and a token naming that document. Answers go back to the page as
// user messages holding that token, gathered while a batch is handled.
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace lomira::platform::gtk {

// Points `context` at the directory of the extension, found next to the
// executable ("web-extensions/") or in "../lib/lomira-ai/web-extensions/".
// Call before the context's first web view is created; later calls do nothing.
void use_frame_message_extension(WebKitWebContext* context);

class GtkPlatform;

// The answers of one web view's frame messages, on their way to the page
// (main thread only). While a batch is handled its answers are held; when it
// ends, those ready go in the reply to the batch's user message. An answer
// ready later goes at once in a user message to the page, and held answers go
// that way too before any script is run in the page, so that answers and
// scripts keep their order.
class FrameAnswers {
 public:
  explicit FrameAnswers(WebKitWebView* view) : view_(view) {}
  ~FrameAnswers() { detach(); }
  FrameAnswers(const FrameAnswers&) = delete;
  FrameAnswers& operator=(const FrameAnswers&) = delete;

  void add(std::uint64_t document, MessageReply reply);
  // Sends the held answers now, as a user message to the page.
  void flush();
  // The web view is going: later answers are dropped.
  void detach();
  bool attached() const { return view_ != nullptr; }

  // Handling the batch `message` of `document`.
  class Batch {
   public:
    Batch(FrameAnswers& answers, WebKitUserMessage* message, std::uint64_t document);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    FrameAnswers& answers_;
  };

 private:
  GVariant* take_pending();  // the held answers as (document, [(kind, target, data)])
  void reply_to_batch();

  WebKitWebView* view_;
  int holds_ = 0;
  WebKitUserMessage* batch_ = nullptr;  // to be replied to
  std::uint64_t batch_document_ = 0;
  std::uint64_t document_ = 0;  // of the held answers
  std::vector<MessageReply> pending_;
};

// The script messages of a user message from the extension, in the order the
// page sent them, and the token of the document that sent them; nullopt for
// any other user message. Each reply (callable from any thread, once) goes to
// `answers` for the sending document, which the extension hands to that
// document's answer function (bytes as an ArrayBuffer) while it is its frame's
// current one.
struct FrameBatch {
  std::uint64_t document = 0;
  std::vector<ScriptMessage> messages;
};
std::optional<FrameBatch> read_frame_messages(GtkPlatform& platform, WebKitUserMessage* message,
                                              const std::string& webview_label,
                                              const std::shared_ptr<FrameAnswers>& answers);

}  // namespace lomira::platform::gtk
