#pragma once
// The records of page access control: permission manifests with their rules
// and bundles, resolved command grants, and the classification of a calling
// page. Plain values; every map iterates in bytewise key order and looks keys
// up exactly (std::string compares as unsigned bytes).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/glob.h"

namespace lomira::access {

template <class Value>
using KeyedMap = std::map<std::string, Value, std::less<>>;

// One permission: the commands it allows or denies. Every module command has
// exactly an "allow-..." and a "deny-..." rule.
struct PermissionRule {
  std::string identifier;  // unique within its manifest only
  std::optional<std::string> description;
  struct Commands {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
  } commands;
  struct Scope {
    std::optional<std::vector<nlohmann::json>> allow;
    std::optional<std::vector<nlohmann::json>> deny;
    [[nodiscard]] bool present() const { return allow.has_value() || deny.has_value(); }
  } scope;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
};

// A named list of permission references: a bare identifier names a rule or
// bundle of the same manifest, "manifest-key:identifier" one of another.
struct PermissionBundle {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

// The permission data of one command module.
struct AccessManifest {
  std::optional<PermissionBundle> default_set;
  KeyedMap<PermissionRule> permissions;
  KeyedMap<PermissionBundle> permission_sets;
  std::optional<nlohmann::json> global_scope_schema;
};

using ManifestMap = KeyedMap<AccessManifest>;

// How the calling page was classified: local, or remote carrying its URL.
struct OriginClass {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string url;  // the page URL; empty for a local page

  static OriginClass local() { return {}; }
  static OriginClass remote(std::string page_url) { return {Kind::Remote, std::move(page_url)}; }
  [[nodiscard]] bool is_local() const noexcept { return kind == Kind::Local; }
  friend bool operator==(const OriginClass&, const OriginClass&) = default;
};

// Which callers a grant is for: local pages, or remote pages whose URL the
// pattern accepts.
struct GrantContext {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string url_pattern;  // remote only

  static GrantContext local() { return {}; }
  static GrantContext remote(std::string pattern) { return {Kind::Remote, std::move(pattern)}; }
  friend bool operator==(const GrantContext&, const GrantContext&) = default;
};

// One resolved grant of a command key.
struct CommandGrant {
  GrantContext context;
  std::vector<GlobPattern> windows;   // matched against the calling window's label
  std::vector<GlobPattern> webviews;  // matched against the calling web view's label
  std::optional<std::uint64_t> scope_id;

  // True when the context admits `origin` and a web view pattern matches
  // `webview_label` or a window pattern matches `window_label`. A remote
  // context never matches: no URL pattern matcher is built in, and every grant
  // of this build is local (the derivation refuses remote grants).
  [[nodiscard]] bool matches(const OriginClass& origin, std::string_view window_label,
                             std::string_view webview_label) const;

  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

struct ResolvedScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
  friend bool operator==(const ResolvedScope&, const ResolvedScope&) = default;
};

using CommandTable = KeyedMap<std::vector<CommandGrant>>;
using CommandScopes = std::map<std::uint64_t, ResolvedScope>;
using GlobalScopes = KeyedMap<ResolvedScope>;

// The tables the call-time decision reads, derived from the manifests and the
// grant at start-up.
struct ResolvedTables {
  CommandTable allowed;
  CommandTable denied;
  CommandScopes command_scopes;
  GlobalScopes global_scopes;
};

}  // namespace lomira::access
