#pragma once
// The built-in "shell" scheme: the application's compiled-in assets under
// shell://localhost.
#include <string>

#include "config/app_context.h"
#include "platform/platform.h"

namespace lomira::shell {

// Answers a request on the "shell" scheme from `assets`; `page_origin` goes into
// Access-Control-Allow-Origin.
platform::SchemeResponse serve_asset(const config::AssetTable& assets, const std::string& request_url,
                                     const std::string& page_origin);

}  // namespace lomira::shell
