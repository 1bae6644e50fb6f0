// Deeply nested values from a page: refused while they are read, with the
// parser's message, on both transports; values at the deepest admitted
// nesting go through every later step (argument errors, emission, answers,
// channels) on a thread whose stack is as small as a secondary thread's on
// macOS (512 KiB).
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <variant>

#include "bridge/answer.h"
#include "bridge/args.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/json_reader.h"
#include "bridge/protocol.h"
#include "bridge/request.h"
#include "commands/modules.h"
#include "support/bridge_fakes.h"
#include "support/command_runner.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// {"a":{"a":...{"a":1}...}} with `depth` objects.
std::string nested_objects(std::size_t depth) {
  std::string s;
  s.reserve(depth * 6 + 1);
  for (std::size_t i = 0; i < depth; ++i) s += "{\"a\":";
  s += '1';
  s.append(depth, '}');
  return s;
}

lomira::bridge::PageJson nested_value(std::size_t depth) {
  return std::get<lomira::bridge::PageJson>(parse_json(nested_arrays(depth), depth));
}

// Runs `work` on a thread with a stack of `bytes` and waits for it.
void run_with_stack(std::size_t bytes, std::function<void()> work) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto call = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, call, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

constexpr std::size_t kSmallStack = 512 * 1024;
constexpr std::size_t kMillion = 1000000;

platform::SchemeRequest post(std::string body) {
  return {"main",
          "POST",
          "ipc://localhost/plugin%3Aevent%7Cemit",
          {{"Content-Type", "application/json"},
           {"Shell-Invoke-Key", test_support::BridgeShell::kInvokeKey},
           {"Origin", "https://lomira.ai"},
           {"Shell-Callback", "1"},
           {"Shell-Error", "2"}},
          std::move(body)};
}

std::string message_with_payload(const std::string& payload) {
  return R"({"cmd":"plugin:event|emit","callback":1,"error":2,"payload":)" + payload +
         R"(,"__SHELL_INVOKE_KEY__":"k"})";
}

TEST(DeepValues, AMillionLevelsAreRefusedWhileReadingWithTheParsersMessage) {
  const std::string too_deep = "parse error at line 1, column 129: nesting deeper than 128 levels";
  std::string error;
  run_with_stack(kSmallStack, [&] {
    auto decoded = decode_scheme_request(post(nested_arrays(kMillion)));
    error = std::holds_alternative<std::string>(decoded) ? std::get<std::string>(decoded) : "<decoded>";
  });
  EXPECT_EQ(error, too_deep);

  // Objects count as arrays do; the column is that of the first "{" past the limit.
  auto objects = decode_scheme_request(post("\n  " + nested_objects(kMillion)));
  ASSERT_TRUE(std::holds_alternative<std::string>(objects));
  EXPECT_EQ(std::get<std::string>(objects),
            "parse error at line 2, column " + std::to_string(2 + 128 * 5 + 1) + ": nesting deeper than 128 levels");

  // A syntax error before the limit is reported as such.
  auto broken = decode_scheme_request(post("[[x" + nested_arrays(kMillion)));
  ASSERT_TRUE(std::holds_alternative<std::string>(broken));
  EXPECT_TRUE(std::get<std::string>(broken).starts_with("parse error at line 1, column 3: syntax error"))
      << std::get<std::string>(broken);

  // The message transport: the arguments sit one level down, in "payload".
  auto message = decode_message(message_with_payload(nested_arrays(kMillion)), "https://lomira.ai/");
  ASSERT_TRUE(std::holds_alternative<std::string>(message));
  // The payload's 129th "[" opens level 130.
  const std::size_t payload_at = message_with_payload("").find("\"payload\":") + 10;
  EXPECT_EQ(std::get<std::string>(message), "parse error at line 1, column " + std::to_string(payload_at + 129) +
                                                ": nesting deeper than 129 levels");
}

TEST(DeepValues, TheDeepestAdmittedNestingIsReadOnBothTransports) {
  // 128 levels in the body; in a message, the payload may nest 128 levels too.
  EXPECT_TRUE(std::holds_alternative<CommandRequest>(decode_scheme_request(post(nested_arrays(128)))));
  EXPECT_TRUE(std::holds_alternative<std::string>(decode_scheme_request(post(nested_arrays(129)))));
  EXPECT_TRUE(std::holds_alternative<CommandRequest>(
      decode_message(message_with_payload(nested_arrays(128)), "https://lomira.ai/")));
  EXPECT_TRUE(std::holds_alternative<std::string>(
      decode_message(message_with_payload(nested_arrays(129)), "https://lomira.ai/")));
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(std::holds_alternative<CommandRequest>(
      decode_scheme_request(post("[\"" + std::string(1000, '[') + "\\\"{{\"]"))));
}

