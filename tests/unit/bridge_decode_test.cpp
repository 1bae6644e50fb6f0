// Decoding of command requests: the "ipc" scheme's URL, headers and body, and
// the message handler's text.
#include <gtest/gtest.h>

#include <variant>

#include "bridge/request.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;

// Feeds built requests to the two decoders: decode_scheme_request reads a URL, headers and a body,
// decode_message reads one JSON text and, if given, a payload beside it. Both return a variant
// with either a CommandRequest or an error text, and decode_message can also return a
// RejectedPayload. The header helpers start from a complete set and drop or replace entries, so a
// case breaks only what it means to. The first failed check decides the error, which is why a case
// with several faults expects a single message.
platform::SchemeRequest post(platform::Headers headers, std::string body = "{}",
                             std::string url = "ipc://localhost/plugin%3Aapp%7Cversion") {
  return {"main", "POST", std::move(url), std::move(headers), std::move(body)};
}

// Complete and valid, so a case that changes one entry can fail only on that entry. Shell-Error
// holds the largest 32-bit value, which keeps the upper bound covered wherever this set decodes.
platform::Headers good_headers() {
  return {{"Content-Type", "application/json"},
          {"Shell-Invoke-Key", "key"},
          {"Origin", "https://lomira.ai"},
          {"Shell-Callback", "12"},
          {"Shell-Error", "4294967295"}};
}

// Compares names exactly, case included: dropping "Content-Type" would leave a "content-type" in
// place. The set is taken by value, so the caller's own stays as it was.
platform::Headers without(platform::Headers headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const auto& h) {
    for (auto n : names)
      if (h.first == n) return true;
    return false;
  });
  return headers;
}

// Removes the old entry before appending, so the name occurs once under this spelling. The header
// moves to the end, and one that was absent is simply added.
platform::Headers with(platform::Headers headers, const std::string& name, const std::string& value) {
  headers = without(headers, {name});
  headers.emplace_back(name, value);
  return headers;
}

// On success it returns a marker that matches no expected error, so a request accepted by mistake
// shows up as a readable mismatch.
std::string error_of(const platform::SchemeRequest& r) {
  auto decoded = decode_scheme_request(r);
  return std::holds_alternative<std::string>(decoded) ? std::get<std::string>(decoded) : "<decoded>";
}

TEST(BridgeDecode, CommandPathIsPercentDecodedWithInvalidUtf8Replaced) {
  EXPECT_EQ(command_from_url("ipc://localhost/plugin%3Aapp%7Cversion"), "plugin:app|version");
  // The hex digits of an escape may be in either case.
  EXPECT_EQ(command_from_url("ipc://localhost/plugin%3aapp%7cversion"), "plugin:app|version");
  EXPECT_EQ(command_from_url("ipc://localhost/plugin:app|version"), "plugin:app|version");
  // The query and the fragment are not part of the command.
  EXPECT_EQ(command_from_url("ipc://localhost/plugin%3Aapp%7Cversion?x=1#y"), "plugin:app|version");
  // 0xFF can't occur in UTF-8, so it becomes U+FFFD, the bytes EF BF BD. The literal is split
  // because a "b" straight after \xBD would be read as another hex digit.
  EXPECT_EQ(command_from_url("ipc://localhost/a%FFb"), "a\xEF\xBF\xBD"
                                                        "b");
  EXPECT_EQ(command_from_url("ipc://localhost/caf%C3%A9"), "caf\xC3\xA9");
  // An empty path gives an empty command, not an error.
  EXPECT_EQ(command_from_url("ipc://localhost/"), "");
  EXPECT_EQ(command_from_url("ipc://localhost/a%2Fb"), "a/b");
}

