/*
 * Turns the two forms in which a page sends a command, a scheme request and a script message, into
 * one CommandRequest. The scheme path takes the command from the URL, the key, origin and callback
 * ids from headers, and reads the body by its content type. The message path takes these from a
 * JSON text, except for the frame URL and a payload that may be handed over separately. Both stop
 * at the first fault and return its text. A separate payload that fails to parse gives a
 * RejectedPayload instead, since the error id is known by then.
 */
#include "bridge/request.h"

#include <limits>

#include "base/percent_encoding.h"
#include "base/url.h"
#include "bridge/args.h"
#include "bridge/json_reader.h"

namespace lomira::bridge {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// RFC 9110 token characters.
bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::size_t skip_token(std::string_view text, std::size_t i) {
  while (i < text.size() && is_token_char(text[i])) ++i;
  return i;
}

std::size_t skip_space(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

std::string missing_header(std::string_view name) { return "missing " + std::string(name) + " header"; }

}  // namespace

// When a header occurs more than once, the first one in the list counts.
const std::string* find_header(const platform::Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (equal_ignoring_case(key, name)) return &value;
  return nullptr;
}

// Accepts tab and printable ASCII; an empty value passes too.
bool is_header_text(std::string_view value) {
  for (unsigned char c : value)
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  return true;
}

// Decimal digits with at most one leading "+": "+7" gives 7, while "", "+", "-1" and "4294967296"
// give nothing.
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so value is at most 4294967295 before the next step and ten times
    // that plus 9 still fits in 64 bits.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Returns type and subtype in lower case without the parameters, which must still be well formed.
// For "Application/JSON; charset=utf-8" type_end is 11 and sub_end 16, which gives
// "application/json"; the loop then checks charset=utf-8 and ends at 31. A parameter without "="
// or with an empty unquoted value refuses the whole text.
std::optional<std::string> media_type_essence(std::string_view text) {
  std::size_t i = skip_space(text, 0);
  std::size_t type_end = skip_token(text, i);
  if (type_end == i || type_end >= text.size() || text[type_end] != '/') return std::nullopt;
  std::size_t sub_begin = type_end + 1;
  std::size_t sub_end = skip_token(text, sub_begin);
  if (sub_end == sub_begin) return std::nullopt;
  std::string essence;
  for (char c : text.substr(i, sub_end - i)) essence += lower(c);

  i = skip_space(text, sub_end);
  while (i < text.size()) {
    if (text[i] != ';') return std::nullopt;
    i = skip_space(text, i + 1);
    if (i == text.size()) break;  // a trailing ";" is tolerated
    std::size_t name_end = skip_token(text, i);
    if (name_end == i || name_end >= text.size() || text[name_end] != '=') return std::nullopt;
    i = name_end + 1;
    if (i < text.size() && text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '\\') {
          // Skips the escaped character too, so that \" does not end the string. This may step
          // past the end of the text, which the test at the loop's top catches.
          i += 2;
          continue;
        }
        if (text[i++] == '"') break;
      }
    } else {
      std::size_t value_end = skip_token(text, i);
      if (value_end == i) return std::nullopt;
      i = value_end;
    }
    i = skip_space(text, i);
  }
  return essence;
}

std::string command_from_url(std::string_view url) {
  std::string path;
  if (auto parsed = url::parse(url); parsed && !parsed->has_opaque_path()) {
    path = std::string(parsed->pathname());
  } else {
    // Not a hierarchical URL: take what follows the authority, up to a query
    // or fragment.
    std::size_t start = url.find("://");
    // The search starts after "://", so its own slashes are not taken for the start of the path.
    // With no later slash the command is empty.
    start = start == std::string_view::npos ? 0 : url.find('/', start + 3);
    path = start == std::string_view::npos ? std::string() : std::string(url.substr(start));
    path = path.substr(0, path.find_first_of("?#"));
  }
  // Only one slash goes, and before decoding: "/a%2Fb" gives "a/b", and a slash encoded at the
  // front stays part of the command.
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  return url::percent_decode_to_utf8(path);
}

std::variant<CommandRequest, std::string> decode_scheme_request(const platform::SchemeRequest& request) {
  CommandRequest out;
  out.command = command_from_url(request.url);

  // Stands when the header is absent or its value is not header text; a readable value that is no
  // media type is an error instead.
  std::string content_type = "application/octet-stream";
  if (const std::string* value = find_header(request.headers, "Content-Type"); value && is_header_text(*value)) {
    auto essence = media_type_essence(*value);
    if (!essence) return std::string("unknown content type");
    content_type = std::move(*essence);
  }

  const std::string* key = find_header(request.headers, kInvokeKeyHeader);
  if (!key) return missing_header(kInvokeKeyHeader);
  if (!is_header_text(*key)) return std::string("Shell invoke key header value must be a string");
  out.invoke_key = *key;

  const std::string* origin = find_header(request.headers, "Origin");
  if (!origin) return std::string("missing Origin header");
  if (!is_header_text(*origin)) return std::string("Origin header value must be a string");
  // Both forms of the origin are kept: the parsed URL and, below, the text as it was sent.
  out.parsed_page_url = url::parse(*origin);
  if (!out.parsed_page_url) return std::string("Origin header is not a valid URL");
  out.page_url = *origin;

  const std::string* callback = find_header(request.headers, kCallbackHeader);
  if (!callback) return missing_header(kCallbackHeader);
  if (!is_header_text(*callback)) return std::string("Shell callback header value must be a string");
  auto callback_id = parse_u32(*callback);
  if (!callback_id) return std::string("Shell callback header value must be a numeric string");
  out.callback = *callback_id;

  const std::string* error = find_header(request.headers, kErrorHeader);
  if (!error) return missing_header(kErrorHeader);
  if (!is_header_text(*error)) return std::string("Shell error header value must be a string");
  auto error_id = parse_u32(*error);
  if (!error_id) return std::string("Shell error header value must be a numeric string");
  out.error = *error_id;

  if (content_type == "application/octet-stream") {
    out.body = Bytes{request.body};
  } else if (content_type == "application/json") {
    // Empty text is not valid JSON, so a command sent without arguments gets an empty object here.
    if (request.body.empty()) {
      out.body = PageJson::object();
    } else {
      auto parsed = parse_json(request.body, kMaxArgumentDepth);
      if (auto* message = std::get_if<std::string>(&parsed)) return std::move(*message);
      out.body = std::move(std::get<PageJson>(parsed));
    }
  } else {
    return "content type " + content_type + " is not implemented";
  }
  out.headers = request.headers;
  return out;
}