TEST(DeepValues, TheScriptTransportsAnswerTheRefusal) {
  test_support::BridgeShell shell;
  shell.add_webview();
  auto response = shell.scheme(post(nested_arrays(kMillion)));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 500);
  EXPECT_EQ(response->body, "parse error at line 1, column 129: nesting deeper than 128 levels");

  std::optional<platform::MessageReply> reply;
  platform::ScriptMessage message;
  message.webview_label = "main";
  message.frame_url = "https://lomira.ai/";
  message.body = message_with_payload(nested_arrays(kMillion));
  message.reply = [&](platform::MessageReply r) { reply = std::move(r); };
  handle_ipc_message(shell.app, std::move(message));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, platform::MessageReply::Kind::ConsoleError);
  EXPECT_TRUE(reply->data.starts_with("parse error at line 1, column ")) << reply->data;
}

TEST(DeepValues, EveryStepAfterReadingIsSafeAtTheDeepestAdmittedNesting) {
  test_support::BridgeShell shell;
  auto& view = shell.add_webview();
  // The body object is the first level: its argument values nest 127 more.
  const json deep = nested_value(kMaxArgumentDepth - 1);
  run_with_stack(kSmallStack, [&] {
    // Reading, copying and releasing the request.
    auto decoded = decode_scheme_request(post(R"({"payload":)" + nested_arrays(kMaxArgumentDepth - 1) + "}"));
    ASSERT_TRUE(std::holds_alternative<CommandRequest>(decoded));
    CommandRequest copy = std::get<CommandRequest>(decoded);
    EXPECT_EQ(std::get<lomira::bridge::PageJson>(copy.body)["payload"], lomira::bridge::PageJson(deep));

    // A wrongly typed argument: the error names the type only.
    Invocation inv;
    inv.command = "listen";
    inv.body = json{{"event", deep}};
    try {
      Args(inv).string("event");
      ADD_FAILURE() << "accepted";
    } catch (const CommandError& e) {
      EXPECT_EQ(e.value, "invalid args `event` for command `listen`: invalid type: sequence, expected a string");
    }

    // Emission, the answer on both transports, and a channel.
    EXPECT_NE(delivery_script("e", deep, {1}).find("payload: " + nested_arrays(127) + "}"), std::string::npos);
    CommandAnswer answer;
    Resolver([&](CommandAnswer a) { answer = std::move(a); }).resolve(deep);
    EXPECT_EQ(answer.data, nested_arrays(127));
    EXPECT_EQ(scheme_answer(answer).body, nested_arrays(127));
    EXPECT_NE(message_answer_script(answer, 1, 2).find(nested_arrays(127)), std::string::npos);
    Channel(shell.app, "main", 5).send(deep);
  });
  shell.platform.run_pending();  // the channel's scripts were posted to the main thread
  ASSERT_EQ(view.evaluated().size(), 2u);  // the channel's value and its end
  EXPECT_NE(view.evaluated()[0].find(nested_arrays(127)), std::string::npos);
}

TEST(DeepValues, TheEventCommandsAnswerDeepArgumentsAtTheLimit) {
  test_support::FakeShell shell;
  shell.add_window("main");
  auto& view = shell.add_webview("main", "main");
  const auto module = commands::make_event_module(shell.app);
  const json deep = nested_value(kMaxArgumentDepth - 1);

  auto wrong = shell.runner.call(module, "listen", json{{"event", deep}, {"target", {{"kind", "Any"}}}});
  ASSERT_TRUE(wrong && wrong->error());
  EXPECT_EQ(wrong->value(), "invalid args `event` for command `listen`: invalid type: sequence, expected a string");

  auto listened = shell.runner.call(module, "listen", json{{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
  ASSERT_TRUE(listened && listened->ok());
  auto emitted = shell.runner.call(module, "emit", json{{"event", "e"}, {"payload", deep}});
  ASSERT_TRUE(emitted && emitted->ok());
  shell.platform.run_pending();
  ASSERT_FALSE(view.evaluated().empty());
  EXPECT_NE(view.evaluated().back().find("payload: " + nested_arrays(127) + "}"), std::string::npos);
}

}  // namespace
}  // namespace lomira::bridge
