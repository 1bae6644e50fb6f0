// The common path: invoke key, origin of the calling page, access decision,
// module and command lookup; and both transports' answers.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "access/types.h"
#include "bridge/answer.h"
#include "bridge/dispatch.h"
#include "bridge/invoke_key.h"
#include "bridge/module_registry.h"
#include "bridge/protocol.h"
#include "support/bridge_fakes.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;
using test_support::BridgeShell;
using test_support::header;

// A message from the web view `label`'s frame at `frame_url`, answered by
// scripts (no reply function, the payload inside the text).
platform::ScriptMessage message_from(std::string label, std::string body, std::optional<std::string> frame_url) {
  // The reply and payload fields stay at their defaults. A frame_url of nullopt is kept as nullopt
  // and stands for a sender whose page could not be established.
  platform::ScriptMessage m;
  m.webview_label = std::move(label);
  m.body = std::move(body);
  m.frame_url = std::move(frame_url);
  return m;
}

// Each refused text is close to the key in one way: the last character differs, the first differs,
// it is one character short, one too long, or empty. A comparison that stopped at the shorter
// length or skipped either end would let one of them through.
TEST(BridgeInvokeKey, ComparesWholeTexts) {
  EXPECT_TRUE(invoke_key_matches("0123456789abcdefghij", "0123456789abcdefghij"));
  // The braces hold plain C strings, so each entry ends at its first NUL when it becomes a string
  // view. The last one is therefore compared as the 19 characters before its \0.
  for (auto other : {"0123456789abcdefghiJ", "1123456789abcdefghij", "0123456789abcdefghi", "0123456789abcdefghijk",
                     "", "0123456789abcdefghi\0"})
    EXPECT_FALSE(invoke_key_matches("0123456789abcdefghij", other)) << other;
  // The explicit length of 20 keeps the trailing NUL inside the view. Both texts are then 20 bytes
  // long and differ only in the last byte, so the length alone cannot decide the result.
  EXPECT_FALSE(invoke_key_matches("0123456789abcdefghij", std::string_view("0123456789abcdefghi\0", 20)));
}

// A request with a wrong key gets no answer at all, not even an error answer, so the page learns
// nothing from it. The only trace is the line on stderr.
TEST(BridgeInvokeKey, AWrongKeyIsDroppedWithOneLineAndNoKey) {
  BridgeShell shell;
  shell.add_webview();
  auto request = BridgeShell::request("plugin:app|version");
  request.invoke_key = "ZZZZZZZZZZZZZZZZZZZZ";
  // The capture is opened just before the dispatch and closed right after it, so the text compared
  // below holds only what was written during this one call.
  testing::internal::CaptureStderr();
  auto answer = shell.dispatch(request, "main", std::chrono::milliseconds(200));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answer);
  // Comparing the whole text, newline included, also shows that nothing else was logged. The two
  // searches after it name the rule itself: neither the expected key nor the offered one may reach
  // the log.
  EXPECT_EQ(err, "command request dropped: its invoke key does not match this launch's key\n");
  EXPECT_EQ(err.find(BridgeShell::kInvokeKey), std::string::npos);
  EXPECT_EQ(err.find("ZZZZ"), std::string::npos);
}

// One row of the refusal table: what is asked, by which page, in which web view, and the answer
// expected.
struct DispatchCase {
  std::string command;
  std::string page;
  std::string webview;  // "main" in window "main"; "side" in window "other"
  CommandAnswer::Kind kind;
  // Compared with the answer's data as text, not as parsed JSON, so a string value needs its
  // quotes and the spacing must match exactly.
  std::string value;  // JSON text
};

