#pragma once
// A message reply as one JSON text, for a backend whose script message handler
// replies with a text that the page's bridge parses: {"callback":id,
// "payload":value} for an answer, {"consoleError":text} for a message that
// could not be read. Bytes go as a list of numbers. Pure; thread-safe.
#include <string>

#include "platform/platform.h"

namespace lomira::platform {

std::string message_reply_text(const MessageReply& reply);

}  // namespace lomira::platform
