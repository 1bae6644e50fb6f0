#include "platform/sender_url.h"

#include "base/url.h"

namespace lomira::platform {
namespace {

// Scheme, host and port compared as WebKit's security origins are: a custom
// scheme with a host ("shell://localhost") has an origin of its own too.
bool lies_in(const url::Url& url, const url::Url& origin) {
  return url.scheme() == origin.scheme() && url.has_host() && url.host() == origin.host() &&
         url.port() == origin.port();
}

}  // namespace

std::optional<std::string> message_sender_url(std::string_view request_url, const FrameOrigin& origin) {
  if (origin.protocol.empty() || origin.host.empty() || origin.port < 0 || origin.port > 65535)
    return std::nullopt;
  // A host is a host, never more of a URL; an IPv6 address goes in brackets.
  if (origin.host.find_first_of("/?#@\\") != std::string_view::npos) return std::nullopt;
  const bool ipv6 = origin.host.find(':') != std::string_view::npos && origin.host.front() != '[';
  std::string text(origin.protocol);
  text.append("://").append(ipv6 ? "[" : "").append(origin.host).append(ipv6 ? "]" : "");
  if (origin.port != 0) text.append(":").append(std::to_string(origin.port));
  text.append("/");
  const std::optional<url::Url> from_origin = url::parse(text);
  if (!from_origin || !from_origin->has_host() || from_origin->host().empty()) return std::nullopt;
  if (const std::optional<url::Url> request = url::parse(request_url)) {
    if (lies_in(*request, *from_origin)) return request->href();
  }
  return from_origin->href();
}

}  // namespace lomira::platform
