#pragma once
// Text between the shell (UTF-8 std::string) and Foundation (NSString).
#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

#include "base/percent_encoding.h"

namespace lomira::platform::macos {

// An NSString of UTF-8 text; ill-formed sequences become U+FFFD (Foundation
// would give no string at all for them).
inline NSString* ns_string(std::string_view text) {
  NSString* s = [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
  if (s) return s;
  std::string repaired = url::utf8_replace_invalid(text);
  return [[NSString alloc] initWithBytes:repaired.data() length:repaired.size() encoding:NSUTF8StringEncoding] ?: @"";
}

// The UTF-8 text of `s`; empty for nil.
inline std::string std_string(NSString* s) {
  if (!s) return {};
  const char* utf8 = s.UTF8String;
  return utf8 ? std::string(utf8) : std::string();
}

}  // namespace lomira::platform::macos
