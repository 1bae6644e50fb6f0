#pragma once
// ConfigRecord: the application's whole compiled-in configuration. Built once on
// the context thread at start and read-only afterwards.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/url.h"
#include "config/window_record.h"

namespace lomira::config {

// One policy text, or a map from directive name to sources.
using ContentSecurityPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct AssetScope {
  // Either a list of allowed paths, or an allow and a deny list.
  std::vector<std::string> allow;
  std::optional<std::vector<std::string>> deny;
};

struct AssetSchemeConfig {
  bool enabled = false;
  AssetScope scope;
};

struct IsolationPattern {
  std::string dir;
};
// "brownfield", or an isolation frame served from a directory.
using BridgePattern = std::variant<std::monostate /* brownfield */, IsolationPattern>;
std::string bridge_pattern_name(const BridgePattern& pattern);  // "brownfield" / "isolation"

struct SecurityConfig {
  std::optional<ContentSecurityPolicy> content_security_policy;
  std::optional<ContentSecurityPolicy> dev_content_security_policy;
  bool freeze_object_prototype = false;
  // The flag form, or a list of directive names.
  std::variant<bool, std::vector<std::string>> asset_csp_modification_disabled = false;
  AssetSchemeConfig asset_scheme;
  BridgePattern pattern;
  std::vector<nlohmann::json> capabilities;
  std::optional<std::map<std::string, std::string>> response_headers;
};

struct AppConfig {
  std::vector<WindowRecord> windows;
  SecurityConfig security;
  std::optional<nlohmann::json> tray_icon_settings;
  // Three switches that no behaviour of this program depends on.
  bool macos_private_api = false;
  bool with_global_api = false;
  bool enable_gtk_app_id = false;
};

// The front-end source: a URL, a directory, or a list of files.
using FrontendSource = std::variant<url::Url, std::string /* directory */, std::vector<std::string>>;

struct BuildConfig {
  std::optional<std::string> runner;
  std::optional<url::Url> development_url;
  std::optional<FrontendSource> frontend_source;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

struct BundleConfig {
  std::string targets = "all";
  std::optional<std::string> publisher;
  std::vector<std::string> icons;
  std::optional<std::vector<std::string>> resources;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> license_file;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::optional<std::vector<std::string>> external_bin;
  unsigned android_min_sdk_version = 24;
};

struct ConfigRecord {
  std::optional<std::string> schema;
  std::optional<std::string> app_name;
  std::optional<std::string> executable_name;
  std::optional<std::string> version;
  std::string identifier;
  AppConfig app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, nlohmann::json> plugins;
};

}  // namespace lomira::config
