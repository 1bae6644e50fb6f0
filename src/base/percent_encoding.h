// Percent-encoding, percent-decoding and UTF-8 checks as the WHATWG URL Standard defines them.
//
// All functions are pure and thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lomira::url {

// The URL Standard's percent-encode sets. Every set contains the C0 controls, U+007F and every
// byte >= 0x80, so UTF-8 text can be encoded byte by byte.
enum class EncodeSet : std::uint8_t {
  c0_control,      // C0 controls and everything above U+007E
  fragment,        // c0_control + space " < > `
  query,           // c0_control + space " # < >
  special_query,   // query + '
  path,            // query + ? ^ ` { }
  userinfo,        // path + / : ; = @ [ \ ] |
  component,       // userinfo + $ % & + ,   (what encodeURIComponent() encodes)
  form_urlencoded  // component + ! ' ( ) ~  (spaces still become %20 here, not '+')
};

// True when `byte` must be percent-encoded in `set`.
bool in_encode_set(unsigned char byte, EncodeSet set) noexcept;

// Appends `input` to `out`, percent-encoding (upper-case hex) every byte that is in `set`.
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);
std::string percent_encode(std::string_view input, EncodeSet set);

// Percent-decodes bytes: every "%XY" with two hex digits becomes that byte; any other '%'
// stays as it is. The result may be any byte sequence.
std::string percent_decode(std::string_view input);

// True when `input` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view input) noexcept;

// UTF-8 decoding as the Encoding Standard does it, re-encoded: every maximal ill-formed
// subsequence becomes U+FFFD. Well-formed input is returned unchanged.
std::string utf8_replace_invalid(std::string_view input);

// Percent-decodes `input` and then replaces invalid UTF-8 with U+FFFD ("UTF-8 decode without
// BOM" of the percent-decoding). Useful for turning a URL path back into text.
std::string percent_decode_to_utf8(std::string_view input);

}  // namespace lomira::url
