/*
 * Feeds replies of three kinds to message_reply_text and compares the whole text, so key order and
 * spacing count too.
 */
#include "platform/message_reply_text.h"

#include <gtest/gtest.h>

namespace lomira::platform {
namespace {

// Bytes are written unsigned, so FF gives 255, not -1; in console text that byte is invalid UTF-8
// and becomes U+FFFD.
TEST(MessageReplyText, EachKindAsTheTextThePageParses) {
  using K = MessageReply::Kind;
  struct Case {
    MessageReply reply;
    std::string text;
  } cases[] = {
      {{K::Json, 7, R"({"width":1,"height":2})"}, R"({"callback":7,"payload":{"width":1,"height":2}})"},
      {{K::Bytes, 9, std::string("\x00\xff\x10", 3)}, R"({"callback":9,"payload":[0,255,16]})"},
      {{K::Bytes, 9, ""}, R"({"callback":9,"payload":[]})"},
      {{K::ConsoleError, 0, "bad \"text\" \xff"}, R"({"consoleError":"bad \"text\" )" "\xEF\xBF\xBD" R"("})"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_reply_text(c.reply), c.text);
}

}  // namespace
}  // namespace lomira::platform
