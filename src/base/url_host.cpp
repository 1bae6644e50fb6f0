/*
 * Turns the host text of a URL into a typed, serialised host, or refuses it with nullopt. Control
 * starts in parse_host: bracketed text goes to the IPv6 parser, opaque text is checked and
 * percent-encoded, and the rest is percent-decoded and converted to ASCII. Only that ASCII form is
 * tested for ending in a number, which decides between the IPv4 parser and a plain domain, so
 * escaped or non-ASCII digits are judged after conversion. Addresses are parsed to numbers and
 * serialised again, so different spellings of one address give the same text. The only shared
 * state is one lazily opened ICU object and a constant lookup table.
 */
#include "base/url_host.h"

#include <punycode.h>
#include <unicode/uidna.h>
#include <unicode/utf8.h>

#include <climits>
#include <memory>
#include <vector>

#include "base/percent_encoding.h"

namespace lomira::url {
namespace {

// ---- UTS #46 through ICU -----------------------------------------------------------------

// The relaxed "domain parser ToASCII": CheckHyphens false, CheckBidi true, CheckJoiners true,
// UseSTD3ASCIIRules false, Transitional_Processing false, VerifyDnsLength false.
// ICU always checks hyphens and DNS lengths and reports them as errors; those reports are
// ignored below. The UIDNA object is immutable once opened and safe to share between threads.
const UIDNA* uts46() {
  struct Closer {
    void operator()(UIDNA* p) const noexcept { uidna_close(p); }
  };
  // A function-local static is initialised once even when several threads arrive together. A
  // failed open is kept as null and not retried, after which unicode_to_ascii refuses its input.
  static const std::unique_ptr<UIDNA, Closer> instance = [] {
    UErrorCode err = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                      UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                  &err);
    if (U_FAILURE(err)) idna = nullptr;
    return std::unique_ptr<UIDNA, Closer>(idna);
  }();
  return instance.get();
}

// Errors that only the checks switched off in the URL Standard's relaxed mode produce.
constexpr uint32_t kIgnoredIdnaErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                        UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                        UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

bool is_ascii(std::string_view s) noexcept {
  for (char c : s) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool starts_with_ace_prefix(std::string_view label) noexcept {
  // The size test comes first because it guards the four index reads. The letters match in either
  // case, the hyphens exactly.
  return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
         label[2] == '-' && label[3] == '-';
}

// A Punycode label ("xn--" and the encoded rest) as UTS #46 checks it during ToASCII (steps
// 4.1 to 4.4 of its Processing, Unicode 15.1 and later): the rest is ASCII and decodes as
// Punycode (RFC 3492, GNU Libidn's decoder), the decoded label is not empty, not ASCII only and
// does not itself start with "xn--", and it is a valid label: UTS #46 processing (mapping and
// normalisation, ICU's data) leaves it unchanged and finds no error. These checks are ours, so
// the outcome does not depend on which of these rules the installed ICU knows.
bool ace_label_is_valid(const UIDNA* idna, std::string_view label) {
  // The caller has already matched the four-byte prefix. A bare "xn--" leaves nothing to decode
  // and is refused.
  const std::string_view encoded = label.substr(4);
  if (!is_ascii(encoded)) return false;
  // Each decoded code point uses up at least one input character, so the encoded size is enough
  // room; the extra element keeps the buffer non-empty. `length` passes the capacity in and brings
  // the decoded count back.
  std::vector<punycode_uint> code_points(encoded.size() + 1);
  std::size_t length = code_points.size();
  if (punycode_decode(encoded.size(), encoded.data(), &length, code_points.data(), nullptr) != PUNYCODE_SUCCESS)
    return false;
  if (length == 0) return false;
  std::string decoded;
  bool all_ascii = true;
  for (std::size_t i = 0; i < length; ++i) {
    const punycode_uint c = code_points[i];
    // Surrogates and values past the end of Unicode have no UTF-8 form, so they must go before the
    // append below.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x80) all_ascii = false;
    char units[4];
    std::int32_t n = 0;
    UBool error = false;
    U8_APPEND(units, n, 4, static_cast<UChar32>(c), error);
    if (error) return false;
    decoded.append(units, static_cast<std::size_t>(n));
  }
  if (all_ascii || starts_with_ace_prefix(decoded)) return false;

  // An output too long for this buffer makes ICU report a failure and the label is refused. That
  // is the right answer anyway, since a longer result cannot equal the decoded text.
  std::string processed(decoded.size() * 4 + 16, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode err = U_ZERO_ERROR;
  const int32_t len = uidna_labelToUnicodeUTF8(idna, decoded.data(), static_cast<int32_t>(decoded.size()),
                                               processed.data(), static_cast<int32_t>(processed.size()), &info, &err);
  if (U_FAILURE(err) || (info.errors & ~kIgnoredIdnaErrors) != 0) return false;
  processed.resize(static_cast<std::size_t>(len));
  // A label is accepted only in its already mapped form: one that decodes to a capital U with
  // diaeresis is mapped to the small letter, differs, and fails.
  return processed == decoded;
}

// Every "xn--" label of a domain that went through ICU's ToASCII.
bool ace_labels_are_valid(const UIDNA* idna, std::string_view ascii) {
  std::size_t start = 0;
  // With `<=`, the empty label after a trailing dot is visited too. The loop still ends, because
  // `start` becomes size + 1 after the last label.
  while (start <= ascii.size()) {
    std::size_t end = ascii.find('.', start);
    if (end == std::string_view::npos) end = ascii.size();
    const std::string_view label = ascii.substr(start, end - start);
    if (starts_with_ace_prefix(label) && !ace_label_is_valid(idna, label)) return false;
    start = end + 1;
  }
  return true;
}

// ICU's UTS #46 processing takes time quadratic in the number of labels (1 MiB of "\u00FC."
// takes seconds), so longer non-ASCII domains are refused. Real domains have at most 253 bytes.
constexpr std::size_t kMaxUnicodeDomainBytes = 16 * 1024;

std::optional<std::string> unicode_to_ascii(std::string_view input) {
  const UIDNA* idna = uts46();
  // The limit also keeps the sizes cast to int32_t below well within range.
  if (idna == nullptr || input.size() > kMaxUnicodeDomainBytes) return std::nullopt;
  // UTS #46 since Unicode 15.1 maps U+1E9E LATIN CAPITAL LETTER SHARP S to U+00DF; ICU 72's
  // data still maps it to "ss".
  std::string remapped;
  std::string_view domain = input;
  if (input.find("\xE1\xBA\x9E") != std::string_view::npos) {
    remapped.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
      // Comparing bytes cannot match across two characters, as 0xE1 is a lead byte and never a
      // continuation byte in UTF-8. Near the end, compare sees a shorter piece and reports no
      // match.
      if (input.compare(i, 3, "\xE1\xBA\x9E") == 0) {
        remapped += "\xC3\x9F";
        // Together with the loop's own increment this skips all three bytes of the character.
        i += 2;
      } else {
        remapped.push_back(input[i]);
      }
    }
    domain = remapped;
  }
  std::string out(domain.size() * 2 + 32, '\0');
  // The second pass runs only if the first guess at the size was too small; ICU then returns the
  // length it needs. A second overflow counts as an ordinary failure.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Both are reset for each pass, since ICU functions do nothing when handed an error code that
    // already holds a failure.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode err = U_ZERO_ERROR;
    const int32_t len = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                               static_cast<int32_t>(out.size()), &info, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(len) + 1, '\0');
      continue;
    }
    if (U_FAILURE(err) || (info.errors & ~kIgnoredIdnaErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(len));
    if (!ace_labels_are_valid(idna, out)) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

// ---- IPv4 ----------------------------------------------------------------------------------

constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 40;  // anything above 2^32 fails anyway

int digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every radix used here, so callers need one comparison to reject both foreign
  // characters and digits too large for the radix.
  return 99;
}

// The IPv4 number parser. Values above 2^40 are clamped (they are out of range either way).
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) noexcept {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // "0x" alone leaves no digits and yields 0, and a single "0" stays decimal. "010" is octal 8,
  // while "09" fails because 9 is not an octal digit.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    const int d = digit_value(c);
    if (d >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // Clamping at each step keeps the product below 2^45, so digit strings of any length cannot
    // wrap round to a small valid number. The loop goes on, so a bad digit later still fails.
    if (value > kNumberCap) value = kNumberCap;
  }
  return value;
}

}  // namespace