TEST(BridgeDecode, NumbersAndMediaTypes) {
  EXPECT_EQ(parse_u32("0"), 0u);
  EXPECT_EQ(parse_u32("+7"), 7u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  // The last number is larger than 64 bits can hold, so the range check can't rely on reading into
  // a wider integer first.
  for (auto bad : {"", "+", "-1", "4294967296", "1 ", " 1", "0x1", "1.0", "++1", "99999999999999999999"})
    EXPECT_EQ(parse_u32(bad), std::nullopt) << bad;

  EXPECT_EQ(media_type_essence("application/json"), "application/json");
  EXPECT_EQ(media_type_essence("Application/JSON; charset=utf-8"), "application/json");
  // The semicolon inside the quotes belongs to the value; splitting there would leave a broken
  // second parameter.
  EXPECT_EQ(media_type_essence("text/plain;charset=\"a;b\""), "text/plain");
  // Outer spaces and an empty parameter after the last semicolon are tolerated.
  EXPECT_EQ(media_type_essence(" application/octet-stream ;"), "application/octet-stream");
  // Type and subtype must both be present and free of spaces, and a parameter needs a name, an
  // equals sign and a closed quote.
  for (auto bad : {"", "json", "application/", "/json", "a/b c", "a/b; x", "a/b; =1", "a/b;x=\"open", "a b/c"})
    EXPECT_EQ(media_type_essence(bad), std::nullopt) << bad;
}

TEST(BridgeDecode, WellFormedRequest) {
  auto decoded = decode_scheme_request(post(good_headers(), R"({"a":[1,"\u00e9"]})"));
  // The text after << is evaluated only when the assertion fails, that is when the variant holds
  // the error string, so this get does not throw on success.
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(decoded)) << std::get<std::string>(decoded);
  const auto& r = std::get<CommandRequest>(decoded);
  EXPECT_EQ(r.command, "plugin:app|version");
  EXPECT_EQ(r.callback, 12u);
  EXPECT_EQ(r.error, 4294967295u);
  EXPECT_EQ(r.page_url, "https://lomira.ai");
  EXPECT_EQ(r.invoke_key, "key");
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(r.body), lomira::bridge::PageJson::parse(R"({"a":[1,"é"]})"));
  // Headers read into fields of their own stay in the list too.
  EXPECT_EQ(r.headers.size(), 5u);
}

TEST(BridgeDecode, BodiesByContentType) {
  struct Case {
    // Empty means the header is not sent at all.
    std::optional<std::string> content_type;
    std::string body;
    // The alternative held also says which kind of body is expected: json for a parsed one, a
    // string for raw bytes.
    std::variant<json, std::string /*bytes*/> expected;
  } cases[] = {
      {"application/json", "", json::object()},                         // empty JSON body: {}
      {"application/json; charset=UTF-8", "[1]", json::array({1})},
      {"application/octet-stream", std::string("\x00\xff", 2), std::string("\x00\xff", 2)},
      {std::nullopt, "raw", std::string("raw")},                       // no header: bytes
      {"t\xC3\xA9xt/plain", "raw", std::string("raw")},                // not ASCII: bytes
  };
  for (const auto& c : cases) {
    auto headers = without(good_headers(), {"Content-Type"});
    // Added in lower case, so the decoder has to find the header whatever its case.
    if (c.content_type) headers.emplace_back("content-type", *c.content_type);
    auto decoded = decode_scheme_request(post(headers, c.body));
    ASSERT_TRUE(std::holds_alternative<CommandRequest>(decoded)) << std::get<std::string>(decoded);
    // Refers into `decoded`, which lives until the end of this pass of the loop.
    const Body& body = std::get<CommandRequest>(decoded).body;
    if (auto* j = std::get_if<json>(&c.expected)) {
      EXPECT_EQ(std::get<lomira::bridge::PageJson>(body), lomira::bridge::PageJson(*j));
    } else {
      EXPECT_EQ(std::get<Bytes>(body).data, std::get<std::string>(c.expected));
    }
  }
}

