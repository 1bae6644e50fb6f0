#include "bridge/json_reader.h"

namespace lomira::bridge {

using nlohmann::json;

namespace {

// The library's document builder, with the nesting depth counted on the way:
// an array or object that opens past the limit stops the parse.
class DepthLimitedBuilder {
 public:
  DepthLimitedBuilder(json& result, std::size_t max_depth) : builder_(result, true), max_depth_(max_depth) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(json::string_t& value) { return builder_.string(value); }
  bool binary(json::binary_t& value) { return builder_.binary(value); }
  bool key(json::string_t& value) { return builder_.key(value); }
  bool start_object(std::size_t size) { return open() && builder_.start_object(size); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return open() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& last_token, const Exception& error) {
    return builder_.parse_error(position, last_token, error);
  }

  bool too_deep() const { return too_deep_; }

 private:
  bool open() {
    if (++depth_ > max_depth_) {
      too_deep_ = true;
      return false;
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  std::size_t max_depth_;
  std::size_t depth_ = 0;
  bool too_deep_ = false;
};

// Line and column (both from 1, columns in bytes, as the library counts them)
// of the first "[" or "{" that opens level `max_depth` + 1. The text before it
// is a valid JSON prefix, so brackets outside strings are its structure.
std::pair<std::size_t, std::size_t> position_past_depth(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0, line = 1, line_start = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return {line, i - line_start + 1};
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {line, text.size() - line_start};
}

}  // namespace

std::string json_exception_message(const json::exception& e) {
  std::string_view what = e.what();
  if (what.starts_with("[json.exception.")) {
    auto end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

std::variant<json, std::string> parse_json(std::string_view text, std::size_t max_depth) {
  json result;
  DepthLimitedBuilder builder(result, max_depth);
  try {
    if (json::sax_parse(text, &builder)) return result;
  } catch (const json::exception& e) {
    return json_exception_message(e);
  }
  // The builder stops a parse only for nesting past the limit.
  const auto [line, column] = position_past_depth(text, max_depth);
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": nesting deeper than " + std::to_string(max_depth) + " levels";
}

}  // namespace lomira::bridge