// The error text tells which step stopped a request. "not allowed by ACL" comes from the access
// decision and repeats the full command. "plugin tray not found" means access was granted but no
// such module is registered. "Command register_listener not found" means the module exists but
// lacks the command, which is named without its "plugin:app|" prefix. The channel module's fetch
// reaches its handler even from a foreign page: the answer is the handler's own complaint about a
// missing header.
TEST(BridgeDispatch, RefusalTable) {
  BridgeShell shell;
  shell.add_webview("main", "main");
  shell.add_webview("side", "other");
  // The handler echoes the command it was given, so the matching row also shows that an
  // application command arrives under its full name.
  shell.app.modules().add_app_command("app_only", [](Invocation& inv) { inv.resolver.resolve(inv.command); });
  const auto ok = CommandAnswer::Kind::Json;
  const auto err = CommandAnswer::Kind::Error;
  const DispatchCase cases[] = {
      {"plugin:app|version", "https://lomira.ai", "main", ok, R"("0.1.0")"},
      {"plugin:app|version", "https://lomira.ai:443", "main", ok, R"("0.1.0")"},
      {"plugin:app|version", "https://lomira.ai/chat/1?q#f", "main", ok, R"("0.1.0")"},
      {"plugin:app|version", "shell://localhost", "main", ok, R"("0.1.0")"},
      {"plugin:app|name", "https://lomira.ai", "main", ok, R"("lomira-ai")"},
      {"plugin:app|shell_version", "https://lomira.ai", "main", ok, R"("2.10.3")"},
      {"plugin:app|identifier", "https://lomira.ai", "main", ok, R"("org.lomira.ai.desktop")"},
      {"plugin:app|bundle_type", "https://lomira.ai", "main", ok, R"("app")"},
      // Another host, plain http, another port, an opaque page: remote.
      {"plugin:app|version", "https://evil.example", "main", err, R"("Command plugin:app|version not allowed by ACL")"},
      {"plugin:app|version", "http://lomira.ai", "main", err, R"("Command plugin:app|version not allowed by ACL")"},
      {"plugin:app|version", "https://lomira.ai:8443", "main", err,
       R"("Command plugin:app|version not allowed by ACL")"},
      {"plugin:app|version", "about:blank", "main", err, R"("Command plugin:app|version not allowed by ACL")"},
      // Another window.
      {"plugin:app|version", "https://lomira.ai", "side", err, R"("Command plugin:app|version not allowed by ACL")"},
      {"plugin:window|set_title", "https://lomira.ai", "main", err,
       R"("Command plugin:window|set_title not allowed by ACL")"},
      {"plugin:tray|new", "https://lomira.ai", "main", err, R"("plugin tray not found")"},
      {"plugin:app|register_listener", "https://lomira.ai", "main", err, R"("Command register_listener not found")"},
      {"plugin:app|version|x", "https://lomira.ai", "main", err, R"("Command plugin:app|version|x not allowed by ACL")"},
      {"plugin:app", "https://lomira.ai", "main", err, R"("Command plugin:app not allowed by ACL")"},
      {"plugin:", "https://lomira.ai", "main", err, R"("Command plugin: not allowed by ACL")"},
      {"version", "https://lomira.ai", "main", err, R"("Command version not found")"},
      // Application commands are exempt, from any page.
      {"app_only", "https://evil.example", "side", ok, R"("app_only")"},
      {"plugin:__SHELL_CHANNEL__|fetch", "https://evil.example", "side", err, R"("missing channel id header")"},
  };
  for (const auto& c : cases) {
    auto answer = shell.dispatch(BridgeShell::request(c.command, c.page), c.webview);
    // Stops the test if a row got no answer, because the lines below dereference it.
    ASSERT_TRUE(answer) << c.command << " " << c.page;
    EXPECT_EQ(answer->kind, c.kind) << c.command << " " << c.page << " " << c.webview;
    EXPECT_EQ(answer->data, c.value) << c.command << " " << c.page << " " << c.webview;
  }
}

