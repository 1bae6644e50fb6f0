#include "bridge/script_text.h"

namespace lomira::bridge {

std::string escape_single_quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      // A raw line break would end the literal; JSON texts have none outside
      // strings, where they may only stand between tokens.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string json_parse_expression(std::string_view json_text) {
  return "JSON.parse('" + escape_single_quoted(json_text) + "')";
}

std::string bytes_json_array(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 4 + 2);
  out += '[';
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    unsigned value = static_cast<unsigned char>(bytes[i]);
    int n = 0;
    if (value >= 100) digits[n++] = static_cast<char>('0' + value / 100);
    if (value >= 10) digits[n++] = static_cast<char>('0' + value / 10 % 10);
    digits[n++] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<std::size_t>(n));
  }
  out += ']';
  return out;
}

std::string fill_placeholders(std::string_view script,
                              const std::vector<std::pair<std::string, std::string>>& replacements) {
  // One pass over the template: inserted texts are never searched again, so a
  // value that happens to look like a placeholder stays as it is.
  std::string out;
  out.reserve(script.size());
  std::size_t at = 0;
  while (at < script.size()) {
    const std::pair<std::string, std::string>* found = nullptr;
    std::size_t found_at = std::string_view::npos;
    for (const auto& entry : replacements) {
      std::size_t pos = script.find(entry.first, at);
      if (!entry.first.empty() && pos < found_at) {
        found_at = pos;
        found = &entry;
      }
    }
    if (!found) break;
    out.append(script.substr(at, found_at - at));
    out += found->second;
    at = found_at + found->first.size();
  }
  if (at < script.size()) out.append(script.substr(at));
  return out;
}

}  // namespace lomira::bridge
