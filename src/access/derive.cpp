/*
 * Turns capabilities and manifests into the lookup tables used at call time. For each capability
 * that applies to the platform, its permission references are expanded through nested sets down to
 * single rules. Each rule then adds entries to the allowed and denied tables under a full command
 * key, and its scope goes either to a numbered command scope or to its manifest's global scope.
 * Inconsistent data throws AccessDataError, so no partial tables are returned.
 */
#include "access/derive.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "access/errors.h"

namespace lomira::access {
namespace {

// An absent list means every platform, while a list that is present but empty matches none.
bool platform_listed(const std::optional<std::vector<std::string>>& platforms,
                     std::string_view platform) {
  return !platforms || std::find(platforms->begin(), platforms->end(), platform) != platforms->end();
}

std::vector<GlobPattern> parse_patterns(const std::vector<std::string>& texts,
                                        const std::string& grant_id) {
  std::vector<GlobPattern> patterns;
  patterns.reserve(texts.size());
  for (const std::string& text : texts) {
    auto pattern = GlobPattern::parse(text);
    if (!pattern) throw AccessDataError("grant \"" + grant_id + "\": invalid label pattern");
    patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

// Both members point into the ManifestMap, which must outlive the expander and stay unchanged
// meanwhile.
struct ReachedRule {
  std::string_view manifest_key;
  const PermissionRule* rule;
};

// Walks permission references depth-first; `visited` holds every set and rule
// already entered, so a cycle or a diamond is entered once.
class Expander {
 public:
  explicit Expander(const ManifestMap& manifests) : manifests_(manifests) {}

  void expand(std::string_view current_manifest, std::string_view reference) {
    std::string_view manifest_key = current_manifest;
    std::string_view id = reference;
    // Splitting at the last colon lets manifest keys contain colons: "core:window:default" is id
    // "default" in manifest "core:window". A reference without a colon stays in the current
    // manifest.
    if (auto colon = reference.rfind(':'); colon != std::string_view::npos) {
      manifest_key = reference.substr(0, colon);
      id = reference.substr(colon + 1);
    }
    auto manifest_it = manifests_.find(manifest_key);
    if (manifest_it == manifests_.end() || id.empty()) {
      throw AccessDataError("unknown permission \"" + std::string(reference) + "\"");
    }
    // Uses the map's own key from here on, because the view stored in reached_ must not depend on
    // the caller's reference text.
    const std::string& key = manifest_it->first;
    const AccessManifest& manifest = manifest_it->second;
    // Marked before descending, so a set that leads back to itself ends here instead of recursing
    // without end.
    if (!visited_.emplace(key, std::string(id)).second) return;

    const PermissionBundle* bundle = nullptr;
    // The manifest's default set takes precedence over a set or rule that is also called
    // "default", and sets take precedence over rules of the same id.
    if (id == "default" && manifest.default_set) {
      bundle = &*manifest.default_set;
    } else if (auto set_it = manifest.permission_sets.find(id); set_it != manifest.permission_sets.end()) {
      bundle = &set_it->second;
    }
    if (bundle) {
      for (const std::string& member : bundle->permissions) expand(key, member);
      return;
    }
    auto rule_it = manifest.permissions.find(id);
    if (rule_it == manifest.permissions.end()) {
      throw AccessDataError("unknown permission \"" + std::string(reference) + "\"");
    }
    reached_.push_back({key, &rule_it->second});
  }

  const std::vector<ReachedRule>& reached() const { return reached_; }

 private:
  const ManifestMap& manifests_;
  std::set<std::pair<std::string, std::string>, std::less<>> visited_;
  std::vector<ReachedRule> reached_;
};

}  // namespace

std::string_view module_name_of(std::string_view manifest_key) {
  constexpr std::string_view kCorePrefix = "core:";
  if (manifest_key.starts_with(kCorePrefix)) manifest_key.remove_prefix(kCorePrefix.size());
  return manifest_key;
}

std::string_view current_platform_name() {
#if defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

ResolvedTables derive_tables(const ManifestMap& manifests, std::span<const Capability> grants,
                             std::string_view platform) {
  ResolvedTables tables;
  // Runs across all grants, so each scope id is unique within the resulting tables.
  std::uint64_t next_scope_id = 0;
  for (const Capability& grant : grants) {
    if (!platform_listed(grant.platforms, platform)) continue;
    if (grant.context.kind != GrantContext::Kind::Local) {
      throw AccessDataError("grant \"" + grant.identifier +
                            "\": remote grants are not supported (no URL pattern matcher)");
    }
    CommandGrant base;
    base.context = grant.context;
    base.windows = parse_patterns(grant.windows, grant.identifier);
    base.webviews = parse_patterns(grant.webviews, grant.identifier);

    // A fresh expander per grant removes duplicates within that grant only; a rule reached from
    // two grants yields entries for both, each with its own label patterns.
    Expander expander(manifests);
    for (const std::string& reference : grant.permissions) {
      // At the top level there is no current manifest to fall back on, so the reference must name
      // one; this is why expand can be given an empty one below.
      if (reference.find(':') == std::string::npos) {
        throw AccessDataError("grant \"" + grant.identifier + "\": permission \"" + reference +
                              "\" names no manifest");
      }
      expander.expand({}, reference);
    }

    for (const ReachedRule& reached : expander.reached()) {
      const PermissionRule& rule = *reached.rule;
      // Checked after expansion, so an unknown reference throws even where the rules beside it are
      // meant for another platform.
      if (!platform_listed(rule.platforms, platform)) continue;
      const bool has_commands = !rule.commands.allow.empty() || !rule.commands.deny.empty();
      CommandGrant entry = base;
      if (rule.scope.present()) {
        ResolvedScope scope{rule.scope.allow.value_or(std::vector<nlohmann::json>{}),
                            rule.scope.deny.value_or(std::vector<nlohmann::json>{})};
        // A scope beside commands belongs to those commands: all entries of the rule, allowed and
        // denied, share one id. A scope without commands is appended to the manifest's global
        // scope, adding to what earlier rules put there.
        if (has_commands) {
          entry.scope_id = next_scope_id;
          tables.command_scopes.emplace(next_scope_id++, std::move(scope));
        } else {
          ResolvedScope& global = tables.global_scopes[std::string(reached.manifest_key)];
          global.allow.insert(global.allow.end(), scope.allow.begin(), scope.allow.end());
          global.deny.insert(global.deny.end(), scope.deny.begin(), scope.deny.end());
        }
      }
      // Global scopes are keyed by the full manifest key, but commands by the short module name:
      // "core:window" with command "inner_size" becomes "plugin:window|inner_size".
      const std::string prefix = "plugin:" + std::string(module_name_of(reached.manifest_key)) + "|";
      for (const std::string& command : rule.commands.allow) {
        tables.allowed[prefix + command].push_back(entry);
      }
      for (const std::string& command : rule.commands.deny) {
        tables.denied[prefix + command].push_back(entry);
      }
    }
  }
  return tables;
}

}  // namespace lomira::access