TEST(BridgeDecode, ErrorsInTheirOrder) {
  const auto good = good_headers();
  struct Case {
    // Where several headers are missing, the expected error names the first one checked: without
    // Origin and Shell-Callback it is Origin.
    platform::Headers headers;
    std::string body;
    // Control and non-ASCII bytes fail as "must be a string" before a number is looked for: "\x7f"
    // in Shell-Error gives that error, "1e3" the numeric one.
    std::string error;
  } cases[] = {
      {with(good, "Content-Type", "nonsense"), "{}", "unknown content type"},
      // The content type is checked before the headers.
      {without(with(good, "Content-Type", "bad"), {"Shell-Invoke-Key"}), "{}", "unknown content type"},
      {without(good, {"Shell-Invoke-Key", "Origin", "Shell-Callback", "Shell-Error"}), "{}",
       "missing Shell-Invoke-Key header"},
      {with(good, "Shell-Invoke-Key", "k\xC3\xA9y"), "{}", "Shell invoke key header value must be a string"},
      {with(good, "Shell-Invoke-Key", "a\nb"), "{}", "Shell invoke key header value must be a string"},
      {without(good, {"Origin", "Shell-Callback"}), "{}", "missing Origin header"},
      {with(good, "Origin", "\x01"), "{}", "Origin header value must be a string"},
      {with(good, "Origin", "null"), "{}", "Origin header is not a valid URL"},
      {with(good, "Origin", "lomira.ai"), "{}", "Origin header is not a valid URL"},
      {without(good, {"Shell-Callback", "Shell-Error"}), "{}", "missing Shell-Callback header"},
      {with(good, "Shell-Callback", "\xC3\xA9"), "{}", "Shell callback header value must be a string"},
      {with(good, "Shell-Callback", "-1"), "{}", "Shell callback header value must be a numeric string"},
      {with(good, "Shell-Callback", "4294967296"), "{}", "Shell callback header value must be a numeric string"},
      {without(good, {"Shell-Error"}), "{}", "missing Shell-Error header"},
      {with(good, "Shell-Error", "\x7f"), "{}", "Shell error header value must be a string"},
      {with(good, "Shell-Error", "1e3"), "{}", "Shell error header value must be a numeric string"},
      {with(good, "Content-Type", "text/plain"), "{}", "content type text/plain is not implemented"},
      {with(good, "Content-Type", "Text/Plain; charset=utf-8"), "{}", "content type text/plain is not implemented"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(post(c.headers, c.body)), c.error);

  // Broken JSON: the parser's message, without the library's prefix.
  std::string broken = error_of(post(good, "{broken"));
  // Column 2 is the "b", where a quoted key or a closing brace should stand. Only the start is
  // compared, since the rest is the library's own wording.
  EXPECT_TRUE(broken.starts_with("parse error at line 1, column 2")) << broken;
  // Invalid UTF-8 in a body is an error, unlike in the command path, where it is replaced.
  std::string bad_utf8 = error_of(post(good, "\"\xff\""));
  EXPECT_TRUE(bad_utf8.starts_with("parse error")) << bad_utf8;
}

TEST(BridgeDecode, HugeBodiesDecode) {
  // 32 MiB, sent as raw bytes so that no JSON parsing is involved.
  std::string huge(32 * 1024 * 1024, 'x');
  auto bytes = decode_scheme_request(post(with(good_headers(), "Content-Type", "application/octet-stream"), huge));
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(bytes));
  EXPECT_EQ(std::get<Bytes>(std::get<CommandRequest>(bytes).body).data.size(), huge.size());

  std::string wide = "[";
  // A million elements nested only two levels deep: wide input must pass where deep input would be
  // refused.
  for (int i = 0; i < 1000000; ++i) wide += "[1],";
  // The loop leaves a trailing comma, so one more element is needed before the bracket closes.
  wide += "1]";
  EXPECT_TRUE(std::holds_alternative<CommandRequest>(decode_scheme_request(post(good_headers(), wide))));
}