// The handler copies what it was handed into a local and then fails on purpose, so one dispatch
// checks both the fields of the invocation and the way a thrown error becomes an answer.
TEST(BridgeDispatch, HandlerReceivesTheInvocation) {
  BridgeShell shell;
  shell.add_webview();
  // Captured by reference in the handler below, so it has to outlive the dispatch.
  Invocation seen;
  CommandModule app;
  app.name = "app";
  app.commands["version"] = [&](Invocation& inv) {
    seen.command = inv.command;
    seen.body = inv.body;
    seen.headers = inv.headers;
    seen.webview_label = inv.webview_label;
    seen.window_label = inv.window_label;
    seen.grants = inv.grants;
    seen.app = inv.app;
    // A handler may refuse by throwing instead of using the resolver. The nested braces build the
    // object {"thrown":true}, which comes back unchanged as the data of an Error answer.
    throw CommandError(json{{"thrown", true}});
  };
  // The shell already answers the app module's commands, as the table above shows. Adding a module
  // of the same name puts this one in its place.
  shell.app.modules().add(app);
  auto request = BridgeShell::request("plugin:app|version", "https://lomira.ai", json{{"a", 1}});
  request.headers = {{"X-Test", "1"}};
  auto answer = shell.dispatch(request);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(answer->data, R"({"thrown":true})");
  // The page asked for "plugin:app|version"; the module's handler sees only the part after the
  // bar.
  EXPECT_EQ(seen.command, "version");
  EXPECT_EQ(std::get<lomira::bridge::PageJson>(seen.body), lomira::bridge::PageJson({{"a", 1}}));
  EXPECT_EQ(seen.headers, request.headers);
  EXPECT_EQ(seen.webview_label, "main");
  EXPECT_EQ(seen.window_label, "main");
  ASSERT_TRUE(seen.grants);
  // The grants that let the call through travel with it, here exactly one.
  EXPECT_EQ(seen.grants->size(), 1u);
  EXPECT_EQ(seen.app, &shell.app);
}

// The app's own origin follows from its start address. Scheme, host and port count and the path
// does not: the page without /index.html is accepted.
TEST(BridgeDispatch, LoopbackStartAddressIsTheAppsOwnOrigin) {
  BridgeShell shell("http://127.0.0.1:8123/index.html");
  shell.add_webview();
  EXPECT_EQ(shell.dispatch(BridgeShell::request("plugin:app|version", "http://127.0.0.1:8123"))->kind,
            CommandAnswer::Kind::Json);
  for (auto page : {"http://localhost:8123", "http://127.0.0.1:8124", "https://lomira.ai"})
    EXPECT_EQ(shell.dispatch(BridgeShell::request("plugin:app|version", page))->kind, CommandAnswer::Kind::Error)
        << page;
}

// ---- the "ipc" scheme ---------------------------------------------------------------

platform::SchemeRequest scheme_request(std::string method, std::string webview = "main") {
  // A complete, acceptable request. The URL's path decodes to plugin:app|version, since %3A is a
  // colon and %7C a bar. Shell-Error must stay the last header, because a test below removes it
  // with pop_back.
  return {std::move(webview),
          std::move(method),
          "ipc://localhost/plugin%3Aapp%7Cversion",
          {{"Content-Type", "application/json"},
           {"Shell-Invoke-Key", BridgeShell::kInvokeKey},
           {"Origin", "https://lomira.ai"},
           {"Shell-Callback", "1"},
           {"Shell-Error", "2"}},
          ""};
}

