/*
 * Holds the derived permission tables and answers, per call, which grants let a caller run a
 * command. At start-up the manifests and the default capability are turned into tables, which are
 * then moved into the authority. A lookup checks the denied table first, then filters the allowed
 * grants by origin, window and webview label.
 */
#include "access/authority.h"

#include "access/derive.h"
#include "access/manifest_data.h"

namespace lomira::access {

AccessAuthority::AccessAuthority(ManifestMap manifests, CommandTable allowed, CommandTable denied,
                                 CommandScopes command_scopes, GlobalScopes global_scopes,
                                 bool has_app_manifest)
    : manifests_(std::move(manifests)),
      allowed_(std::move(allowed)),
      denied_(std::move(denied)),
      command_scopes_(std::move(command_scopes)),
      global_scopes_(std::move(global_scopes)),
      has_app_manifest_(has_app_manifest) {}

AccessAuthority::AccessAuthority(ManifestMap manifests, ResolvedTables tables, bool has_app_manifest)
    : AccessAuthority(std::move(manifests), std::move(tables.allowed), std::move(tables.denied),
                      std::move(tables.command_scopes), std::move(tables.global_scopes),
                      has_app_manifest) {}

const std::vector<CommandGrant>* AccessAuthority::allowed(std::string_view key) const {
  auto it = allowed_.find(key);
  return it == allowed_.end() ? nullptr : &it->second;
}

const std::vector<CommandGrant>* AccessAuthority::denied(std::string_view key) const {
  auto it = denied_.find(key);
  return it == denied_.end() ? nullptr : &it->second;
}

std::optional<std::vector<CommandGrant>> AccessAuthority::resolve_access(
    std::string_view key, std::string_view window_label, std::string_view webview_label,
    const OriginClass& origin) const {
  // A denial is decided by the key alone: the denied entry's origin and label patterns are not
  // consulted, so it overrides every allowed grant for all callers.
  if (denied(key)) return std::nullopt;
  const std::vector<CommandGrant>* grants = allowed(key);
  if (!grants) return std::nullopt;
  std::vector<CommandGrant> matching;
  for (const CommandGrant& grant : *grants) {
    if (grant.matches(origin, window_label, webview_label)) matching.push_back(grant);
  }
  // An empty list becomes nullopt, so callers can treat any value as at least one matching grant.
  if (matching.empty()) return std::nullopt;
  return matching;
}

AccessAuthority build_access_authority() {
  ManifestMap manifests = build_manifests(manifest_declarations());
  const Capability grant = default_capability();
  // derive_tables reads the manifests, so it must run before they are moved into the authority
  // below.
  ResolvedTables tables = derive_tables(manifests, std::span(&grant, 1), current_platform_name());
  return AccessAuthority(std::move(manifests), std::move(tables), /*has_app_manifest=*/false);
}

}  // namespace lomira::access
