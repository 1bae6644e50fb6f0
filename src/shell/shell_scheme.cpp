/*
 * Answers a request from the asset table with the content, its MIME type and, where the asset has
 * one, its own content security policy.
 */
#include "shell/shell_scheme.h"

namespace lomira::shell {

platform::SchemeResponse serve_asset(const config::AssetTable& assets, const std::string& request_url,
                                     const std::string& page_origin) {
  // The asset path: the URL without query and fragment, less "shell://localhost".
  std::string path = request_url.substr(0, request_url.find_first_of("?#"));
  static const std::string kPrefix = "shell://localhost";
  if (path.rfind(kPrefix, 0) == 0) path.erase(0, kPrefix.size());

  const config::EmbeddedAsset* found = nullptr;
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (auto it = assets.find(candidate); it != assets.end()) {
      found = &it->second;
      break;
    }
  }
  platform::SchemeResponse response;
  if (!found) {
    response.status = 500;
    // The origin header is sent on failure too, so that a script fetching across origins can read
    // the status and message.
    response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", page_origin}};
    response.body = "asset not found: " + path;
    return response;
  }
  response.headers = {{"Content-Type", found->mime_type}};
  if (found->content_security_policy)
    response.headers.emplace_back("Content-Security-Policy", *found->content_security_policy);
  response.headers.emplace_back("Access-Control-Allow-Origin", page_origin);
  response.body = found->content;
  return response;
}

}  // namespace lomira::shell
