/*
 * Decides whether a resolved grant covers a caller, testing the local context before the labels.
 */
#include "access/types.h"

#include <algorithm>

namespace lomira::access {

bool CommandGrant::matches(const OriginClass& origin, std::string_view window_label,
                           std::string_view webview_label) const {
  if (context.kind != GrantContext::Kind::Local || !origin.is_local()) return false;
  auto label_matches = [](std::string_view label) {
    return [label](const GlobPattern& pattern) { return pattern.matches(label); };
  };
  // Either list is enough. An empty list matches nothing, so a grant with both empty covers no
  // caller.
  return std::any_of(webviews.begin(), webviews.end(), label_matches(webview_label)) ||
         std::any_of(windows.begin(), windows.end(), label_matches(window_label));
}

}  // namespace lomira::access