namespace {

constexpr std::uint8_t kForbiddenHost = 1;
constexpr std::uint8_t kForbiddenDomain = 2;

constexpr std::array<std::uint8_t, 256> make_forbidden_table() {
  std::array<std::uint8_t, 256> t{};
  // The explicit length is needed because the literal starts with a NUL, which would otherwise end
  // it at once. Update the 17 when changing the set.
  for (unsigned char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) t[c] = kForbiddenHost | kForbiddenDomain;
  // The remaining control characters, '%' and DEL get only the domain bit, so the check on opaque
  // hosts lets them through.
  for (int c = 0; c <= 0x1F; ++c) t[c] |= kForbiddenDomain;
  t['%'] |= kForbiddenDomain;
  t[0x7F] |= kForbiddenDomain;
  return t;
}

constexpr std::array<std::uint8_t, 256> kForbidden = make_forbidden_table();

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) noexcept { return kForbidden[c] & kForbiddenHost; }

bool is_forbidden_domain_code_point(unsigned char c) noexcept { return kForbidden[c] & kForbiddenDomain; }

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::string result;
  if (is_ascii(domain)) {
    result.assign(domain);
    for (char& c : result) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  } else {
    auto converted = unicode_to_ascii(domain);
    if (!converted) return std::nullopt;
    result = std::move(*converted);
  }
  // Conversion can leave nothing: a lone soft hyphen is mapped away, and the empty-label error is
  // among those ignored.
  if (result.empty()) return std::nullopt;
  // This must follow the conversion, because mapping can create forbidden ASCII: a fullwidth slash
  // becomes '/'.
  for (char c : result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return result;
}

