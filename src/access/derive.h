#pragma once
// Derivation of the resolved tables from the manifests and the grants.
#include <span>
#include <string>
#include <string_view>

#include "access/manifest_data.h"
#include "access/types.h"

namespace lomira::access {

// The module name of a manifest key: the key without its "core:" prefix.
std::string_view module_name_of(std::string_view manifest_key);

// Expands each grant's permission references recursively (bare identifiers
// within the same manifest, "manifest-key:identifier" across manifests, the
// identifier "default" naming a manifest's default set) into rules. Each rule
// reached once per grant; a reference cycle is cut where it closes. For each
// command c allowed (denied) by a reached rule, the allowed (denied) table gets
// "plugin:" + module + "|" + c with one CommandGrant carrying the grant's
// context and patterns, and a scope id when the rule has a scope. A rule with a
// scope but no commands adds to its manifest's global scope. Grants and rules
// whose platform list excludes `platform` are skipped.
//
// Throws AccessDataError for an unknown manifest or permission, a pattern that
// cannot be parsed, or a remote grant (no URL pattern matcher is built in).
ResolvedTables derive_tables(const ManifestMap& manifests, std::span<const Capability> grants,
                             std::string_view platform);

// The platform name rule and grant platform lists are compared with: "macos"
// on macOS, "linux" elsewhere.
std::string_view current_platform_name();

}  // namespace lomira::access
