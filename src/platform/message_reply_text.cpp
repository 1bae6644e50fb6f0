/*
 * Builds the reply as JSON by joining strings, leaving to the JSON library just the console text,
 * which needs escaping.
 */
#include "platform/message_reply_text.h"

#include <nlohmann/json.hpp>

namespace lomira::platform {

std::string message_reply_text(const MessageReply& reply) {
  switch (reply.kind) {
    case MessageReply::Kind::ConsoleError:
      // Replaces invalid UTF-8 with U+FFFD; the default error handler would throw.
      return nlohmann::json{{"consoleError", reply.data}}.dump(-1, ' ', false,
                                                              nlohmann::json::error_handler_t::replace);
    case MessageReply::Kind::Bytes: {
      std::string out = "{\"callback\":" + std::to_string(reply.target) + ",\"payload\":[";
      for (std::size_t i = 0; i < reply.data.size(); ++i) {
        if (i) out += ',';
        // Without the cast, byte 0xFF would come out as -1 where char is signed, not 255.
        out += std::to_string(static_cast<unsigned char>(reply.data[i]));
      }
      return out + "]}";
    }
    case MessageReply::Kind::Json: break;
  }
  // The data is inserted unparsed, so it must already be one complete JSON value.
  return "{\"callback\":" + std::to_string(reply.target) + ",\"payload\":" + reply.data + "}";
}

}  // namespace lomira::platform
