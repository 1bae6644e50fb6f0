#pragma once
// The compiled-in permission data, declared as plain data: for each manifest
// its command names and its default set. The rules are derived from it
// (build_manifests), never written out by hand.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/types.h"

namespace lomira::access {

struct ManifestDecl {
  std::string_view key;                            // "core:app", "log", ...
  std::span<const std::string_view> commands;      // snake-case command names
  std::span<const std::string_view> default_set;   // permission references, in order
};

// The declaration of a grant: which permissions, for which callers.
struct Capability {
  std::string identifier;
  std::vector<std::string> permissions;  // references in "manifest-key:identifier" form
  GrantContext context;
  std::vector<std::string> windows;      // glob patterns
  std::vector<std::string> webviews;     // glob patterns
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
};

// The eleven manifests of this build, in key order.
std::span<const ManifestDecl> manifest_declarations();

// The grant this application makes: the "core" default set for the window
// "main", local callers only, every platform.
Capability default_capability();

// "allow-" / "deny-" + the command with each "_" replaced by "-".
std::string allow_identifier(std::string_view command);
std::string deny_identifier(std::string_view command);

// Builds one AccessManifest per declaration: for every command c the rules
// allow_identifier(c) (allow [c]) and deny_identifier(c) (deny [c]), and the
// default set "default" with the declared references. A repeated key or a
// repeated command in one manifest is a data fault: throws AccessDataError.
ManifestMap build_manifests(std::span<const ManifestDecl> declarations);

}  // namespace lomira::access
