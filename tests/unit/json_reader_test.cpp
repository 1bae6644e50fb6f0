// The two JSON readers agree: whatever text the fast reader takes, it reads as
// the library's parser does (values, number kinds, repeated keys, the depth
// limit), and it leaves every text it could read differently to that parser.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "bridge/json_reader.h"
#include "support/json_same.h"

namespace lomira::bridge {
namespace {

using nlohmann::json;

using lomira::test_support::same_json;

struct Case {
  const char* text;
  bool fast_reads;  // whether a build with the fast reader takes it (not left to the library)
};

TEST(JsonReader, TheFastReaderReadsAsTheLibraryDoesOrLeavesTheText) {
  const Case cases[] = {
      {R"({"a":[1,-2,3.5,1e2,true,false,null,"x"],"b":{}})", true},
      {"18446744073709551615", true},                 // the largest unsigned
      {"9223372036854775807", true},                  // the largest signed, read as unsigned
      {"-9223372036854775808", true},
      {"18446744073709551616", false},                // past every integer: a float there
      {"1e400", false},                               // out of range
      {"0.1", true},
      {"-0.0", true},
      {"-0", false},                                  // an integer there, a signed zero here
      {"[1,-0]", false},
      {R"("2026-01-05")", true},                      // "-0" inside a text
      {R"({"k":1,"k":2})", true},                     // a repeated key keeps its last value
      {R"({"b":1,"a":2,"b":3,"c":{"z":0,"y":1,"z":2},"a":4})", true},  // ... and its first place
      {R"("a\"b\\c\/d\n\t")", true},
      {R"("\u00e9")", false},                         // escapes of code points go to the library
      {R"("\ud800")", false},                         // a lone surrogate: refused there
      {"\"a\tb\"", false},                            // a raw control character in a text
      {"\"a\x1f\"", false},
      {"[1,\n\t2]\r\n", true},                         // whitespace between tokens
      {"[1,\f2]", false},                              // other control characters between tokens
      {"[1,\x01 2]", false},
      {"\"\xC3\xA9\"", true},
      {"\"\xC3\"", false},                            // invalid UTF-8
      {"[1,]", false},
      {"01", false},
      {"[1] x", false},
      {"", false},
      {"[[[[1]]]]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto exact = parse_json_exact(c.text, 128);
    const auto fast = parse_json_fast(c.text, 128);
    if (fast) {
      ASSERT_TRUE(std::holds_alternative<PageJson>(exact)) << "the library refuses what the fast reader took";
      EXPECT_TRUE(same_json(*fast, std::get<PageJson>(exact))) << fast->dump() << " vs " << std::get<PageJson>(exact).dump();
    }
#ifdef LOMIRA_HAVE_SIMDJSON
    EXPECT_EQ(fast.has_value(), c.fast_reads);
#endif
  }
}

TEST(JsonReader, TheFastReaderLeavesNestingPastTheLimitToTheLibrary) {
  const std::string at_limit = std::string(4, '[') + std::string(4, ']');
  const std::string past = std::string(5, '[') + std::string(5, ']');
  EXPECT_FALSE(parse_json_fast(past, 4).has_value());
  const auto exact = parse_json_exact(past, 4);
  ASSERT_TRUE(std::holds_alternative<std::string>(exact));
  EXPECT_EQ(std::get<std::string>(exact), "parse error at line 1, column 5: nesting deeper than 4 levels");
  EXPECT_EQ(std::get<std::string>(parse_json(past, 4)), std::get<std::string>(exact));
#ifdef LOMIRA_HAVE_SIMDJSON
  EXPECT_TRUE(parse_json_fast(at_limit, 4).has_value());
#endif
}

TEST(JsonReader, LargeTextsReadTheSameWhicheverReaderTakesThem) {
  // A large value of the kind pages send: long texts, numbers, nesting.
  json value = {{"text", std::string(1 << 20, 'a')}, {"numbers", json::array()}, {"nested", {{"k", {1, 2.5, "é"}}}}};
  for (int i = 0; i < 2000; ++i) value["numbers"].push_back(i % 3 == 0 ? json(-i) : json(i * 0.25));
  const std::string text = value.dump();
  const auto read = parse_json(text, 128);
  const auto exact = parse_json_exact(text, 128);
  ASSERT_TRUE(std::holds_alternative<PageJson>(read));
  ASSERT_TRUE(std::holds_alternative<PageJson>(exact));
  EXPECT_TRUE(same_json(std::get<PageJson>(read), std::get<PageJson>(exact)));
  EXPECT_EQ(std::get<PageJson>(read).dump(), text);
  // An error in a large text has the library's message.
  const auto broken = parse_json(text + ",", 128);
  ASSERT_TRUE(std::holds_alternative<std::string>(broken));
  EXPECT_TRUE(std::get<std::string>(broken).starts_with("parse error at line 1, column")) << std::get<std::string>(broken);
}

// What a page receives back (an emitted payload) has its keys as the page
// wrote them: both readers keep the members in the order written, and a key
// written twice keeps its first place and its last value, as JSON.parse does.
TEST(JsonReader, ObjectsKeepTheOrderTheirKeysWereWrittenIn) {
  struct OrderCase {
    const char* text;
    const char* read;
  };
  const OrderCase cases[] = {
      {R"({"z":1,"a":{"y":2,"b":3},"m":[{"q":1,"c":2}]})", R"({"z":1,"a":{"y":2,"b":3},"m":[{"q":1,"c":2}]})"},
      {R"({"b":1,"a":2,"b":3,"c":4,"a":5})", R"({"b":3,"a":5,"c":4})"},
      {R"({"k":[{"x":1,"x":{"q":1,"p":2}}],"k":0})", R"({"k":0})"},
      {R"({"é":1,"e":2,"":3})", R"({"é":1,"e":2,"":3})"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto exact = parse_json_exact(c.text, 128);
    ASSERT_TRUE(std::holds_alternative<PageJson>(exact));
    EXPECT_EQ(std::get<PageJson>(exact).dump(), c.read);
#ifdef LOMIRA_HAVE_SIMDJSON
    const auto fast = parse_json_fast(c.text, 128);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->dump(), c.read);
#endif
  }
}

// An object of many keys is read in time that grows as n log n: members are
// appended as they come and repeated keys looked for once per object.
TEST(JsonReader, AnObjectOfManyKeysIsReadWithoutLookingEachKeyUp) {
  constexpr int kKeys = 200000;
  std::string text = "{";
  for (int i = kKeys; i > 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k7\":\"last\"}";
  for (const auto& read : {parse_json(text, 128), parse_json_exact(text, 128)}) {
    ASSERT_TRUE(std::holds_alternative<PageJson>(read));
    const PageJson& value = std::get<PageJson>(read);
    ASSERT_EQ(value.size(), std::size_t(kKeys));
    EXPECT_EQ(value.begin().key(), "k200000");
    EXPECT_EQ(value["k7"], "last");
    EXPECT_EQ(std::prev(value.end()).key(), "k1");
  }
}

}  // namespace
}  // namespace lomira::bridge
