/*
 * Turns a command's single answer into the form its transport needs: a scheme response with
 * headers and body, a script that calls back into the page, or a reply value. Each function builds
 * its result from its arguments alone. A failed command differs from a successful one by a header
 * on the scheme path, and by which of the two callback ids is used on the message paths.
 */
#include "bridge/answer.h"

#include <nlohmann/json.hpp>

#include "base/percent_encoding.h"
#include "bridge/request.h"
#include "bridge/script_text.h"

namespace lomira::bridge {
namespace {

constexpr std::size_t kLiteralLimit = 10240;
constexpr std::size_t kMaxEscapedLength = 1073741821;

void add_common_headers(platform::SchemeResponse& response) {
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  // Without this header a cross-origin fetch would hide kResponseHeader from page script, which
  // could then not tell "ok" from "error", as both come with status 200.
  response.headers.emplace_back("Access-Control-Expose-Headers", std::string(kResponseHeader));
}

}  // namespace

platform::SchemeResponse scheme_answer(CommandAnswer answer) {
  platform::SchemeResponse response;
  response.status = 200;
  const bool bytes = answer.kind == CommandAnswer::Kind::Bytes;
  response.headers.emplace_back("Content-Type", bytes ? "application/octet-stream" : "application/json");
  response.headers.emplace_back(std::string(kResponseHeader),
                                answer.kind == CommandAnswer::Kind::Error ? "error" : "ok");
  add_common_headers(response);
  response.body = std::move(answer.data);
  return response;
}

platform::SchemeResponse scheme_error(int status, std::string text) {
  platform::SchemeResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain");
  add_common_headers(response);
  // Decoding errors can quote what the page sent; the text stays UTF-8.
  response.body = url::is_valid_utf8(text) ? std::move(text) : url::utf8_replace_invalid(text);
  return response;
}

platform::SchemeResponse scheme_preflight() {
  platform::SchemeResponse response;
  response.status = 200;
  response.headers.emplace_back("Access-Control-Allow-Headers", "*");
  add_common_headers(response);
  return response;
}

std::string message_answer_script(const CommandAnswer& answer, std::uint32_t callback, std::uint32_t error) {
  const std::uint32_t target = answer.kind == CommandAnswer::Kind::Error ? error : callback;
  std::string value =
      answer.kind == CommandAnswer::Kind::Bytes ? bytes_json_array(answer.data) : answer.data;
  // The size test comes first, so front() never sees an empty string. An array text of 10240 bytes
  // stays a literal and one of 10241 is parsed; long strings and numbers stay literals.
  if (value.size() > kLiteralLimit && (value.front() == '{' || value.front() == '[')) {
    std::string escaped = escape_single_quoted(value);
    // Text that grows past the limit when escaped is sent as the plain literal instead.
    if (escaped.size() <= kMaxEscapedLength) value = "JSON.parse('" + escaped + "')";
  }
  return "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(target) + ", " + value + ")";
}

platform::MessageReply message_reply(CommandAnswer answer, std::uint32_t callback, std::uint32_t error) {
  using Kind = platform::MessageReply::Kind;
  const bool failed = answer.kind == CommandAnswer::Kind::Error;
  return {answer.kind == CommandAnswer::Kind::Bytes ? Kind::Bytes : Kind::Json, failed ? error : callback,
          std::move(answer.data)};
}

platform::MessageReply message_error_reply(const std::string& message) {
  // The parser's message may quote what the page sent, bytes that are not UTF-8 included.
  return {platform::MessageReply::Kind::ConsoleError, 0, url::utf8_replace_invalid(message)};
}

std::string message_error_script(const std::string& message) {
  // dump() quotes and escapes the message into a string literal, and the replace handler
  // substitutes U+FFFD for invalid UTF-8 where the default would throw.
  return "console.error(" +
         nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

}  // namespace lomira::bridge