// Error responses need these headers as well. The page calls across origins, and the browser hides
// Shell-Response from its scripts unless that header is listed as exposed.
void expect_common_headers(const platform::SchemeResponse& r) {
  EXPECT_EQ(header(r.headers, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(header(r.headers, "Access-Control-Expose-Headers"), "Shell-Response");
}

TEST(BridgeScheme, TransportAnswers) {
  BridgeShell shell;
  shell.add_webview();

  // OPTIONS is the browser's preflight. It is answered before the web view is looked up, so even
  // an unknown label gets 200.
  auto options = shell.scheme(scheme_request("OPTIONS", "gone"));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->status, 200);
  EXPECT_EQ(options->body, "");
  EXPECT_EQ(header(options->headers, "Access-Control-Allow-Headers"), "*");
  expect_common_headers(*options);

  // The method is compared with case, so "post" is refused just like GET.
  for (auto method : {"GET", "PUT", "post"}) {
    auto r = shell.scheme(scheme_request(method));
    EXPECT_EQ(r->status, 405) << method;
    EXPECT_EQ(r->body, "only POST and OPTIONS are allowed");
    EXPECT_EQ(header(r->headers, "Content-Type"), "text/plain");
    expect_common_headers(*r);
  }

  auto gone = shell.scheme(scheme_request("POST", "gone"));
  EXPECT_EQ(gone->status, 500);
  EXPECT_EQ(gone->body, "failed to acquire webview reference");

  auto bad = scheme_request("POST");
  // Drops Shell-Error, the last header, so decoding fails before there is any command to run. Such
  // a failure is a 500 in plain text, not a JSON answer.
  bad.headers.pop_back();
  auto decoding = shell.scheme(bad);
  EXPECT_EQ(decoding->status, 500);
  EXPECT_EQ(decoding->body, "missing Shell-Error header");
  EXPECT_EQ(header(decoding->headers, "Content-Type"), "text/plain");
  expect_common_headers(*decoding);

  auto ok = shell.scheme(scheme_request("POST"));
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, R"("0.1.0")");
  EXPECT_EQ(header(ok->headers, "Content-Type"), "application/json");
  EXPECT_EQ(header(ok->headers, "Shell-Response"), "ok");
  expect_common_headers(*ok);

  auto refused_request = scheme_request("POST");
  refused_request.url = "ipc://localhost/plugin%3Awindow%7Cset_title";
  auto refused = shell.scheme(refused_request);
  // A refused command is still a successful exchange, hence status 200. The page tells the outcome
  // apart by Shell-Response, which is "error" here and "ok" above.
  EXPECT_EQ(refused->status, 200);
  EXPECT_EQ(refused->body, R"("Command plugin:window|set_title not allowed by ACL")");
  EXPECT_EQ(header(refused->headers, "Content-Type"), "application/json");
  EXPECT_EQ(header(refused->headers, "Shell-Response"), "error");
}

TEST(BridgeScheme, BytesAnswerAndEmptyJsonBody) {
  BridgeShell shell;
  shell.add_webview();
  json seen;
  shell.app.modules().add_app_command("bytes", [&](Invocation& inv) {
    // std::get throws if the body is held as anything but JSON, so this line also checks how the
    // empty body was decoded.
    seen = std::get<lomira::bridge::PageJson>(inv.body);
    // The length is given because the first byte is NUL; without it the string would be empty.
    inv.resolver.resolve_bytes(std::string("\x00\xff", 2));
  });
  auto request = scheme_request("POST");
  request.url = "ipc://localhost/bytes";
  auto r = shell.scheme(request);
  // An empty body sent as application/json reaches the handler as {}, not as null or a parse
  // error.
  EXPECT_EQ(seen, json::object());
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, std::string("\x00\xff", 2));
  EXPECT_EQ(header(r->headers, "Content-Type"), "application/octet-stream");
  EXPECT_EQ(header(r->headers, "Shell-Response"), "ok");
}

TEST(BridgeScheme, AnAsynchronousHandlerAnswersOnce) {
  BridgeShell shell;
  shell.add_webview();
  // Three answers are attempted and the first one wins; the later resolve and the reject must have
  // no effect.
  shell.app.modules().add_app_command("later", async_handler([](Invocation& inv) {
    inv.resolver.resolve(1);
    inv.resolver.resolve(2);
    inv.resolver.reject("no");
  }));
  // The answer comes from a worker thread; responders are thread-safe.
  std::mutex mutex;
  int responses = 0;
  std::string body;
  auto request = scheme_request("POST");
  request.url = "ipc://localhost/later";
  handle_ipc_request(shell.app, request, [&](platform::SchemeResponse r) {
    std::lock_guard lock(mutex);
    ++responses;
    body = r.body;
  });
  // The condition takes the lock because the responder may be writing both variables from the
  // worker thread at that moment.
  shell.platform.drain_until([&] {
    std::lock_guard lock(mutex);
    return responses > 0;
  });
  // Leaves time for a second or third answer to arrive before counting. The lock is not held
  // during the sleep, as a late responder would otherwise block on it and go uncounted.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard lock(mutex);
  EXPECT_EQ(responses, 1);
  EXPECT_EQ(body, "1");
}

// ---- the message handler --------------------------------------------------------------

