/*
 * Parses, prints and orders semantic versions. Parsing cuts the text from the back: build metadata
 * after the first '+', then the pre-release after the first '-', which leaves the three-number
 * core; an error in any part rejects the whole text. Comparison relies on the parsed form, where
 * numeric identifiers are integers and the others strings, so the variant's index tells the two
 * kinds apart.
 */
#include "base/semver.h"

#include <charconv>

namespace lomira {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric component: digits only, no leading zero unless it is "0", fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  for (char c : s)
    if (!is_digit(c)) return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars reports overflow through ec, so 18446744073709551616 is rejected and does not wrap.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Yields at least one part and keeps empty ones: "1..2" gives "1", "" and "2". The callers depend
// on this to reject stray dots. The parts are views into `s`.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  // The '+' is looked for first because build metadata may contain '-': "1.0.0+a-b" has no
  // pre-release.
  std::size_t plus = text.find('+');
  std::string_view build = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
  std::string_view rest = text.substr(0, plus);
  if (plus != std::string_view::npos) {
    for (auto id : split_dots(build)) {
      if (id.empty()) return std::nullopt;
      for (char c : id)
        if (!is_ident_char(c)) return std::nullopt;
      v.build.emplace_back(id);
    }
  }
  std::size_t dash = rest.find('-');
  std::string_view core = rest.substr(0, dash);
  if (dash != std::string_view::npos) {
    for (auto id : split_dots(rest.substr(dash + 1))) {
      if (id.empty()) return std::nullopt;
      bool numeric = true;
      for (char c : id) {
        if (!is_ident_char(c)) return std::nullopt;
        numeric = numeric && is_digit(c);
      }
      // "01" is all digits and fails on its leading zero, while "01a" is kept as a string.
      if (numeric) {
        auto n = parse_number(id);
        if (!n) return std::nullopt;
        v.pre_release.emplace_back(*n);
      } else {
        v.pre_release.emplace_back(std::string(id));
      }
    }
  }
  auto parts = split_dots(core);
  if (parts.size() != 3) return std::nullopt;
  auto major = parse_number(parts[0]), minor = parse_number(parts[1]), patch = parse_number(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::string SemVer::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i) {
    out += i == 0 ? "-" : ".";
    if (auto* n = std::get_if<std::uint64_t>(&pre_release[i]))
      out += std::to_string(*n);
    else
      out += std::get<std::string>(pre_release[i]);
  }
  for (std::size_t i = 0; i < build.size(); ++i) out += (i == 0 ? "+" : ".") + build[i];
  return out;
}

int compare(const SemVer& a, const SemVer& b) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int c = cmp(a.major, b.major)) return c;
  if (int c = cmp(a.minor, b.minor)) return c;
  if (int c = cmp(a.patch, b.patch)) return c;
  // A version without pre-release has higher precedence than one with.
  if (a.pre_release.empty() || b.pre_release.empty())
    return cmp(a.pre_release.empty() ? 1 : 0, b.pre_release.empty() ? 1 : 0);
  for (std::size_t i = 0; i < a.pre_release.size() && i < b.pre_release.size(); ++i) {
    const auto& x = a.pre_release[i];
    const auto& y = b.pre_release[i];
    if (x.index() != y.index()) return x.index() == 0 ? -1 : 1;  // numeric < alphanumeric
    // Numbers compare by value, so 9 ranks below 10; strings compare byte by byte, so "10a" ranks
    // below "9a".
    int c = x.index() == 0 ? cmp(std::get<0>(x), std::get<0>(y)) : std::get<1>(x).compare(std::get<1>(y));
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // All shared identifiers are equal, so the longer list ranks higher: 1.0.0-alpha comes before
  // 1.0.0-alpha.1.
  return cmp(a.pre_release.size(), b.pre_release.size());
}

}  // namespace lomira
