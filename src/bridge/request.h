#pragma once
// The decoded command message, and how both transports produce it: a request on
// the "ipc" scheme (URL, headers, body) and a text posted to the "ipc" message
// handler. Pure functions; thread-safe.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/url.h"
#include "bridge/command.h"
#include "platform/platform.h"

namespace lomira::bridge {

inline constexpr std::string_view kInvokeKeyHeader = "Shell-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Shell-Callback";
inline constexpr std::string_view kErrorHeader = "Shell-Error";
inline constexpr std::string_view kResponseHeader = "Shell-Response";
inline constexpr std::string_view kChannelIdHeader = "Shell-Channel-Id";

struct CommandRequest {
  std::string command;       // e.g. "plugin:window|inner_size"
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  std::string page_url;      // the Origin header, or the sending frame's URL
  std::optional<url::Url> parsed_page_url;  // page_url parsed, when decoding already did
  Body body;
  platform::Headers headers;
  std::string invoke_key;
};

// The first value of header `name` (compared without regard to case).
const std::string* find_header(const platform::Headers& headers, std::string_view name);

// True when every byte is a tab or printable ASCII (space to "~").
bool is_header_text(std::string_view value);

// An unsigned 32-bit decimal number: digits only, after one optional "+".
std::optional<std::uint32_t> parse_u32(std::string_view text);

// The essence ("type/subtype", lower case) of a media type, or nullopt when
// `text` is not a media type ("type/subtype" with optional ";name=value"
// parameters, tokens or quoted strings).
std::optional<std::string> media_type_essence(std::string_view text);

// The command text of an "ipc" URL: its path without the leading "/",
// percent-decoded, with invalid UTF-8 replaced by U+FFFD.
std::string command_from_url(std::string_view url);

// Decodes a POST on the "ipc" scheme; the error text of the first failing check
// otherwise.
std::variant<CommandRequest, std::string> decode_scheme_request(const platform::SchemeRequest& request);

// A message whose payload, sent beside its text, cannot be decoded: its text
// goes to the message's failure callback, as the scheme answers a body it
// cannot decode.
struct RejectedPayload {
  std::uint32_t error = 0;
  std::string text;
};

// Decodes a text posted to the message handler; `frame_url` becomes the page
// URL. The parser's message otherwise (for the page's console). With a payload
// beside the text, the text's own `payload` member is not read: a JSON payload
// is decoded as the scheme decodes a JSON body (empty: an empty object), bytes
// are taken as they are, and the request carries the matching "Content-Type"
// header over the caller's, as on the scheme. A JSON payload that `json_in_place`
// names (with kPayloadSpareBytes readable past its end) is read there, and
// `payload` is not.
std::variant<CommandRequest, std::string, RejectedPayload> decode_message(
    std::string_view text, std::string frame_url,
    platform::ScriptMessage::Payload payload_kind = platform::ScriptMessage::Payload::InText,
    std::string payload = {}, std::string_view json_in_place = {});

}  // namespace lomira::bridge