TEST(BridgeMessage, AnswersAsScripts) {
  // 5 is the success callback and 6 the failure callback. The kind of the answer picks between
  // them, and its JSON text is pasted in as the argument.
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Json, R"("0.1.0")"}, 5, 6),
            R"(window.__SHELL_INTERNALS__.runCallback(5, "0.1.0"))");
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Error, R"("no")"}, 5, 6),
            R"(window.__SHELL_INTERNALS__.runCallback(6, "no"))");
  // Bytes become an array of unsigned values, so \xfe is written as 254 and not as a negative
  // number.
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Bytes, std::string("\x01\xfe", 2)}, 5, 6),
            "window.__SHELL_INTERNALS__.runCallback(5, [1,254])");

  // Objects and arrays over 10240 bytes go through JSON.parse, escaped.
  std::string at_limit = "[\"" + std::string(10236, 'a') + "\"]";
  // 10236 letters plus the two brackets and two quotes make exactly 10240 bytes, the largest size
  // still pasted in directly.
  ASSERT_EQ(at_limit.size(), 10240u);
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Json, at_limit}, 5, 6),
            "window.__SHELL_INTERNALS__.runCallback(5, " + at_limit + ")");
  std::string over = "{\"k\":\"it's \\\"q\\\"" + std::string(10240, 'b') + "\"}";
  // The JSON text now sits inside a single-quoted script string, so its apostrophe gets a
  // backslash and each of its own backslashes is doubled. Otherwise the script parser would
  // consume the \" escapes before JSON.parse saw them.
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Json, over}, 5, 6),
            "window.__SHELL_INTERNALS__.runCallback(5, JSON.parse('{\"k\":\"it\\'s \\\\\"q\\\\\"" +
                std::string(10240, 'b') + "\"}'))");
  // At 20002 bytes this is far over the limit, but it is a plain string, so it is still pasted in
  // directly.
  std::string long_string = "\"" + std::string(20000, 'c') + "\"";
  EXPECT_EQ(message_answer_script({CommandAnswer::Kind::Json, long_string}, 5, 6),
            "window.__SHELL_INTERNALS__.runCallback(5, " + long_string + ")");
}

TEST(BridgeMessage, UnknownSenderUnparsableMessageAndAnswer) {
  BridgeShell shell;
  auto& view = shell.add_webview();
  const std::string good = R"({"cmd":"plugin:app|version","callback":3,"error":4,"payload":{},)"
                           R"("__SHELL_INVOKE_KEY__":")" + std::string(BridgeShell::kInvokeKey) + R"("})";

  // The sending frame could not be established: nothing happens.
  handle_ipc_message(shell.app, message_from("main", good, std::nullopt));
  // The web view is gone: ignored.
  handle_ipc_message(shell.app, message_from("gone", good, "https://lomira.ai/"));
  // Runs whatever was queued, so the empty list below means that nothing was sent, not that it was
  // still waiting.
  shell.platform.run_pending();
  EXPECT_TRUE(view.evaluated().empty());

  // A message that cannot be decoded yields no callback ids, so its error can only go to the
  // page's console.
  handle_ipc_message(shell.app, message_from("main", R"({"cmd":5})", "https://lomira.ai/"));
  handle_ipc_message(shell.app, message_from("main", good, "https://lomira.ai/chat"));
  // The same text, key included, is refused when it comes from another page: the origin is taken
  // from the frame URL, not from the message. The refusal goes to callback 4, the failure one.
  handle_ipc_message(shell.app, message_from("main", good, "https://evil.example/"));
  shell.platform.run_pending();
  auto scripts = view.evaluated();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], R"(console.error("invalid type: integer `5`, expected a string"))");
  EXPECT_EQ(scripts[1], R"(window.__SHELL_INTERNALS__.runCallback(3, "0.1.0"))");
  EXPECT_EQ(scripts[2], R"(window.__SHELL_INTERNALS__.runCallback(4, "Command plugin:app|version not allowed by ACL"))");
}

