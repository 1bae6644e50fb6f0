/*
 * Sorts a page address into local or remote by trying three local rules in turn and falling
 * through to remote. The text overload parses first and then hands over to the parsed one.
 */
#include "access/origin.h"

#include <algorithm>

#include "base/fatal.h"

namespace lomira::access {

const url::Url& builtin_origin_url() {
  static const url::Url builtin = [] {
    std::optional<url::Url> parsed = url::parse("shell://localhost");
    if (!parsed) fatal("the built-in origin shell://localhost does not parse");
    return std::move(*parsed);
  }();
  return builtin;
}

OriginClass classify_origin(const url::Url& page_url, const url::Url& base_url,
                            std::span<const std::string> custom_schemes) {
  const url::Url& builtin = builtin_origin_url();
  const std::optional<std::string_view> domain = page_url.domain();
  // The separate test of domain matters: two empty optionals compare equal, so a page without a
  // domain could otherwise match a built-in origin without one.
  if (page_url.scheme() == builtin.scheme() && domain && domain == builtin.domain()) {
    return OriginClass::local();
  }
  if (url::can_be_relative_to(page_url, base_url)) return OriginClass::local();
  if (std::find(custom_schemes.begin(), custom_schemes.end(), page_url.scheme()) !=
      custom_schemes.end()) {
    return OriginClass::local();
  }
  return OriginClass::remote(page_url.href());
}

OriginClass classify_origin(std::string_view page_url, const url::Url& base_url,
                            std::span<const std::string> custom_schemes) {
  std::optional<url::Url> parsed = url::parse(page_url);
  if (!parsed) return OriginClass::remote(std::string(page_url));
  return classify_origin(*parsed, base_url, custom_schemes);
}

}  // namespace lomira::access
