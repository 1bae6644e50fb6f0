// Answers whose values hold bytes that are not UTF-8 (file names, say) reach
// the page as text with each invalid sequence replaced by U+FFFD, on every
// answer path: never as the JSON library's exception text.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "bridge/answer.h"
#include "bridge/command.h"
#include "bridge/resolver.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;

const std::string kLatin1Name = "/home/ann/caf\xe9 cr\xe8me.txt";  // not UTF-8
const std::string kReplaced = "/home/ann/caf\xEF\xBF\xBD cr\xEF\xBF\xBDme.txt";

CommandAnswer answer_of(const std::function<void(Resolver&)>& give) {
  CommandAnswer answer{CommandAnswer::Kind::Json, "<none>"};
  Resolver resolver([&](CommandAnswer a) { answer = std::move(a); });
  give(resolver);
  return answer;
}

TEST(AnswerText, InvalidUtf8BecomesTheReplacementCharacterOnEveryAnswerPath) {
  using K = CommandAnswer::Kind;
  struct Case {
    const char* what;
    std::function<void(Resolver&)> give;
    K kind;
    std::string data;
  };
  const Case cases[] = {
      {"a text value", [](Resolver& r) { r.resolve(json(kLatin1Name)); }, K::Json, "\"" + kReplaced + "\""},
      {"a built object", [](Resolver& r) { r.resolve(nlohmann::ordered_json{{"path", kLatin1Name}, {"a", 1}}); },
       K::Json, R"({"path":")" + kReplaced + R"(","a":1})"},
      {"a key", [](Resolver& r) { r.resolve(json{{kLatin1Name, true}}); }, K::Json, "{\"" + kReplaced + "\":true}"},
      {"a JSON text", [](Resolver& r) { r.resolve_json_text("[\"" + kLatin1Name + "\"]"); }, K::Json,
       "[\"" + kReplaced + "\"]"},
      {"a failure text", [](Resolver& r) { r.reject(kLatin1Name); }, K::Error, "\"" + kReplaced + "\""},
      {"a failure value", [](Resolver& r) { r.reject(json::array({kLatin1Name})); }, K::Error,
       "[\"" + kReplaced + "\"]"},
      {"bytes stay as they are", [](Resolver& r) { r.resolve_bytes("\xe9\xff"); }, K::Bytes, "\xe9\xff"},
  };
  for (const auto& c : cases) {
    const CommandAnswer a = answer_of(c.give);
    EXPECT_EQ(a.kind, c.kind) << c.what;
    EXPECT_EQ(a.data, c.data) << c.what;
    if (a.kind == K::Bytes) continue;
    // The scheme's body, the message script and the message reply carry that text.
    EXPECT_EQ(scheme_answer(a).body, c.data) << c.what;
    EXPECT_EQ(message_answer_script(a, 1, 2),
              "window.__SHELL_INTERNALS__.runCallback(" + std::string(a.kind == K::Error ? "2" : "1") + ", " +
                  c.data + ")")
        << c.what;
    const platform::MessageReply reply = message_reply(a, 1, 2);
    EXPECT_EQ(reply.target, a.kind == K::Error ? 2u : 1u) << c.what;
    EXPECT_EQ(reply.data, c.data) << c.what;
  }
  // A transport error quoting what the page sent, on the scheme and as a message reply.
  EXPECT_EQ(scheme_error(500, "bad \xff").body, "bad \xEF\xBF\xBD");
  EXPECT_EQ(message_error_reply("bad \xff").data, "bad \xEF\xBF\xBD");
}

TEST(AnswerText, AHandlerWhoseResultIsNotUtf8IsAnsweredWithItsValue) {
  Invocation inv;
  CommandAnswer answer;
  inv.resolver = Resolver([&](CommandAnswer a) { answer = std::move(a); });
  call_handler([](Invocation& i) { i.resolver.resolve(json::array({kLatin1Name})); }, inv);
  EXPECT_EQ(answer.kind, CommandAnswer::Kind::Json);
  EXPECT_EQ(answer.data, "[\"" + kReplaced + "\"]");

  // A failure whose text is not UTF-8 is answered too, not thrown on.
  inv.resolver = Resolver([&](CommandAnswer a) { answer = std::move(a); });
  call_handler([](Invocation&) { throw std::runtime_error("cannot read " + kLatin1Name); }, inv);
  EXPECT_EQ(answer.kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(answer.data, "\"cannot read " + kReplaced + "\"");
  inv.resolver = Resolver([&](CommandAnswer a) { answer = std::move(a); });
  call_handler([](Invocation&) { throw CommandError(json(kLatin1Name)); }, inv);
  EXPECT_EQ(answer.data, "\"" + kReplaced + "\"");
}

}  // namespace
}  // namespace lomira::bridge
