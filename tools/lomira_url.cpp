// lomira-url: parses URLs the way the shell does, for debugging and for conformance runs.
//
// Reads JSON lines from standard input:   {"input": "...", "base": "..." or null}
// Writes one JSON line per input line:    {"failure": true}
//   or the URL API's fields:              {"href": ..., "origin": ..., "protocol": ..., "username": ...,
//                                          "password": ..., "host": ..., "hostname": ..., "port": ...,
//                                          "pathname": ..., "search": ..., "hash": ...}
// A line that is not such a JSON object gets {"error": "<reason>"}. A base that fails to parse
// makes the whole line a failure, as `new URL(input, base)` throws then.
//
// JSON strings may carry lone UTF-16 surrogates (\ud800); like the URL API's USVString
// conversion, they are read as U+FFFD.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/url.h"

namespace {

using nlohmann::ordered_json;

int hex4(std::string_view s, std::size_t i) {
  if (i + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const char c = s[k];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Rewrites "\uD8xx" escapes that are not part of a surrogate pair to "\uFFFD", so that the JSON
// parser accepts them.
std::string replace_lone_surrogates(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out.push_back(line[i++]);
      continue;
    }
    if (line[i + 1] != 'u') {
      out.append(line.substr(i, 2));
      i += 2;
      continue;
    }
    const int unit = hex4(line, i + 2);
    if (unit < 0) {
      out.append(line.substr(i, 2));
      i += 2;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const bool pair = i + 12 <= line.size() && line[i + 6] == '\\' && line[i + 7] == 'u' &&
                        hex4(line, i + 8) >= 0xDC00 && hex4(line, i + 8) <= 0xDFFF;
      if (pair) {
        out.append(line.substr(i, 12));
        i += 12;
        continue;
      }
      out.append("\\uFFFD");
      i += 6;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.append("\\uFFFD");
      i += 6;
      continue;
    }
    out.append(line.substr(i, 6));
    i += 6;
  }
  return out;
}

ordered_json describe(const lomira::url::Url& url) {
  ordered_json out;
  out["href"] = url.href();
  out["origin"] = url.origin().serialize();
  out["protocol"] = url.protocol();
  out["username"] = std::string(url.username());
  out["password"] = std::string(url.password());
  out["host"] = url.api_host();
  out["hostname"] = std::string(url.hostname());
  out["port"] = url.port_string();
  out["pathname"] = std::string(url.pathname());
  out["search"] = url.search();
  out["hash"] = url.hash();
  return out;
}

ordered_json process(const std::string& line) {
  const ordered_json request = ordered_json::parse(replace_lone_surrogates(line), nullptr, false);
  if (request.is_discarded()) return ordered_json{{"error", "line is not valid JSON"}};
  if (!request.is_object()) return ordered_json{{"error", "line is not a JSON object"}};
  const auto input = request.find("input");
  if (input == request.end() || !input->is_string()) return ordered_json{{"error", "\"input\" must be a string"}};
  const auto base_field = request.find("base");
  std::optional<lomira::url::Url> base;
  if (base_field != request.end() && !base_field->is_null()) {
    if (!base_field->is_string()) return ordered_json{{"error", "\"base\" must be a string or null"}};
    base = lomira::url::parse(base_field->get_ref<const std::string&>());
    if (!base) return ordered_json{{"failure", true}};
  }
  const auto url = lomira::url::parse(input->get_ref<const std::string&>(), base ? &*base : nullptr);
  if (!url) return ordered_json{{"failure", true}};
  return describe(*url);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::cout << process(line).dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    std::cout.flush();
  }
  return 0;
}
