// A URL parser that follows the WHATWG URL Standard (url.spec.whatwg.org), the way browsers parse
// URLs: the basic URL parser with and without a base URL, the host parser (IDNA through ICU's
// UTS #46, IPv4, IPv6, opaque hosts), the URL serializer, the origin of a URL and the getters of
// the URL API.
//
//   auto start = lomira::url::parse("https://lomira.ai/");
//   auto page = lomira::url::parse("/chat?id=4", &*start);   // relative to a base
//   page->href();                     // "https://lomira.ai/chat?id=4"
//   page->origin().serialize();       // "https://lomira.ai"
//   lomira::url::can_be_relative_to(*page, *start);          // true: same scheme, host and port
//
// Input is UTF-8; ill-formed UTF-8 is read as U+FFFD, as the URL API does with lone surrogates.
// Url and Origin are plain values: copyable, immutable after parsing, safe to share between
// threads. Every function here is thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/url_host.h"

namespace lomira::url {

class Url;

// The origin of a URL: a tuple (scheme, host, port) or an opaque origin.
class Origin {
 public:
  Origin() = default;  // an opaque origin

  bool is_opaque() const noexcept { return opaque_; }
  // For a tuple origin: its scheme, serialised host and port (none when default or absent).
  std::string_view scheme() const noexcept { return scheme_; }
  std::string_view host() const noexcept { return host_; }
  std::optional<std::uint16_t> port() const noexcept { return port_; }

  // The ASCII serialisation: "null" for an opaque origin, else scheme "://" host [":" port].
  // This is what the URL API's `origin` getter returns.
  std::string serialize() const;

  // "Same origin": two tuple origins with equal scheme, host and port. An opaque origin is only
  // the same as itself, and copies are not tracked, so it is never the same as any Origin here.
  friend bool same_origin(const Origin& a, const Origin& b) noexcept;

 private:
  friend class Url;
  bool opaque_ = true;
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
};

bool same_origin(const Origin& a, const Origin& b) noexcept;

class Url {
 public:
  // --- The URL record -------------------------------------------------------------------------
  std::string_view scheme() const noexcept { return scheme_; }  // lower case, without ':'
  std::string_view username() const noexcept { return username_; }  // percent-encoded
  std::string_view password() const noexcept { return password_; }  // percent-encoded
  bool includes_credentials() const noexcept { return !username_.empty() || !password_.empty(); }

  HostType host_type() const noexcept { return host_type_; }
  bool has_host() const noexcept { return host_type_ != HostType::none; }  // the empty host counts
  // The serialised host: a domain in ASCII ("xn--" labels for IDN), dotted IPv4, "[ipv6]", a
  // percent-encoded opaque host, or "" for the empty host and for no host (see host_type()).
  std::string_view host() const noexcept { return host_; }
  // The port, or none when the URL has no port or its port is the scheme's default port.
  std::optional<std::uint16_t> port() const noexcept { return port_; }

  // The URL path serialised: "/a/b" for a list of segments, the text itself for an opaque path.
  std::string_view path() const noexcept { return path_; }
  bool has_opaque_path() const noexcept { return opaque_path_; }
  // Query and fragment without their '?' / '#'; none when absent (an empty one is "").
  std::optional<std::string_view> query() const noexcept;
  std::optional<std::string_view> fragment() const noexcept;

  // http, https, ws, wss, ftp and file are the special schemes.
  bool is_special() const noexcept { return special_; }

  // The host when it names something: a domain, or the opaque host of a non-special URL
  // ("localhost" in "shell://localhost"). None for IP addresses, the empty host and no host.
  std::optional<std::string_view> domain() const noexcept;

  // The URL serializer.
  std::string href(bool exclude_fragment = false) const;

  Origin origin() const;

  // --- The URL API's getters (as `new URL(...)` in a page returns them) ------------------------
  std::string protocol() const;           // scheme + ":"
  std::string api_host() const;           // host [":" port], "" without host
  std::string_view hostname() const noexcept { return host_; }
  std::string port_string() const;        // "" without port
  std::string_view pathname() const noexcept { return path_; }
  std::string search() const;             // "?" + query, or "" when the query is absent or empty
  std::string hash() const;               // "#" + fragment, or "" when absent or empty

 private:
  friend class Parser;
  friend bool operator==(const Url&, const Url&) = default;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string host_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  std::optional<std::uint16_t> port_;
  HostType host_type_ = HostType::none;
  bool special_ = false;
  bool opaque_path_ = false;
  bool has_query_ = false;
  bool has_fragment_ = false;
};

// The URL parser: parses `input`, relative to `base` when one is given. nullopt on failure.
std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

// True when `url` can be expressed relative to `base`: the base is hierarchical (its
// serialisation continues with "/" after the scheme's colon, i.e. it has no opaque path) and
// scheme, host and port of both are equal (a default port counts as no port). Path, query and
// fragment play no part.
bool can_be_relative_to(const Url& url, const Url& base) noexcept;

bool is_special_scheme(std::string_view scheme) noexcept;
// 21 ftp, 80 http/ws, 443 https/wss; none for every other scheme (file included).
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept;

}  // namespace lomira::url