namespace {

// Thrown by the field helpers and caught in decode_message, which returns the text as its error.
struct MessageError {
  std::string text;
};

// The result refers into `object` and is valid only as long as that value is there and unchanged.
const PageJson& field(const PageJson& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw MessageError{std::string("missing field `") + name + "`"};
  return *it;
}

std::string string_field(const PageJson& object, const char* name) {
  const PageJson& v = field(object, name);
  if (!v.is_string()) throw MessageError{invalid_type_message(v, "a string")};
  return v.get<std::string>();
}

// A fraction such as 1.5 is a type error; -1 and 4294967296 are integers, so they get the "invalid
// value" text with the number in it.
std::uint32_t u32_field(const PageJson& object, const char* name) {
  const PageJson& v = field(object, name);
  if (!v.is_number_integer()) throw MessageError{invalid_type_message(v, "u32")};
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  throw MessageError{"invalid value: integer `" + v.dump() + "`, expected u32"};
}

}  // namespace

std::variant<CommandRequest, std::string, RejectedPayload> decode_message(std::string_view text, std::string frame_url,
                                                                         platform::ScriptMessage::Payload payload_kind,
                                                                         std::string payload,
                                                                         std::string_view json_in_place) {
  using Payload = platform::ScriptMessage::Payload;
  // Arguments carried in the text sit one level down, in the message's "payload".
  auto parsed = parse_json(text, kMaxArgumentDepth + 1);
  if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
  PageJson message = std::move(std::get<PageJson>(parsed));
  CommandRequest out;
  try {
    // The order of the checks decides which error is reported when a message has several.
    if (!message.is_object()) throw MessageError{invalid_type_message(message, "struct Message")};
    out.command = string_field(message, "cmd");
    out.callback = u32_field(message, "callback");
    out.error = u32_field(message, "error");
    // `message` itself is not const, so the cast only undoes what field added. The move spares a
    // deep copy, and the payload is not read from `message` again.
    if (payload_kind == Payload::InText) out.body = std::move(const_cast<PageJson&>(field(message, "payload")));
    // Here and for the members inside, null counts the same as absent.
    if (auto it = message.find("options"); it != message.end() && !it->is_null()) {
      if (!it->is_object()) throw MessageError{invalid_type_message(*it, "struct Options")};
      if (auto h = it->find("headers"); h != it->end() && !h->is_null()) {
        if (!h->is_object()) throw MessageError{invalid_type_message(*h, "a map")};
        for (const auto& [name, value] : h->items()) {
          if (!value.is_string()) throw MessageError{invalid_type_message(value, "a string")};
          out.headers.emplace_back(name, value.get<std::string>());
        }
      }
      if (auto b = it->find("customProtocolIpcBlocked"); b != it->end() && !b->is_null() && !b->is_boolean())
        throw MessageError{invalid_type_message(*b, "a boolean")};
    }
    out.invoke_key = string_field(message, "__SHELL_INVOKE_KEY__");
  } catch (const MessageError& e) {
    return e.text;
  }
  out.page_url = std::move(frame_url);
  // Arguments from the text are complete here, and their headers stay as the page gave them.
  if (payload_kind == Payload::InText) return out;

  const bool bytes = payload_kind == Payload::Bytes;
  // Drops a Content-Type of the page's in whatever letter case, so that the one added next is the
  // only one and agrees with how the body is read.
  std::erase_if(out.headers, [](const auto& header) { return equal_ignoring_case(header.first, "Content-Type"); });
  out.headers.emplace_back("Content-Type", bytes ? "application/octet-stream" : "application/json");
  // The pointer decides, not the length: an empty view with a non-null pointer still means
  // arguments in place, namely none.
  const bool in_place = json_in_place.data() != nullptr;
  if (bytes) {
    out.body = Bytes{std::move(payload)};
  } else if (in_place ? json_in_place.empty() : payload.empty()) {
    out.body = PageJson::object();
  } else {
    // The third argument promises readable bytes past the end: the buffer behind `json_in_place`
    // must have kPayloadSpareBytes of them, while a string offers its unused capacity.
    auto parsed_payload = in_place ? parse_json(json_in_place, kMaxArgumentDepth, platform::kPayloadSpareBytes)
                                   : parse_json(payload, kMaxArgumentDepth, payload.capacity() - payload.size());
    // Carries the error id, so the caller can answer through the page's error callback rather than
    // with a general message error.
    if (auto* error = std::get_if<std::string>(&parsed_payload)) return RejectedPayload{out.error, std::move(*error)};
    out.body = std::move(std::get<PageJson>(parsed_payload));
  }
  return out;
}

}  // namespace lomira::bridge
