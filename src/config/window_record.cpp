/*
 * Checks window labels character by character and words the errors for labels already in use.
 */
#include "config/window_record.h"

namespace lomira::config {

// An empty label passes, because the loop finds nothing to refuse; bytes outside ASCII fail.
bool is_valid_label(std::string_view label) {
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string window_label_in_use_message(std::string_view label) {
  return "a window with label `" + std::string(label) + "` already exists";
}
std::string webview_label_in_use_message(std::string_view label) {
  return "a webview with label `" + std::string(label) + "` already exists";
}

}  // namespace lomira::config
