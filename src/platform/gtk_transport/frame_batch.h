#pragma once
// A batch of page messages as the web process extension on Linux sends it to
// the shell: one byte string, in this machine's byte order,
//   the sending document's token (8 bytes),
//   the length of the sending document's URL (4 bytes), then the URL,
//   the length of the fields (4 bytes), then the fields,
//   then the last message's payload, to the end; or nothing more, when a
//   large payload comes instead in sealed shared memory beside the message.
// The fields are NUL-separated, two per message: its text, then where its
// payload is, by the field's first character:
//   'i'  inside the text;
//   'j'  a JSON text, the rest of the field;
//   'J'  a JSON text beside the fields, followed by kFrameBatchJsonPadding
//        spaces, so that it is read where it arrived;
//   'b'  bytes beside the fields.
// Only the batch's last message may have its payload beside the fields.
// The bytes come from another process: every length is checked. Pure.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gtk_transport/frame_message_protocol.h"
#include "platform/platform.h"

namespace lomira::platform {

inline constexpr std::size_t kFrameBatchJsonPadding = LOMIRA_FRAME_JSON_PADDING;
static_assert(kFrameBatchJsonPadding >= kPayloadSpareBytes);

struct FrameBatchMessage {
  std::string_view text;
  ScriptMessage::Payload payload_kind = ScriptMessage::Payload::InText;
  std::string_view payload;  // the JSON text or the bytes; empty for a payload inside the text
  // A JSON text beside the fields, its padding left out: kFrameBatchJsonPadding
  // bytes past its end are readable.
  bool padded = false;
};

struct FrameBatchLayout {
  std::uint64_t document = 0;
  std::string_view frame_url;  // as sent, not necessarily UTF-8
  std::vector<FrameBatchMessage> messages;
};

// The batch's parts, as views into `bytes` (and into `shared`, the payload
// that came in shared memory, if any); nullopt when its token, URL or fields
// are cut short, or bytes follow the fields beside a payload in shared memory.
// Its messages end before the first that is malformed: an empty payload
// field, or a payload beside the fields on any but the last.
std::optional<FrameBatchLayout> read_frame_batch(std::string_view bytes,
                                                 std::optional<std::string_view> shared = std::nullopt);

}  // namespace lomira::platform
