#pragma once
// Label glob patterns: "*" matches any run of characters (including "/"),
// "?" one character, "[...]" one character of a class, "\" escapes the next
// character. Matching is case-sensitive and covers the whole label. Backed by
// POSIX fnmatch() without flags. Immutable after parse(); thread-safe.
#include <optional>
#include <string>
#include <string_view>

namespace lomira {

class GlobPattern {
 public:
  // Checks `pattern` once; nullopt when it cannot be a pattern (it holds a NUL
  // byte, which fnmatch could never see).
  static std::optional<GlobPattern> parse(std::string_view pattern);

  // True when the whole of `text` matches. A text holding a NUL byte never
  // matches.
  [[nodiscard]] bool matches(std::string_view text) const;

  // The pattern as written.
  [[nodiscard]] const std::string& text() const noexcept { return pattern_; }

  friend bool operator==(const GlobPattern&, const GlobPattern&) = default;

 private:
  explicit GlobPattern(std::string pattern) : pattern_(std::move(pattern)) {}
  std::string pattern_;
};

}  // namespace lomira
