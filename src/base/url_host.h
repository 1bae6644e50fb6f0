// The URL Standard's host parser and serializers: domains (through UTS #46 "domain to ASCII"
// with ICU), IPv4 addresses (with the ends-in-a-number rule), IPv6 addresses and opaque hosts.
//
// Used by the URL parser (base/url.h); callers normally go through lomira::url::parse().
// All functions are pure and thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lomira::url {

// What a URL's host is. `none` is the Standard's null host; `empty` is the empty host
// ("file:///x", "foo://").
enum class HostType : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

// A parsed host in its serialised form (IPv6 with its brackets).
struct Host {
  HostType type = HostType::none;
  std::string text;
};

// The host parser. `input` is the host text as it appears in the URL (UTF-8). `is_opaque` is
// true for URLs whose scheme is not special. Returns nullopt on failure.
std::optional<Host> parse_host(std::string_view input, bool is_opaque);

// "domain to ASCII" (the Standard's domain parser with beStrict false): ASCII input is
// lower-cased, other input goes through UTS #46 ToASCII; the result must be non-empty and free
// of forbidden domain code points. `domain` must be valid UTF-8.
// Limits of the UTS #46 step: non-ASCII input longer than 16 KiB is refused (ICU's processing is
// quadratic in the number of labels), and ICU cannot Punycode-encode a label of more than 200
// code points.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// The IPv4 parser, for an ASCII host that ends in a number.
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
// True when the last label of an ASCII host is a number (decimal digits, or 0x/0X hex).
bool ends_in_a_number(std::string_view input) noexcept;
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
// The IPv6 parser, for the text between the brackets.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// The IPv6 serializer (without brackets): lower-case hex, first longest run of >= 2 zero pieces
// compressed to "::".
std::string serialize_ipv6(const Ipv6Address& address);

bool is_forbidden_host_code_point(unsigned char c) noexcept;
bool is_forbidden_domain_code_point(unsigned char c) noexcept;

}  // namespace lomira::url
