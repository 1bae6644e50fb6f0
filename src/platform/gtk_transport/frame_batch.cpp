/*
 * Splits a received batch into views without copying, so the memory behind `bytes` and `shared`
 * must outlive the result. The token, URL and fields come off the front in order; what then
 * remains, or the shared memory instead, serves as the payload of a last message marked 'J' or
 * 'b'.
 */
#include "platform/gtk_transport/frame_batch.h"

#include <cstring>

namespace lomira::platform {
namespace {

template <class Number>
bool take_number(std::string_view& rest, Number& number) {
  if (rest.size() < sizeof number) return false;
  // Copied rather than cast, since the number may lie at an unaligned address.
  std::memcpy(&number, rest.data(), sizeof number);
  rest.remove_prefix(sizeof number);
  return true;
}

// A 32-bit length and that many bytes, off the front of `rest`.
bool take_sized(std::string_view& rest, std::string_view& field) {
  std::uint32_t length = 0;
  if (!take_number(rest, length) || rest.size() < length) return false;
  field = rest.substr(0, length);
  rest.remove_prefix(length);
  return true;
}

bool ends_with_padding(std::string_view text) {
  // The size is tested first, as the subtraction would wrap round on a shorter text.
  return text.size() >= kFrameBatchJsonPadding &&
         text.find_first_not_of(' ', text.size() - kFrameBatchJsonPadding) == std::string_view::npos;
}

}  // namespace

std::optional<FrameBatchLayout> read_frame_batch(std::string_view bytes, std::optional<std::string_view> shared) {
  FrameBatchLayout batch;
  std::string_view fields;
  if (!take_number(bytes, batch.document) || !take_sized(bytes, batch.frame_url) || !take_sized(bytes, fields))
    return std::nullopt;
  if (shared && !bytes.empty()) return std::nullopt;
  const std::string_view last = shared ? *shared : bytes;

  std::size_t at = 0;
  auto next_field = [&](std::string_view& field) {
    if (at > fields.size()) return false;
    std::size_t end = fields.find('\0', at);
    if (end == std::string_view::npos) end = fields.size();
    field = fields.substr(at, end - at);
    // One past the separator, or size + 1 after the final field, which tells "no more fields" from
    // an empty last one.
    at = end + 1;
    return true;
  };
  std::string_view text, where;
  while (next_field(text) && next_field(where)) {
    if (where.empty()) break;
    const bool beside = where[0] == 'J' || where[0] == 'b';
    // With the fields "hi", NUL, "J" (size 4), `at` is 5 here, so this message is the last.
    if (beside && at <= fields.size()) break;  // a later message follows
    FrameBatchMessage message;
    message.text = text;
    switch (where[0]) {
      case 'j':
        message.payload_kind = ScriptMessage::Payload::Json;
        message.payload = where.substr(1);
        break;
      case 'J':
        message.payload_kind = ScriptMessage::Payload::Json;
        // Without the full padding the message is still kept, but unpadded: its reader may not
        // read past the end.
        message.padded = ends_with_padding(last);
        message.payload = message.padded ? last.substr(0, last.size() - kFrameBatchJsonPadding) : last;
        break;
      case 'b':
        message.payload_kind = ScriptMessage::Payload::Bytes;
        message.payload = last;
        break;
      default:
        break;
    }
    batch.messages.push_back(message);
  }
  return batch;
}

}  // namespace lomira::platform
