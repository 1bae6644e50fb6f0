// libFuzzer target: decoding a request on the "ipc" scheme, as WebKit hands it
// over: the URL path, the headers and the body.
//
// Input: the URL path on the first line ("ipc://localhost/" is put before it),
// then header lines "Name: value" up to an empty line, then the body.
// Properties: decoding either yields a request or one of the decoding texts;
// the command text is UTF-8; the answer built for an error is UTF-8 text.
#include <cstdint>
#include <variant>

#include "base/percent_encoding.h"
#include "bridge/answer.h"
#include "bridge/request.h"
#include "fuzz_support.h"

using namespace lomira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest;
  const std::string_view path = fuzz::first_line(fuzz::text_of(data, size), &rest);
  platform::SchemeRequest request;
  request.webview_label = "main";
  request.method = "POST";
  request.url = "ipc://localhost/" + std::string(path);
  for (;;) {
    std::string_view after;
    const std::string_view line = fuzz::first_line(rest, &after);
    if (line.empty() && after.empty() && rest.empty()) break;
    rest = after;
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace_back(std::string(name), std::string(value));
  }
  request.body = std::string(rest);

  const std::string command = bridge::command_from_url(request.url);
  if (!url::is_valid_utf8(command)) fuzz::fail("a command text that is not UTF-8", command);

  auto decoded = bridge::decode_scheme_request(request);
  if (auto* error = std::get_if<std::string>(&decoded)) {
    const auto response = bridge::scheme_error(500, *error);
    if (!url::is_valid_utf8(response.body)) fuzz::fail("an error answer that is not UTF-8", response.body);
    return 0;
  }
  const auto& decoded_request = std::get<bridge::CommandRequest>(decoded);
  if (decoded_request.command != command) fuzz::fail("the command differs from the URL's", decoded_request.command);
  if (!decoded_request.parsed_page_url) fuzz::fail("a request without its page URL", decoded_request.page_url);
  if (const auto* body = std::get_if<bridge::PageJson>(&decoded_request.body)) {
    // Written out again as an answer would be.
    bridge::CommandAnswer answer{bridge::CommandAnswer::Kind::Json, bridge::page_json_text(*body)};
    fuzz::check_answer(answer);
    (void)bridge::message_answer_script(answer, decoded_request.callback, decoded_request.error);
  }
  return 0;
}
