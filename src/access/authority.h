#pragma once
// AccessAuthority: the permission data of the running application and the
// call-time lookup of a command's grants.
//
// Thread safety: an AccessAuthority is immutable once constructed; every
// member function is const and touches no mutable state, so any number of
// threads may call them at the same time without a lock.
#include <optional>
#include <string_view>
#include <vector>

#include "access/types.h"

namespace lomira::access {

class AccessAuthority {
 public:
  AccessAuthority(ManifestMap manifests, CommandTable allowed, CommandTable denied,
                  CommandScopes command_scopes, GlobalScopes global_scopes, bool has_app_manifest);
  AccessAuthority(ManifestMap manifests, ResolvedTables tables, bool has_app_manifest);

  // The grants stored for exactly `key`, or nullptr. The pointer stays valid
  // as long as the authority.
  [[nodiscard]] const std::vector<CommandGrant>* allowed(std::string_view key) const;
  [[nodiscard]] const std::vector<CommandGrant>* denied(std::string_view key) const;

  // True when the application declares a manifest for its own commands; only
  // then are commands without the "plugin:" prefix subject to the decision.
  [[nodiscard]] bool has_app_manifest() const noexcept { return has_app_manifest_; }

  // Nothing when `key` is denied, not allowed, or no grant of it matches the
  // caller; else the matching grants in table order (never empty).
  [[nodiscard]] std::optional<std::vector<CommandGrant>> resolve_access(
      std::string_view key, std::string_view window_label, std::string_view webview_label,
      const OriginClass& origin) const;

  [[nodiscard]] const ManifestMap& manifests() const noexcept { return manifests_; }
  [[nodiscard]] const CommandTable& allowed_table() const noexcept { return allowed_; }
  [[nodiscard]] const CommandTable& denied_table() const noexcept { return denied_; }
  [[nodiscard]] const CommandScopes& command_scopes() const noexcept { return command_scopes_; }
  [[nodiscard]] const GlobalScopes& global_scopes() const noexcept { return global_scopes_; }

 private:
  ManifestMap manifests_;
  CommandTable allowed_;
  CommandTable denied_;
  CommandScopes command_scopes_;
  GlobalScopes global_scopes_;
  bool has_app_manifest_;
};

// The authority of this build: the compiled-in manifests and the default grant
// ("core" default set, window "main", local), with the tables derived from
// them. Called once at start-up, on the thread that builds the context.
// Throws AccessDataError if the compiled-in data is inconsistent.
AccessAuthority build_access_authority();

}  // namespace lomira::access