TEST(BridgeDecode, Messages) {
  // The two raw strings join into one JSON text. The page URL comes as a separate argument, where
  // the scheme takes it from the Origin header.
  auto decoded = decode_message(
      R"({"cmd":"plugin:app|version","callback":1,"error":4294967295,"payload":{"a":1},)"
      R"("options":{"headers":{"Shell-Channel-Id":"5"},"customProtocolIpcBlocked":true},"__SHELL_INVOKE_KEY__":"k"})",
      "https://lomira.ai/chat");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(decoded)) << std::get<std::string>(decoded);
  const auto& r = std::get<CommandRequest>(decoded);
  EXPECT_EQ(r.command, "plugin:app|version");
  EXPECT_EQ(r.callback, 1u);
  EXPECT_EQ(r.error, 4294967295u);
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(r.body), lomira::bridge::PageJson(json({{"a", 1}})));
  ASSERT_EQ(r.headers.size(), 1u);
  // The header name keeps the spelling the page used.
  EXPECT_EQ(r.headers[0], std::make_pair(std::string("Shell-Channel-Id"), std::string("5")));
  EXPECT_EQ(r.invoke_key, "k");
  EXPECT_EQ(r.page_url, "https://lomira.ai/chat");

  // Options may be absent or null; binary payloads come as arrays.
  auto plain = decode_message(R"({"cmd":"c","callback":1,"error":2,"payload":[1,2],"__SHELL_INVOKE_KEY__":"k",)"
                              R"("options":null})",
                              "u");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(plain));
  // The array stays JSON; it isn't turned into Bytes.
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(std::get<CommandRequest>(plain).body), lomira::bridge::PageJson(json::array({1, 2})));

  struct Case {
    // Fields are checked in the order cmd, callback, error, payload, options, invoke key, and each
    // text is valid up to the field it breaks. So {"cmd":5} reports the type of cmd, not the
    // missing callback.
    std::string text, error;
  } cases[] = {
      {"[1]", "invalid type: sequence, expected struct Message"},
      {R"({"callback":1})", "missing field `cmd`"},
      {R"({"cmd":5})", "invalid type: integer `5`, expected a string"},
      {R"({"cmd":"c","callback":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"cmd":"c","callback":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"cmd":"c","callback":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"cmd":"c","callback":1})", "missing field `error`"},
      {R"({"cmd":"c","callback":1,"error":"2"})", "invalid type: string \"2\", expected u32"},
      {R"({"cmd":"c","callback":1,"error":2})", "missing field `payload`"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0,"options":5})",
       "invalid type: integer `5`, expected struct Options"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0,"options":{"headers":{"a":1}}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0,"options":{"customProtocolIpcBlocked":1}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0})", "missing field `__SHELL_INVOKE_KEY__`"},
  };
  for (const auto& c : cases) {
    auto result = decode_message(c.text, "u");
    // These are faults of the text itself, so the result must be a plain string and not a
    // RejectedPayload.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.text;
    EXPECT_EQ(std::get<std::string>(result), c.error) << c.text;
  }
  auto broken = decode_message("{", "u");
  ASSERT_TRUE(std::holds_alternative<std::string>(broken));
  EXPECT_TRUE(std::get<std::string>(broken).starts_with("parse error")) << std::get<std::string>(broken);
}

// A payload sent beside the text is read as the scheme reads a body, and the
// request carries the content type the scheme would give it.
TEST(BridgeDecode, MessagesWithThePayloadBeside) {
  using Payload = platform::ScriptMessage::Payload;
  // Has no payload field, since the payload comes beside it, and names a content type that the
  // decoder must override.
  const std::string text = R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"k",)"
                           R"("options":{"headers":{"X-Test":"t","content-type":"text/plain"}}})";
  auto bytes = decode_message(text, "u", Payload::Bytes, std::string("\0\x01\xff", 3));
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(bytes));
  const auto& b = std::get<CommandRequest>(bytes);
  EXPECT_EQ(std::get<Bytes>(b.body).data, std::string("\0\x01\xff", 3));
  // The page's own content type is gone and the one for the payload's kind is appended; other
  // headers keep their place.
  EXPECT_EQ(b.headers, (platform::Headers{{"X-Test", "t"}, {"Content-Type", "application/octet-stream"}}));

  auto value = decode_message(text, "u", Payload::Json, R"({"a":[1]})");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(value));
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(std::get<CommandRequest>(value).body), lomira::bridge::PageJson(json({{"a", json::array({1})}})));
  // The lookup ignores case and would meet the page's "text/plain" first if that entry had been
  // kept.
  EXPECT_EQ(*find_header(std::get<CommandRequest>(value).headers, "content-type"), "application/json");

  auto empty = decode_message(text, "u", Payload::Json, "");
  ASSERT_TRUE(std::holds_alternative<CommandRequest>(empty));
  // An empty payload counts as {}, just as an empty JSON body does in the scheme.
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(std::get<CommandRequest>(empty).body), lomira::bridge::PageJson(json::object()));

  // A broken payload goes to the failure callback; a broken text to the console.
  auto broken = decode_message(text, "u", Payload::Json, "[1,");
  ASSERT_TRUE(std::holds_alternative<RejectedPayload>(broken));
  // The 2 is the failure callback's id from the text, so it is known although the payload can't be
  // read.
  EXPECT_EQ(std::get<RejectedPayload>(broken).error, 2u);
  EXPECT_TRUE(std::get<RejectedPayload>(broken).text.starts_with("parse error")) << std::get<RejectedPayload>(broken).text;
  // Both parts are faulty here. The text is judged first, so the missing key is reported and the
  // broken payload is not mentioned.
  auto no_key = decode_message(R"({"cmd":"c","callback":1,"error":2})", "u", Payload::Json, "[1,");
  ASSERT_TRUE(std::holds_alternative<std::string>(no_key));
  EXPECT_EQ(std::get<std::string>(no_key), "missing field `__SHELL_INVOKE_KEY__`");
}

}  // namespace
}  // namespace lomira::bridge
