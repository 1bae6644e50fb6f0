#include "bridge/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

#ifdef LOMIRA_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace lomira::bridge {

using nlohmann::json;

namespace {

// A key a page wrote twice in one object keeps its first place and its last
// value (as JSON.parse does). The members are appended as they come, and
// repeated keys are looked for once the object is complete: in one pass over
// its keys in sorted order, so an object of many keys costs n log n, never n².
void merge_repeated_keys(PageJson::object_t& object) {
  auto& members = static_cast<PageJson::object_t::Container&>(object);  // by position, not by key
  const std::size_t n = members.size();
  if (n < 2) return;
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return members[a].first < members[b].first; });
  std::vector<bool> dropped;
  for (std::size_t i = 1; i < n; ++i) {
    if (members[order[i]].first != members[order[i - 1]].first) continue;
    // A run of one key, in the order written: the first place takes the last value.
    std::size_t end = i;
    while (end + 1 < n && members[order[end + 1]].first == members[order[i]].first) ++end;
    if (dropped.empty()) dropped.assign(n, false);
    members[order[i - 1]].second = std::move(members[order[end]].second);
    for (std::size_t k = i; k <= end; ++k) dropped[order[k]] = true;
    i = end;
  }
  if (dropped.empty()) return;
  PageJson::object_t kept;
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (!dropped[i]) kept.emplace_back(std::move(const_cast<std::string&>(members[i].first)), std::move(members[i].second));
  object = std::move(kept);
}

