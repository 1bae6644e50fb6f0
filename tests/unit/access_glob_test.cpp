/*
 * Checks that a glob pattern has to cover the whole label in exact case, and that text holding a
 * NUL byte yields no pattern and no match.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/glob.h"

namespace {

using lomira::GlobPattern;

struct GlobCase {
  std::string pattern;
  std::string label;
  bool matches;
};

// "*" also takes slashes and a leading dot. The literal "\\*" is a backslash and a star, which
// matches only a real star.
TEST(GlobPattern, MatchesWholeLabelCaseSensitively) {
  const GlobCase cases[] = {
      {"main", "main", true},      {"main", "Main", false},     {"main", "main2", false},
      {"main", "mai", false},      {"main", " main", false},    {"main", "", false},
      {"ma*", "main", true},       {"ma*", "ma", true},         {"*", "", true},
      {"*", "a/b:c_d-e", true},    {"m?in", "main", true},      {"m?in", "min", false},
      {"[mn]ain", "nain", true},   {"[mn]ain", "lain", false},  {"[!m]ain", "main", false},
      {"[a-c]x", "bx", true},      {"*", ".hidden", true},      {"\\*", "*", true},
      {"\\*", "a", false},         {"", "", true},              {"", "x", false},
  };
  for (const GlobCase& c : cases) {
    auto pattern = GlobPattern::parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
  }
}

TEST(GlobPattern, NulBytesNeverReachFnmatch) {
  // The explicit length keeps the NUL inside the string; a C string would end at "ma".
  EXPECT_FALSE(GlobPattern::parse(std::string("ma\0in", 5)));
  auto star = GlobPattern::parse("main*");
  ASSERT_TRUE(star);
  // Cut at the NUL, this label would read "main" and fit the pattern.
  EXPECT_FALSE(star->matches(std::string("main\0x", 6)));
}

}  // namespace
