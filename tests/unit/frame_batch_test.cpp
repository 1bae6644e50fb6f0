// The batches the web process extension sends: read whole when well formed,
// and never read past their end whatever another process puts in them.
#include "platform/gtk_transport/frame_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace lomira::platform {
namespace {

using namespace std::string_literals;

// Appends the number's raw bytes in the byte order of the machine. The argument's type alone sets
// how many bytes go out, so callers cast: a bare size_t would write eight bytes where a four-byte
// length belongs.
template <class Number>
void put(std::string& out, Number number) {
  char bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  out.append(bytes, sizeof number);
}

// Lays out a batch: an eight-byte token, a four-byte URL length, the URL, a four-byte length of
// the fields, the fields, then `last` with no length of its own. For example batch(1, "u",
// "t\0J"s, "") is 8 + 4 + 1 + 4 + 3 = 20 bytes.
std::string batch(std::uint64_t token, const std::string& url, const std::string& fields, const std::string& last) {
  std::string out;
  put(out, token);
  put(out, static_cast<std::uint32_t>(url.size()));
  out += url;
  put(out, static_cast<std::uint32_t>(fields.size()));
  out += fields;
  return out + last;
}

const std::string kPadding(kFrameBatchJsonPadding, ' ');

TEST(FrameBatch, AWellFormedBatchIsReadWhole) {
  // The fields alternate between a message's text and its payload field, split by NUL bytes: `i`
  // leaves the payload in the text, `j` has JSON right behind it, `J` takes the JSON after the
  // fields. The `s` suffix matters, since a plain literal would end at the first NUL.
  const std::string bytes = batch(0x1122334455667788u, "https://lomira.ai/chat",
                                  "{\"cmd\":\"a\"}\0i\0{\"cmd\":\"b\"}\0j[1,2]\0{\"cmd\":\"c\"}\0J"s,
                                  "{\"x\":1}" + kPadding);
  // The payloads point into `bytes`, so it must be a named string that outlives `read`.
  const auto read = read_frame_batch(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->document, 0x1122334455667788u);
  EXPECT_EQ(read->frame_url, "https://lomira.ai/chat");
  ASSERT_EQ(read->messages.size(), 3u);
  EXPECT_EQ(read->messages[0].text, "{\"cmd\":\"a\"}");
  EXPECT_EQ(read->messages[0].payload_kind, ScriptMessage::Payload::InText);
  EXPECT_EQ(read->messages[1].payload_kind, ScriptMessage::Payload::Json);
  EXPECT_EQ(read->messages[1].payload, "[1,2]");
  // JSON inside the fields is followed by the next field, not by spaces, so it can't be marked as
  // padded.
  EXPECT_FALSE(read->messages[1].padded);
  EXPECT_EQ(read->messages[2].payload_kind, ScriptMessage::Payload::Json);
  EXPECT_EQ(read->messages[2].payload, "{\"x\":1}");
  EXPECT_TRUE(read->messages[2].padded);
  // The padding the reader may read stays inside the batch.
  EXPECT_EQ(read->messages[2].payload.data() + read->messages[2].payload.size() + kFrameBatchJsonPadding,
            bytes.data() + bytes.size());

  // A large payload in shared memory: the batch itself ends with its fields.
  const std::string shared = "[2]" + kPadding;
  const std::string fields_only = batch(1, "u", "t\0J"s, "");
  const auto with_shared = read_frame_batch(fields_only, shared);
  ASSERT_TRUE(with_shared);
  ASSERT_EQ(with_shared->messages.size(), 1u);
  EXPECT_EQ(with_shared->messages[0].payload, "[2]");
  // The same address shows that the payload is a view of the shared text and not a copy.
  EXPECT_EQ(with_shared->messages[0].payload.data(), shared.data());
  EXPECT_TRUE(with_shared->messages[0].padded);
  EXPECT_FALSE(read_frame_batch(batch(1, "u", "t\0J"s, "[3]" + kPadding), shared)) << "a payload both ways";

  // NUL and 0xff in the payload show that it is taken by length, neither ended at a NUL nor held
  // to UTF-8.
  const std::string bytes_batch = batch(1, "u", "t\0b"s, "\0\xff\0"s);
  const auto with_bytes = read_frame_batch(bytes_batch);
  ASSERT_TRUE(with_bytes);
  ASSERT_EQ(with_bytes->messages.size(), 1u);
  EXPECT_EQ(with_bytes->messages[0].payload_kind, ScriptMessage::Payload::Bytes);
  EXPECT_EQ(with_bytes->messages[0].payload, "\0\xff\0"s);
}

// Two outcomes are told apart. A token or length that doesn't fit refuses the whole batch; a bad
// field leaves it readable but ends the list there, so in "t\0\0t\0i" the good second message
// isn't read either.
TEST(FrameBatch, MalformedBatchesAreCutWhereTheyStopMakingSense) {
  const std::string good = batch(7, "https://lomira.ai/", "t\0i"s, "");
  struct Case {
    const char* what;
    std::string bytes;
    bool readable;
    std::size_t messages;
  } cases[] = {
      {"nothing", "", false, 0},
      {"a token cut short", good.substr(0, 5), false, 0},
      {"a URL longer than the batch", batch(7, "https://lomira.ai/", "", "").substr(0, 20), false, 0},
      {"a URL length past everything", [] {
         std::string out;
         put(out, std::uint64_t{7});
         put(out, std::uint32_t{0xffffffffu});
         return out + "abc";
       }(), false, 0},
      {"fields longer than the batch", good.substr(0, good.size() - 1), false, 0},
      {"no fields", batch(7, "u", "", ""), true, 0},
      {"a text without its payload field", batch(7, "u", "t", ""), true, 0},
      {"an empty payload field", batch(7, "u", "t\0\0t\0i"s, ""), true, 0},
      {"a payload beside on a message that is not the last", batch(7, "u", "t\0b\0t\0i"s, "xx"), true, 0},
      {"a JSON text beside without its padding", batch(7, "u", "t\0J"s, "[1]   "), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = read_frame_batch(c.bytes);
    ASSERT_EQ(read.has_value(), c.readable);
    if (!read) continue;
    EXPECT_EQ(read->messages.size(), c.messages);
    for (const FrameBatchMessage& m : read->messages) {
      // Of these cases only the last yields a message: its JSON is kept, but the three spaces
      // after it don't count as padding.
      EXPECT_FALSE(m.padded);
      EXPECT_GE(m.payload.data(), c.bytes.data());
      EXPECT_LE(m.payload.data() + m.payload.size(), c.bytes.data() + c.bytes.size());
    }
  }
}

}  // namespace
}  // namespace lomira::platform