// Builds the page's value from the library's parser, counting the nesting
// depth on the way: an array or object that opens past the limit stops the
// parse. Members are appended in the order written (the library's own builder
// would look each key up first, n² for an object of n keys).
class DepthLimitedBuilder {
 public:
  DepthLimitedBuilder(PageJson& result, std::size_t max_depth) : root_(result), max_depth_(max_depth) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(PageJson::number_integer_t v) { return value(v); }
  bool number_unsigned(PageJson::number_unsigned_t v) { return value(v); }
  bool number_float(PageJson::number_float_t v, const PageJson::string_t&) { return value(v); }
  bool string(PageJson::string_t& v) { return value(std::move(v)); }
  bool binary(PageJson::binary_t& v) { return value(PageJson::binary(std::move(v))); }
  bool key(PageJson::string_t& k) {
    auto& members = stack_.back()->get_ref<PageJson::object_t&>();
    members.emplace_back(std::move(k), nullptr);
    member_ = &members.back().second;
    return true;
  }
  bool start_object(std::size_t) {
    if (!open()) return false;
    stack_.push_back(place(PageJson::object()));
    return true;
  }
  bool end_object() {
    --depth_;
    merge_repeated_keys(stack_.back()->get_ref<PageJson::object_t&>());
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    if (!open()) return false;
    stack_.push_back(place(PageJson::array()));
    return true;
  }
  bool end_array() {
    --depth_;
    stack_.pop_back();
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  template <class V>
  bool value(V&& v) {
    place(PageJson(std::forward<V>(v)));
    return true;
  }
  // Puts `v` where the parse is: the root, the array's next element or the
  // member whose key came last.
  PageJson* place(PageJson&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    PageJson* top = stack_.back();
    if (top->is_array()) {
      auto& items = top->get_ref<PageJson::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *member_ = std::move(v);
    return member_;
  }
  bool open() {
    if (++depth_ > max_depth_) {
      too_deep_ = true;
      return false;
    }
    return true;
  }

  PageJson& root_;
  std::vector<PageJson*> stack_;
  PageJson* member_ = nullptr;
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

std::variant<PageJson, std::string> parse_json_exact(std::string_view text, std::size_t max_depth) {
  PageJson result;
  DepthLimitedBuilder builder(result, max_depth);
  try {
    if (PageJson::sax_parse(text, &builder)) return result;
  } catch (const json::exception& e) {
    return json_exception_message(e);
  }
  // The builder stops a parse only for nesting past the limit.
  const auto [line, column] = position_past_depth(text, max_depth);
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": nesting deeper than " + std::to_string(max_depth) + " levels";
}

#ifdef LOMIRA_HAVE_SIMDJSON
namespace {

// Below this size the library's parser is as fast as the fast one.
constexpr std::size_t kFastFrom = 4096;

// Whether a "\u" escape or the number -0 starts at `at`.
bool differs_at(std::string_view text, std::size_t at) {
  if (text[at] == '\\') return at + 1 < text.size() && text[at + 1] == 'u';
  if (text[at] != '-' || at + 1 >= text.size() || text[at + 1] != '0') return false;
  const char next = at + 2 < text.size() ? text[at + 2] : ' ';
  return !(next == '.' || next == 'e' || next == 'E' || (next >= '0' && next <= '9'));
}

// Texts the fast parser could read differently from the library's parser:
// "\u" escapes (lone surrogates are refused by the library's) and the number
// -0 (an integer there, the unsigned 0 here), looked for anywhere. One pass
// over the text: blocks with neither a backslash nor a minus are passed over
// by a loop the compiler vectorises, and only the others are looked into.
// Control characters need no scan: the fast parser refuses them unescaped
// inside a string and anywhere between tokens but the four whitespace ones,
// as the library does, and every text it refuses goes to the library's parser
// for its error text.
bool needs_exact_parser(std::string_view text) {
  constexpr std::size_t kBlock = 64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  for (; at + kBlock <= text.size(); at += kBlock) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < kBlock; ++i) seen |= (bytes[at + i] == '\\') | (bytes[at + i] == '-');
    if (!seen) continue;
    for (std::size_t i = at; i < at + kBlock; ++i)
      if (differs_at(text, i)) return true;
  }
  for (; at < text.size(); ++at)
    if (differs_at(text, at)) return true;
  return false;
}

// The fast parser's element as the library's value; false past `max_depth`
// levels (`depth` containers enclose `element`). Recursion is bounded by the
// depth limit.
bool convert(simdjson::dom::element element, PageJson& out, std::size_t depth, std::size_t max_depth) {
  using Type = simdjson::dom::element_type;
  switch (element.type()) {
    case Type::ARRAY: {
      if (depth >= max_depth) return false;
      out = PageJson::array();
      auto& items = out.get_ref<PageJson::array_t&>();
      const simdjson::dom::array array = element.get_array().value_unsafe();
      for (simdjson::dom::element item : array) {
        items.emplace_back();
        if (!convert(item, items.back(), depth + 1, max_depth)) return false;
      }
      return true;
    }
    case Type::OBJECT: {
      if (depth >= max_depth) return false;
      out = PageJson::object();
      auto& members = out.get_ref<PageJson::object_t&>();
      const simdjson::dom::object object = element.get_object().value_unsafe();
      for (simdjson::dom::key_value_pair member : object) {
        members.emplace_back(std::string(member.key), nullptr);
        if (!convert(member.value, members.back().second, depth + 1, max_depth)) return false;
      }
      // A repeated key keeps its first place and its last value, as with the
      // library's parser.
      merge_repeated_keys(members);
      return true;
    }
    case Type::INT64: {
      // The library reads every integer without a sign as unsigned.
      const std::int64_t value = element.get_int64().value_unsafe();
      if (value >= 0)
        out = static_cast<PageJson::number_unsigned_t>(value);
      else
        out = static_cast<PageJson::number_integer_t>(value);
      return true;
    }
    case Type::UINT64: out = static_cast<PageJson::number_unsigned_t>(element.get_uint64().value_unsafe()); return true;
    case Type::DOUBLE: out = static_cast<PageJson::number_float_t>(element.get_double().value_unsafe()); return true;
    case Type::STRING: out = std::string(element.get_string().value_unsafe()); return true;
    case Type::BOOL: out = element.get_bool().value_unsafe(); return true;
    case Type::NULL_VALUE: out = nullptr; return true;
  }
  return false;
}

}  // namespace

static_assert(platform::kPayloadSpareBytes >= simdjson::SIMDJSON_PADDING);

std::optional<PageJson> parse_json_fast(std::string_view text, std::size_t max_depth, std::size_t readable_after) {
  if (needs_exact_parser(text)) return std::nullopt;
  // A parser of its own per text: one kept between calls would hold on to the
  // buffers of the largest text it ever read.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  const bool copy = readable_after < simdjson::SIMDJSON_PADDING;
  if (parser.parse(text.data(), text.size(), copy).get(root) != simdjson::SUCCESS) return std::nullopt;
  PageJson result;
  if (!convert(root, result, 0, max_depth)) return std::nullopt;
  return result;
}

std::variant<PageJson, std::string> parse_json(std::string_view text, std::size_t max_depth, std::size_t readable_after) {
  if (text.size() >= kFastFrom) {
    if (auto fast = parse_json_fast(text, max_depth, readable_after)) return std::move(*fast);
  }
  return parse_json_exact(text, max_depth);
}
#else
std::optional<PageJson> parse_json_fast(std::string_view, std::size_t, std::size_t) { return std::nullopt; }

std::variant<PageJson, std::string> parse_json(std::string_view text, std::size_t max_depth, std::size_t) {
  return parse_json_exact(text, max_depth);
}
#endif

}  // namespace lomira::bridge
