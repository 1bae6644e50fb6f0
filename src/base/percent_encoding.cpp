/*
 * Encodes and decodes percent-escapes and checks or repairs UTF-8. Encoding looks each byte up in
 * a table built at compile time, where bit n of an entry says whether encode set number n includes
 * that byte. Decoding works on raw bytes and can yield ill-formed UTF-8, so percent_decode_to_utf8
 * validates the result and rebuilds it only when that check fails. Checking and repair share one
 * scanner, which reports either a sequence length or the number of bytes to replace.
 */
#include "base/percent_encoding.h"

#include <array>
#include <cstring>

namespace lomira::url {
namespace {

// One bit per encode set, in the order of EncodeSet.
constexpr std::array<std::uint8_t, 256> make_encode_table() {
  std::array<std::uint8_t, 256> t{};
  auto add = [&t](std::uint8_t bits, std::string_view chars) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= bits;
  };
  // The enumerator's value is the bit position: fragment is 1 and gives 0x02, form_urlencoded is 7
  // and gives 0x80. Eight sets fill the byte, so a ninth would need a wider table entry.
  constexpr auto bit = [](EncodeSet s) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s)); };
  const std::uint8_t fragment = bit(EncodeSet::fragment);
  const std::uint8_t query = bit(EncodeSet::query);
  const std::uint8_t special_query = bit(EncodeSet::special_query);
  const std::uint8_t path = bit(EncodeSet::path);
  const std::uint8_t userinfo = bit(EncodeSet::userinfo);
  const std::uint8_t component = bit(EncodeSet::component);
  const std::uint8_t form = bit(EncodeSet::form_urlencoded);
  // Sets that contain the query set (the fragment set does not).
  const std::uint8_t from_query = query | special_query | path | userinfo | component | form;
  const std::uint8_t from_path = path | userinfo | component | form;
  const std::uint8_t from_userinfo = userinfo | component | form;
  const std::uint8_t from_component = component | form;

  for (int b = 0; b < 256; ++b) {
    if (b < 0x20 || b > 0x7E) t[b] = 0xFF;  // the C0 control set is in every set
  }
  add(fragment, " \"<>`");
  add(from_query, " \"#<>");
  // The path set and those built on it do not inherit the apostrophe; of them, only form gets it.
  add(special_query | form, "'");
  add(from_path, "?^`{}");
  add(from_userinfo, "/:;=@[\\]|");
  add(from_component, "$%&+,");
  add(form, "!'()~");
  return t;
}

constexpr std::array<std::uint8_t, 256> kEncodeTable = make_encode_table();
constexpr char kUpperHex[] = "0123456789ABCDEF";

int hex_value(unsigned char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are ill-formed.
// `consumed` receives how many bytes belong to the maximal ill-formed subpart in that case.
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& consumed) noexcept {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    // Four lead bytes narrow the range of the byte after them: E0 below A0 and F0 below 90 would
    // be overlong, ED above 9F a surrogate, and F4 above 8F past U+10FFFF.
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    consumed = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      // Counts the lead byte too: E2 82 at the end of the input gives 2, and both bytes become one
      // replacement character.
      consumed = k;
      return 0;
    }
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < lower || c > upper) {
      // The byte at i + k is not counted, so the caller examines it again as a possible lead: E2
      // 41 replaces E2 and keeps "A".
      consumed = k;
      return 0;
    }
    lower = 0x80;
    upper = 0xBF;
  }
  return need + 1;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) noexcept {
  return (kEncodeTable[byte] >> static_cast<unsigned>(set)) & 1u;
}

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
  const unsigned shift = static_cast<unsigned>(set);
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p < end) {
    // Copy the run of bytes that stay as they are in one go.
    const char* run = p;
    while (p < end && ((kEncodeTable[static_cast<unsigned char>(*p)] >> shift) & 1u) == 0) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const auto b = static_cast<unsigned char>(*p++);
    const char enc[3] = {'%', kUpperHex[b >> 4], kUpperHex[b & 0xF]};
    out.append(enc, 3);
  }
}

std::string percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  out.reserve(input.size());
  percent_encode_append(out, input, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    // A '%' with fewer than two bytes after it is copied literally, so "%4" stays as it is while
    // "%41" becomes "A".
    if (c == '%' && i + 2 < input.size()) {
      const int hi = hex_value(static_cast<unsigned char>(input[i + 1]));
      const int lo = hex_value(static_cast<unsigned char>(input[i + 2]));
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips the two digits, and the loop's own increment skips the '%'. Output is not decoded
        // again: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

bool is_valid_utf8(std::string_view input) noexcept {
  std::size_t i = 0;
  while (i < input.size()) {
    // Skip ASCII eight bytes at a time.
    if (i + 8 <= input.size()) {
      std::uint64_t chunk;
      std::memcpy(&chunk, input.data() + i, 8);
      // A set high bit in any of the eight bytes means non-ASCII; the test works in either byte
      // order.
      if ((chunk & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(input[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t len = utf8_sequence(input, i, consumed);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_replace_invalid(std::string_view input) {
  std::string out;
  out.reserve(input.size() + 8);
  std::size_t i = 0;
  while (i < input.size()) {
    std::size_t consumed = 0;
    const std::size_t len = utf8_sequence(input, i, consumed);
    if (len == 0) {
      out.append("\xEF\xBF\xBD");
      // At least 1 whenever the length is 0, so the loop advances.
      i += consumed;
    } else {
      out.append(input.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string percent_decode_to_utf8(std::string_view input) {
  std::string decoded = percent_decode(input);
  if (is_valid_utf8(decoded)) return decoded;
  return utf8_replace_invalid(decoded);
}

}  // namespace lomira::url