// A backend that can reply to the message gets every answer as a reply for the
// sending document's answer function; nothing runs in the page.
TEST(BridgeMessage, AnswersThroughTheReply) {
  using Kind = platform::MessageReply::Kind;
  using Payload = platform::ScriptMessage::Payload;
  BridgeShell shell;
  auto& view = shell.add_webview();
  const std::string key = std::string(BridgeShell::kInvokeKey);
  const std::string good = R"({"cmd":"plugin:app|version","callback":3,"error":4,"payload":{},)"
                           R"("__SHELL_INVOKE_KEY__":")" + key + R"("})";
  std::vector<platform::MessageReply> replies;
  // By default the payload is inside the text, as in the test above. The last two parameters place
  // it beside the text instead.
  auto message = [&](std::string body, std::string url, Payload kind = Payload::InText, std::string payload = {}) {
    platform::ScriptMessage m;
    m.webview_label = "main";
    m.body = std::move(body);
    m.frame_url = std::move(url);
    m.reply = [&replies](platform::MessageReply reply) { replies.push_back(std::move(reply)); };
    m.payload_kind = kind;
    m.payload = std::move(payload);
    return m;
  };
  handle_ipc_message(shell.app, message(R"({"cmd":5})", "https://lomira.ai/"));
  handle_ipc_message(shell.app, message(good, "https://lomira.ai/chat"));
  handle_ipc_message(shell.app, message(good, "https://evil.example/"));
  // With the payload beside the text, as the scheme carries a body: one that
  // cannot be parsed is refused to the failure callback with the parser's
  // text, as the scheme refuses it.
  const std::string envelope = R"({"cmd":"plugin:app|version","callback":7,"error":8,"__SHELL_INVOKE_KEY__":")" +
                               key + R"("})";
  handle_ipc_message(shell.app, message(envelope, "https://lomira.ai/", Payload::Json, "{broken"));
  // An empty payload marked as JSON is accepted like an empty scheme body, so this call succeeds
  // and answers callback 7, while the broken one before it goes to 8.
  handle_ipc_message(shell.app, message(envelope, "https://lomira.ai/", Payload::Json, ""));
  shell.platform.run_pending();
  EXPECT_TRUE(view.evaluated().empty());
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0].kind, Kind::ConsoleError);
  EXPECT_EQ(replies[0].data, "invalid type: integer `5`, expected a string");
  EXPECT_EQ(replies[1].kind, Kind::Json);
  EXPECT_EQ(replies[1].target, 3u);
  EXPECT_EQ(replies[1].data, R"("0.1.0")");
  EXPECT_EQ(replies[2].kind, Kind::Json);
  EXPECT_EQ(replies[2].target, 4u);
  EXPECT_EQ(replies[2].data, R"("Command plugin:app|version not allowed by ACL")");
  EXPECT_EQ(replies[3].kind, Kind::Json);
  EXPECT_EQ(replies[3].target, 8u);
  // The expected text is not spelled out. It is obtained by decoding the same broken body as a
  // scheme request, which yields an error string, and quoting that as JSON. This ties both
  // transports to one wording.
  EXPECT_EQ(replies[3].data, nlohmann::json(std::get<std::string>(decode_scheme_request(platform::SchemeRequest{
                                                "main", "POST", "ipc://localhost/plugin%3Aapp%7Cversion",
                                                {{"Content-Type", "application/json"},
                                                 {"Shell-Invoke-Key", key},
                                                 {"Origin", "https://lomira.ai"},
                                                 {"Shell-Callback", "7"},
                                                 {"Shell-Error", "8"}},
                                                "{broken"})))
                                 .dump());
  EXPECT_EQ(replies[4].target, 7u);
  EXPECT_EQ(replies[4].data, R"("0.1.0")");

  // Byte answers stay bytes.
  const platform::MessageReply bytes = message_reply({CommandAnswer::Kind::Bytes, std::string("\x01\xfe", 2)}, 5, 6);
  // Unlike the script form, which spells bytes out as [1,254], a reply carries the two raw bytes.
  EXPECT_EQ(bytes.kind, Kind::Bytes);
  EXPECT_EQ(bytes.target, 5u);
  EXPECT_EQ(bytes.data, std::string("\x01\xfe", 2));
}

}  // namespace
}  // namespace lomira::bridge
