/*
 * Checks how a command's text, the calling window, the web view and the page's origin class
 * combine into an admission or a refusal. Command text is first tested on its own through
 * split_command; decide_access is then asked for whole decisions. Some tests share one authority
 * built by build_access_authority, while others assemble a small one in place from hand-written
 * allowed and denied tables, so that one rule can be seen alone. Refusal texts are compared
 * literally, so their wording is part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "access/authority.h"
#include "access/decision.h"

namespace {

using namespace lomira::access;

// The instance is built on the first call and reused afterwards. Initialization of a local static
// is thread-safe, and callers get a const reference, so tests can share it without setup order
// mattering.
const AccessAuthority& authority() {
  static const AccessAuthority instance = build_access_authority();
  return instance;
}

// Only the exact lower-case prefix "plugin:" yields a module; without it the module is nullopt and
// the whole text is the name. After the prefix, the first two pieces between bars count:
// "plugin:app|version|x" gives "app" and "version" and drops "x". A piece that is absent becomes
// an empty string, which is different from nullopt.
TEST(AccessDecision, SplitsCommandText) {
  const struct {
    std::string text;
    std::optional<std::string> module;
    std::string name;
  } cases[] = {
      {"plugin:app|version", "app", "version"},
      {"plugin:app|version|x", "app", "version"},
      {"plugin:app", "app", ""},
      {"plugin:|x", "", "x"},
      {"plugin:", "", ""},
      {"plugin", std::nullopt, "plugin"},
      {"Plugin:app|version", std::nullopt, "Plugin:app|version"},
      {"version", std::nullopt, "version"},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    CommandText parts = split_command(c.text);
    EXPECT_EQ(parts.module, c.module) << c.text;
    EXPECT_EQ(parts.command_name, c.name) << c.text;
  }
}

// The lookup goes by the full command text, not by its split parts: "plugin:app|version|x" splits
// like an admitted command and is still refused. Two kinds of command pass with no grant, even
// from a remote page in another window: one without the plugin prefix, as this authority has no
// application manifest, and the exact text "plugin:__SHELL_CHANNEL__|fetch".
TEST(AccessDecision, AdmitsOrRefusesPerGrantOriginAndWindow) {
  const OriginClass local = OriginClass::local();
  const OriginClass remote = OriginClass::remote("https://other.example/");
  const struct {
    std::string command;
    std::string window;
    OriginClass origin;
    std::string refusal;  // empty: admitted
    std::optional<std::string> module;
    std::string name;
    // Number of matching grants expected back; 0 on an admitted row means the command passed
    // without needing one.
    std::size_t grants;
  } cases[] = {
      {"plugin:app|version", "main", local, "", "app", "version", 1},
      {"plugin:app|version", "main", remote, "Command plugin:app|version not allowed by ACL", {}, "", 0},
      {"plugin:app|version", "other", local, "Command plugin:app|version not allowed by ACL", {}, "", 0},
      {"plugin:app|version", "Main", local, "Command plugin:app|version not allowed by ACL", {}, "", 0},
      {"plugin:window|set_title", "main", local,
       "Command plugin:window|set_title not allowed by ACL", {}, "", 0},
      {"plugin:tray|new", "main", local, "", "tray", "new", 1},
      {"plugin:app|version|x", "main", local, "Command plugin:app|version|x not allowed by ACL", {}, "", 0},
      {"plugin:app", "main", local, "Command plugin:app not allowed by ACL", {}, "", 0},
      {"plugin:", "main", local, "Command plugin: not allowed by ACL", {}, "", 0},
      {"plugin:log|log", "main", local, "Command plugin:log|log not allowed by ACL", {}, "", 0},
      {"version", "other", remote, "", std::nullopt, "version", 0},
      {"plugin:__SHELL_CHANNEL__|fetch", "other", remote, "", "__SHELL_CHANNEL__", "fetch", 0},
      {"plugin:__SHELL_CHANNEL__|fetch|x", "main", local,
       "Command plugin:__SHELL_CHANNEL__|fetch|x not allowed by ACL", {}, "", 0},
  };
  for (const auto& c : cases) {
    // The web view label never helps: no grant has a web view pattern.
    AccessDecision d = decide_access(authority(), c.command, c.window, "main", c.origin);
    EXPECT_EQ(d.admitted, c.refusal.empty()) << c.command << " in " << c.window;
    EXPECT_EQ(d.refusal, c.refusal);
    // For a refused row the remaining columns are only fillers, so they are not compared.
    if (!d.admitted) continue;
    EXPECT_EQ(d.module, c.module) << c.command;
    EXPECT_EQ(d.command_name, c.name) << c.command;
    EXPECT_EQ(d.grants.size(), c.grants) << c.command;
  }
}

// Patterns must be parseable, since the parse result is dereferenced unchecked. The context and
// scope id keep their defaults; the tests below rely on that default context matching a local
// origin.
CommandGrant grant_for(std::vector<std::string> windows, std::vector<std::string> webviews) {
  CommandGrant g;
  for (const auto& w : windows) g.windows.push_back(*lomira::GlobPattern::parse(w));
  for (const auto& w : webviews) g.webviews.push_back(*lomira::GlobPattern::parse(w));
  return g;
}

// The same key stands in both tables with grants that match the window, and the denial wins. It
// works per key: "plugin:app|name" has no denied entry and stays admitted.
TEST(AccessDecision, DeniedEntryBeatsMatchingGrant) {
  CommandTable allowed{{"plugin:app|version", {grant_for({"main"}, {})}},
                       {"plugin:app|name", {grant_for({"main"}, {})}}};
  CommandTable denied{{"plugin:app|version", {grant_for({"main"}, {})}}};
  const AccessAuthority a({}, allowed, denied, {}, {}, false);
  const OriginClass local = OriginClass::local();
  EXPECT_FALSE(a.resolve_access("plugin:app|version", "main", "main", local));
  EXPECT_EQ(decide_access(a, "plugin:app|version", "main", "main", local).refusal,
            "Command plugin:app|version not allowed by ACL");
  EXPECT_TRUE(decide_access(a, "plugin:app|name", "main", "main", local).admitted);
}

TEST(AccessDecision, WebviewPatternsAndMatchingGrantsInTableOrder) {
  CommandGrant by_webview = grant_for({}, {"side-*"});
  CommandGrant by_window = grant_for({"tool?"}, {});
  // The id marks this grant, so that the test can tell below which of the three was returned.
  by_window.scope_id = 7;
  CommandGrant remote = grant_for({"*"}, {"*"});
  remote.context = GrantContext::remote("*");
  const AccessAuthority a({}, {{"plugin:m|go", {by_webview, remote, by_window}}}, {}, {}, {},
                          false);
  const OriginClass local = OriginClass::local();

  // A grant matches when either its window or its web view pattern fits: by_webview has no window
  // pattern and matches through "side-a", by_window through "tool1". The remote grant between them
  // is skipped and the table order of the others is kept.
  auto both = a.resolve_access("plugin:m|go", "tool1", "side-a", local);
  ASSERT_TRUE(both);
  EXPECT_EQ(*both, (std::vector<CommandGrant>{by_webview, by_window}));
  // "main" does not fit "side-*", which leaves by_window as the only result.
  auto one = a.resolve_access("plugin:m|go", "tool1", "main", local);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->at(0).scope_id, 7u);
  // Both patterns miss narrowly: "?" takes exactly one character, so "tool12" is too long, and
  // "side" lacks the hyphen that "side-*" requires.
  EXPECT_FALSE(a.resolve_access("plugin:m|go", "tool12", "side", local));
  // A remote grant is never matched: no URL pattern matcher is built in.
  EXPECT_FALSE(a.resolve_access("plugin:m|go", "x", "y", OriginClass::remote("https://a/")));
}

// The final constructor argument turns on checking for commands without a plugin prefix. Their
// table key is the bare name, and a missing entry or an unmatched window now refuses them, while
// the shared authority lets "version" through without a grant.
TEST(AccessDecision, ApplicationManifestMakesApplicationCommandsSubject) {
  const AccessAuthority a({}, {{"version", {grant_for({"main"}, {})}}}, {}, {}, {}, true);
  const OriginClass local = OriginClass::local();
  AccessDecision granted = decide_access(a, "version", "main", "main", local);
  EXPECT_TRUE(granted.admitted);
  EXPECT_EQ(granted.grants.size(), 1u);
  EXPECT_EQ(decide_access(a, "name", "main", "main", local).refusal,
            "Command name not allowed by ACL");
  EXPECT_EQ(decide_access(a, "version", "other", "main", local).refusal,
            "Command version not allowed by ACL");
}

TEST(AccessDecision, SharedAuthorityAnswersAlikeFromManyThreads) {
  const AccessAuthority& a = authority();
  const OriginClass local = OriginClass::local();
  // One int per thread: distinct elements can be written concurrently without a lock. A
  // vector<bool> would pack them together and race.
  std::vector<int> admitted(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Odd rounds ask for an allowed command and even rounds for a refused one, so 2000 rounds
        // must count exactly 1000 admissions per thread.
        const char* command = i % 2 ? "plugin:window|inner_size" : "plugin:window|set_title";
        admitted[t] += decide_access(a, command, "main", "main", local).admitted;
      }
    });
  }
  // Joining comes before the comparison, so that every thread's writes are finished and visible.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(admitted, std::vector<int>(4, 1000));
}

TEST(AccessDecision, DispatchTexts) {
  EXPECT_EQ(plugin_not_found_text("tray"), "plugin tray not found");
  EXPECT_EQ(command_not_found_text("version"), "Command version not found");
  EXPECT_EQ(command_not_found_text("plugin:x"), "Command plugin:x not found");
}

}  // namespace
