/*
 * Checks the data behind access decisions: the manifests, and the allowed, denied and scope tables
 * derived from them. The first tests inspect the authority from build_access_authority and compare
 * its tables with sets worked out separately from the manifest declarations. The derivation tests
 * then build small manifests by hand with build_manifests, sometimes alter them, and pass them
 * with one capability to derive_tables. That order matters, because edits to a manifest count only
 * if they are made before the derivation.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "access/authority.h"
#include "access/derive.h"
#include "access/errors.h"
#include "access/manifest_data.h"

namespace {

using namespace lomira::access;

const AccessAuthority& authority() {
  static const AccessAuthority instance = build_access_authority();
  return instance;
}

// Each command produces one allow and one deny rule, so a manifest's count is twice its number of
// commands: 152 rules for "core:window" come from 76 commands, and the total of 320 from 160.
TEST(AccessManifests, ElevenManifestsWithAllowAndDenyRulePerCommand) {
  const ManifestMap& manifests = authority().manifests();
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"core", 0},           {"core:app", 28},  {"core:event", 8},    {"core:image", 10},
      {"core:menu", 44},     {"core:path", 16}, {"core:resources", 2}, {"core:tray", 22},
      {"core:webview", 36},  {"core:window", 152}, {"log", 2},
  };
  ASSERT_EQ(manifests.size(), expected.size());
  std::size_t total = 0;
  // The iterator walks the manifests in step with the expected list, so the list has to follow the
  // map's order. The size check above keeps the iterator from running past the end.
  auto it = manifests.begin();
  for (const auto& [key, rules] : expected) {
    EXPECT_EQ(it->first, key);
    EXPECT_EQ(it->second.permissions.size(), rules) << key;
    ASSERT_TRUE(it->second.default_set) << key;
    EXPECT_EQ(it->second.default_set->identifier, "default");
    EXPECT_TRUE(it->second.permission_sets.empty());
    for (const auto& [id, rule] : it->second.permissions) {
      EXPECT_EQ(id, rule.identifier);
      const auto& cmds = rule.commands;
      // Exactly one command in exactly one of the two lists; the reads of element 0 below depend
      // on this assertion.
      ASSERT_EQ(cmds.allow.size() + cmds.deny.size(), 1u) << key << " " << id;
      const bool allow = cmds.allow.size() == 1;
      const std::string& command = allow ? cmds.allow[0] : cmds.deny[0];
      // Identifiers are derived from the command with hyphens for underscores: "set_as_app_menu"
      // becomes "allow-set-as-app-menu".
      EXPECT_EQ(id, allow ? allow_identifier(command) : deny_identifier(command));
      EXPECT_FALSE(rule.scope.present());
    }
    total += it->second.permissions.size();
    ++it;
  }
  EXPECT_EQ(total, 320u);

  // Identifiers repeat across manifests; a rule is found by manifest and id.
  for (const char* key : {"core:image", "core:menu", "core:tray"}) {
    const PermissionRule& rule = manifests.at(key).permissions.at("allow-new");
    EXPECT_EQ(rule.commands.allow, std::vector<std::string>{"new"});
  }
  EXPECT_EQ(manifests.at("core:menu").permissions.at("allow-set-as-app-menu").commands.allow,
            std::vector<std::string>{"set_as_app_menu"});
  EXPECT_TRUE(manifests.at("core:window").permissions.count("allow-set-title"));
}

// The expected keys come from the declarations and not from the derived table, so a mistake in the
// derivation cannot confirm itself.
TEST(AccessTables, TheDefaultGrantResolvesToTheDefaultSetsWithOneLocalMainGrant) {
  const AccessAuthority& a = authority();
  const CommandTable& allowed = a.allowed_table();
  // What the default sets of the manifests core:default names allow, read from
  // their declarations: "plugin:<module>|<command>" for each entry.
  std::set<std::string> expected_keys;
  std::map<std::string, int> expected;
  for (const ManifestDecl& decl : manifest_declarations()) {
    if (!decl.key.starts_with("core:")) continue;
    // Drops the five characters of "core:", so "core:app" gives "app". The manifests "core" and
    // "log" do not have that prefix and were skipped above.
    const std::string module(decl.key.substr(5));
    const AccessManifest& manifest = a.manifests().at(std::string(decl.key));
    for (std::string_view id : decl.default_set) {
      for (const std::string& command : manifest.permissions.at(std::string(id)).commands.allow)
        expected_keys.insert("plugin:" + module + "|" + command);
      // Counts default-set entries, not keys. The comparison at the end therefore holds only if
      // each entry adds one key of its own.
      ++expected[module];
    }
  }
  std::set<std::string> keys;
  for (const auto& [key, grants] : allowed) keys.insert(key);
  ASSERT_EQ(keys, expected_keys);
  EXPECT_EQ(allowed.begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");
  EXPECT_TRUE(a.denied_table().empty());
  EXPECT_TRUE(a.command_scopes().empty());
  EXPECT_TRUE(a.global_scopes().empty());
  EXPECT_FALSE(a.has_app_manifest());

  std::map<std::string, int> per_module;
  for (const auto& [key, grants] : allowed) {
    ASSERT_EQ(grants.size(), 1u) << key;
    const CommandGrant& g = grants[0];
    EXPECT_EQ(g.context, GrantContext::local()) << key;
    ASSERT_EQ(g.windows.size(), 1u);
    EXPECT_EQ(g.windows[0].text(), "main");
    EXPECT_TRUE(g.webviews.empty());
    EXPECT_FALSE(g.scope_id);
    // "plugin:" has seven characters. In "plugin:app|version" the bar is at index 10, so three
    // characters are taken from index 7, giving "app".
    ++per_module[key.substr(7, key.find('|') - 7)];
  }
  EXPECT_EQ(per_module, expected);
}

// A key has to match to the byte: other case, a trailing space, a missing prefix or a kept "core:"
// all miss. "plugin:window|set_title" is absent for another reason: its allow rule exists, but the
// default set does not name it.
TEST(AccessTables, KeysAreExactTexts) {
  const struct {
    const char* key;
    bool present;
  } cases[] = {
      {"plugin:app|version", true},
      {"plugin:window|inner_size", true},
      {"plugin:tray|new", true},
      {"plugin:menu|set_as_windows_menu_for_nsapp", true},
      {"plugin:window|set_title", false},
      {"plugin:app|app_hide", false},
      {"plugin:log|log", false},
      {"plugin:App|version", false},
      {"plugin:app|Version", false},
      {"PLUGIN:app|version", false},
      {"plugin:app|version ", false},
      {"app|version", false},
      {"version", false},
      {"plugin:core:app|version", false},
  };
  for (const auto& c : cases) {
    // A lookup gives a null pointer when the table has no such key.
    EXPECT_EQ(authority().allowed(c.key) != nullptr, c.present) << c.key;
    EXPECT_EQ(authority().denied(c.key), nullptr) << c.key;
  }
}

// ---- derivation on hand-made data ------------------------------------------

Capability local_grant(std::vector<std::string> permissions) {
  // The context is left at its default; tests that need a remote grant set it afterwards.
  Capability grant;
  grant.identifier = "test";
  grant.permissions = std::move(permissions);
  grant.windows = {"main"};
  return grant;
}

// The span views the caller's capability as a list of one, without copying it. The platform is
// fixed to "linux", which is what leaves out rules meant for other systems.
ResolvedTables derive_one(const ManifestMap& manifests, const Capability& grant) {
  return derive_tables(manifests, std::span(&grant, 1), "linux");
}

// The two default sets refer to each other, and "allow-one" is reached both directly and through
// "core:b". A reference without a manifest key is looked up in the manifest that holds it, one
// with a key in the manifest named.
TEST(AccessDerivation, CyclesAndDiamondsTerminateAndYieldEachRuleOnce) {
  using namespace std::string_view_literals;
  constexpr std::array a_cmds{"one"sv, "two"sv};
  constexpr std::array a_default{"allow-one"sv, "core:b:default"sv, "set-x"sv};
  constexpr std::array b_cmds{"three"sv};
  constexpr std::array b_default{"allow-three"sv, "core:a:default"sv, "core:a:allow-one"sv};
  const ManifestDecl decls[] = {{"core:a", a_cmds, a_default}, {"core:b", b_cmds, b_default}};
  ManifestMap manifests = build_manifests(decls);
  // A named set that refers back to the default set and to itself.
  manifests.at("core:a").permission_sets["set-x"] = {"set-x", "", {"default", "set-x", "deny-two"}};

  ResolvedTables t = derive_one(manifests, local_grant({"core:a:default", "core:b:default"}));
  std::vector<std::string> allowed;
  for (const auto& [key, grants] : t.allowed) {
    allowed.push_back(key);
    EXPECT_EQ(grants.size(), 1u) << key;
  }
  EXPECT_EQ(allowed, (std::vector<std::string>{"plugin:a|one", "plugin:b|three"}));
  // "set-x" brings in "deny-two", so "two" lands in the denied table. Nothing refers to
  // "allow-two", so it is not in the allowed one.
  ASSERT_EQ(t.denied.size(), 1u);
  EXPECT_EQ(t.denied.begin()->first, "plugin:a|two");
}

// A dangling reference gets through build_manifests and is reported only when derive_tables
// follows it. Duplicate manifests and clashing identifiers already fail in build_manifests.
TEST(AccessDerivation, FaultyDataIsReportedNotIgnored) {
  using namespace std::string_view_literals;
  constexpr std::array cmds{"go"sv};
  constexpr std::array dangling{"allow-stop"sv};
  constexpr std::array fine{"allow-go"sv};
  const ManifestDecl bad_decls[] = {{"core:m", cmds, dangling}};
  const ManifestDecl good_decls[] = {{"core:m", cmds, fine}};
  const ManifestMap bad = build_manifests(bad_decls);
  const ManifestMap good = build_manifests(good_decls);

  EXPECT_THROW(derive_one(bad, local_grant({"core:m:default"})), AccessDataError);
  EXPECT_THROW(derive_one(good, local_grant({"core:nope:default"})), AccessDataError);
  // Inside a set a bare "default" means the set's own manifest; a capability has none, so the name
  // cannot be resolved.
  EXPECT_THROW(derive_one(good, local_grant({"default"})), AccessDataError);
  Capability remote = local_grant({"core:m:default"});
  remote.context = GrantContext::remote("https://example.com/*");
  EXPECT_THROW(derive_one(good, remote), AccessDataError);
  Capability nul_window = local_grant({"core:m:default"});
  nul_window.windows = {std::string("ma\0in", 5)};
  EXPECT_THROW(derive_one(good, nul_window), AccessDataError);

  // Both names turn into the identifier "allow-a-b", and one rule would hide the other.
  constexpr std::array twice{"a_b"sv, "a-b"sv};
  const ManifestDecl clash[] = {{"core:m", twice, fine}};
  EXPECT_THROW(build_manifests(clash), AccessDataError);
  const ManifestDecl repeated[] = {{"core:m", cmds, fine}, {"core:m", cmds, fine}};
  EXPECT_THROW(build_manifests(repeated), AccessDataError);
}

// A scope on a rule with commands is stored under an id that the grant carries. A scope on a rule
// without commands becomes global and is stored under the manifest's key.
TEST(AccessDerivation, ScopesAndPlatformsOfRules) {
  using namespace std::string_view_literals;
  constexpr std::array cmds{"go"sv, "stop"sv};
  constexpr std::array refs{"allow-go"sv, "allow-stop"sv, "scope-only"sv};
  const ManifestDecl decls[] = {{"core:m", cmds, refs}};
  ManifestMap manifests = build_manifests(decls);
  auto& rules = manifests.at("core:m").permissions;
  rules.at("allow-go").scope.allow = std::vector<nlohmann::json>{"/tmp/*"};
  rules.at("allow-stop").platforms = std::vector<std::string>{"macos"};
  PermissionRule global;
  global.identifier = "scope-only";
  global.scope.deny = std::vector<nlohmann::json>{"/etc"};
  rules.emplace("scope-only", global);

  ResolvedTables t = derive_one(manifests, local_grant({"core:m:default"}));
  ASSERT_EQ(t.allowed.size(), 1u);  // "stop" is macOS-only
  const CommandGrant& go = t.allowed.at("plugin:m|go").at(0);
  // The id is the key for the lookup in command_scopes, so it must be present before it is
  // dereferenced.
  ASSERT_TRUE(go.scope_id);
  EXPECT_EQ(t.command_scopes.at(*go.scope_id).allow, std::vector<nlohmann::json>{"/tmp/*"});
  EXPECT_EQ(t.global_scopes.at("core:m").deny, std::vector<nlohmann::json>{"/etc"});
}

}  // namespace