// Decides whether a domain must be read as IPv4. One trailing dot is ignored, so "1.2.3.4."
// counts, while "a.." has an empty last label and does not.
bool ends_in_a_number(std::string_view input) noexcept {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) {
    if (c < '0' || c > '9') {
      all_digits = false;
      break;
    }
  }
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  std::array<std::string_view, 4> parts{};
  std::size_t count = 0;
  // A lone "." is kept and splits into two empty parts, which fail as numbers.
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    const std::string_view part = input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (count == parts.size()) return std::nullopt;  // more than four parts
    parts[count++] = part;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = parse_ipv4_number(parts[i]);
    if (!n) return std::nullopt;
    numbers[i] = *n;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part fills all the bytes the earlier ones leave. For "1.256" count is 2 and the limit
  // 2^24; 256 fits, and adding 1 << 24 gives 1.0.1.0.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return std::nullopt;
  std::uint64_t ipv4 = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // Bytes come back as 0 to 255, so -1 can only mean the end of the input, even if it holds a NUL.
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // The "::" takes up a piece of its own, which stays zero. `compress` is the index of the first
    // piece after it.
    ++piece_index;
    compress = piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) return std::nullopt;
    // The colon after a piece was consumed with that piece, so a colon here is the second of a
    // "::". Only one such gap is allowed.
    if (at(p) == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && at(p) != -1 && digit_value(static_cast<char>(at(p))) < 16) {
      value = value * 0x10 + static_cast<unsigned>(digit_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    // The digits just read as hex belong to a dotted IPv4 tail, so they are read again as decimal.
    // The tail fills two pieces, hence the index limit of 6.
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at(p) < '0' || at(p) > '9') return std::nullopt;
        while (at(p) >= '0' && at(p) <= '9') {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share one piece, the first in the high byte: "1.2" gives 0x0102. The index
        // moves on after the second and fourth.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon at the end fails. In "1::" another colon follows, so the piece is stored
      // and the next round handles the gap.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    // Moves the pieces after the gap to the end of the address. For "::1", compress is 1 and
    // piece_index 2, so one swap exchanges pieces 1 and 7 and leaves seven zeros before the 1.
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // Find the first longest run of at least two zero pieces.
  int longest_index = -1;
  // Starting at 1 keeps a single zero piece from being compressed. The strict comparisons below
  // let the first of two equal runs win.
  int longest_size = 1;
  int found_index = -1;
  int found_size = 0;
  for (int i = 0; i < 8; ++i) {
    if (address[i] != 0) {
      if (found_size > longest_size) {
        longest_index = found_index;
        longest_size = found_size;
      }
      found_index = -1;
      found_size = 0;
    } else {
      if (found_index == -1) found_index = i;
      ++found_size;
    }
  }
  // A run that reaches the last piece was not closed in the loop, so it is compared here.
  const int compress = found_size > longest_size ? found_index : longest_index;

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(39);
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // Past the first piece, the previous one has already written a colon, so one more makes
      // "::". 2001:db8:0:0:0:0:0:1 becomes "2001:db8:", then ":", then "1".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 0xF;
      // Leading zeros are dropped, but the last digit is always written: 0x0db8 gives "db8" and 0
      // gives "0".
      if (d != 0 || started || shift == 0) {
        out.push_back(kHex[d]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  return out;
}

std::optional<Host> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    std::string text;
    text.reserve(41);
    text.push_back('[');
    text += serialize_ipv6(*address);
    text.push_back(']');
    return Host{HostType::ipv6, std::move(text)};
  }
  if (is_opaque) {
    for (char c : input) {
      if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (input.empty()) return Host{HostType::empty, {}};
    return Host{HostType::opaque, percent_encode(input, EncodeSet::c0_control)};
  }
  if (input.empty()) return std::nullopt;
  // Declared outside the branch because `domain` may point into it until the conversion is done.
  std::string decoded;
  std::string_view domain = input;
  if (input.find('%') != std::string_view::npos) {
    decoded = percent_decode(input);
    domain = decoded;
  }
  // Ill-formed UTF-8 would decode to U+FFFD, which UTS #46 disallows.
  if (!is_valid_utf8(domain)) return std::nullopt;
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return std::nullopt;
  if (ends_in_a_number(*ascii)) {
    const auto ipv4 = parse_ipv4(*ascii);
    if (!ipv4) return std::nullopt;
    return Host{HostType::ipv4, serialize_ipv4(*ipv4)};
  }
  return Host{HostType::domain, std::move(*ascii)};
}

}  // namespace lomira::url
