/*
 * Valid UTF-8 is returned unchanged; only other text goes through the replacing pass.
 */
#include "bridge/resolver.h"

#include "base/percent_encoding.h"

namespace lomira::bridge {

std::string Resolver::valid_utf8(std::string text) {
  if (url::is_valid_utf8(text)) return text;
  return url::utf8_replace_invalid(text);
}

}  // namespace lomira::bridge
