#pragma once
// AppContext: everything the shell needs from the compiled-in configuration.
// Built once on the context thread, then moved to the main thread and kept
// read-only until the process ends.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/image.h"
#include "config/package_record.h"

namespace lomira::access {
class AccessAuthority;
}

namespace lomira::config {

// Compiled-in assets served under shell://localhost. Empty in this build.
struct EmbeddedAsset {
  std::string mime_type;
  std::string content;
  std::optional<std::string> content_security_policy;
};
using AssetTable = std::map<std::string, EmbeddedAsset>;

struct AppContext {
  ConfigRecord config;
  AssetTable assets;
  Image default_window_icon;
  std::optional<Image> app_icon;
  PackageRecord package;
  BridgePattern pattern;
  std::shared_ptr<const access::AccessAuthority> authority;
  std::optional<std::vector<std::string>> plugin_global_scripts;
};

// The base address that decides whether a page is the application's own:
// the front-end source when it is a URL, else shell://localhost.
url::Url app_base_url(const ConfigRecord& config);

}  // namespace lomira::config
