#pragma once
// Semantic Versioning 2.0.0 (semver.org): parsing, comparison and text form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lomira {

struct SemVer {
  // A pre-release identifier is numeric (no leading zero) or alphanumeric.
  using Identifier = std::variant<std::uint64_t, std::string>;

  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<Identifier> pre_release;
  std::vector<std::string> build;

  // Strict parse of the whole text (no leading "v", no surrounding blanks).
  static std::optional<SemVer> parse(std::string_view text);

  std::string to_string() const;

  // Precedence as the standard defines it; build metadata is ignored.
  friend int compare(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer& a, const SemVer& b) { return compare(a, b) == 0 && a.build == b.build; }
};

}  // namespace lomira
