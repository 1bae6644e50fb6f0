#include "base/glob.h"

#include <fnmatch.h>

namespace lomira {

std::optional<GlobPattern> GlobPattern::parse(std::string_view pattern) {
  if (pattern.find('\0') != std::string_view::npos) return std::nullopt;
  return GlobPattern(std::string(pattern));
}

bool GlobPattern::matches(std::string_view text) const {
  if (text.find('\0') != std::string_view::npos) return false;
  const std::string subject(text);
  // 0 is a match; FNM_NOMATCH and any error count as no match.
  return ::fnmatch(pattern_.c_str(), subject.c_str(), 0) == 0;
}

}  // namespace lomira
