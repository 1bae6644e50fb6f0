// libFuzzer target: decoding a text posted to the "ipc" message handler.
//
// Input: the message text, its payload carried inside. Properties: decoding
// yields a request or the parser's message; the failure reply and script stay
// UTF-8; a decoded request's payload is written out again as an answer would be.
#include <cstdint>
#include <variant>

#include "base/percent_encoding.h"
#include "bridge/answer.h"
#include "bridge/request.h"
#include "fuzz_support.h"

using namespace lomira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = bridge::decode_message(fuzz::text_of(data, size), "https://lomira.ai/chat",
                                       platform::ScriptMessage::Payload::InText, {});
  if (std::holds_alternative<bridge::RejectedPayload>(decoded)) fuzz::fail("a payload rejected from the text", "");
  if (auto* error = std::get_if<std::string>(&decoded)) {
    const std::string reply = bridge::message_error_reply(*error).data;
    if (!url::is_valid_utf8(reply)) fuzz::fail("a bad error reply", reply);
    (void)bridge::message_error_script(*error);
    return 0;
  }
  const auto& request = std::get<bridge::CommandRequest>(decoded);
  if (request.page_url != "https://lomira.ai/chat") fuzz::fail("the page URL changed", request.page_url);
  for (const auto& [name, value] : request.headers)
    if (!url::is_valid_utf8(name) || !url::is_valid_utf8(value)) fuzz::fail("a header that is not UTF-8", name);
  const auto& payload = std::get<bridge::PageJson>(request.body);
  bridge::CommandAnswer answer{bridge::CommandAnswer::Kind::Json, bridge::page_json_text(payload)};
  fuzz::check_answer(answer);
  const auto reply = bridge::message_reply(answer, request.callback, request.error);
  if (!url::is_valid_utf8(reply.data)) fuzz::fail("a reply that is not UTF-8", reply.data);
  return 0;
}
