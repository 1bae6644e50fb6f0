#pragma once
// The "ipc" message handler on WebKitGTK. Script message handlers do not tell
// which frame posted, so messages come instead from a small web process
// extension (web_extension/frame_messages.c) that only the main frame's first
// injected script can reach, and that sends each text with the URL of the
// frame's current document as a user message to the web view.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/platform.h"

namespace lomira::platform::gtk {

// Points `context` at the directory of the extension, found next to the
// executable ("web-extensions/") or in "../lib/lomira-ai/web-extensions/".
// Call before the context's first web view is created; later calls do nothing.
void use_frame_message_extension(WebKitWebContext* context);

class GtkPlatform;

// The script message carried by a user message of the extension (its text, the
// frame's URL, and a payload sent beside the text: a JSON text or bytes);
// nullopt for any other user message. A message without a frame URL keeps
// frame_url empty. Its reply answers the user message (on the main thread):
// the reply's kind, target and data, which the extension hands to the sending
// document's answer function (bytes as an ArrayBuffer).
std::optional<ScriptMessage> read_frame_message(GtkPlatform& platform, WebKitUserMessage* message,
                                                const std::string& webview_label);

}  // namespace lomira::platform::gtk
