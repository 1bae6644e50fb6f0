#pragma once
// Reading JSON that a page sent. Values nested more than a fixed depth are
// refused while they are read: every later step (copying, comparing, writing
// the value out again, releasing it) walks a value recursively, and a page
// that nests as deep as its own JSON.stringify allows would otherwise overflow
// the stack of the thread that handles it. Pure; thread-safe.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace lomira::bridge {

// A value a page sent. Its objects keep their members in the order the page
// wrote them, so that whatever goes back to a page (an emitted payload) has
// its keys as the page wrote them. A key written twice keeps its first place
// and its last value, as the page's JSON.parse does.
using PageJson = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a command's arguments may have.
// The message transport wraps the arguments in one more object.
inline constexpr std::size_t kMaxArgumentDepth = 128;

// Parses `text` as one JSON value whose arrays and objects nest at most
// `max_depth` levels. On failure, the parser's message without the library's
// "[json.exception...] " prefix, e.g. "parse error at line 1, column 2: ...";
// a value nested too deeply gives, in the same form,
// "parse error at line L, column C: nesting deeper than N levels", where the
// line and column are those of the first "[" or "{" past the limit.
// Large texts are read by a fast parser first when the build has one
// (simdjson); any text it does not take exactly as the library's parser would
// (an error, a "\u" escape, a depth past the limit) is read by the library's
// parser, so results and error texts never depend on which one ran.
// `readable_after` says how many bytes past the text's end may be read (the
// spare capacity of the string holding it): with enough of them the fast
// parser reads the text in place instead of copying it first.
std::variant<PageJson, std::string> parse_json(std::string_view text, std::size_t max_depth,
                                                     std::size_t readable_after = 0);

// The two readers behind parse_json, for tests that compare them. The fast one
// answers nothing for a text it leaves to the library's parser (always so when
// the build has no fast parser).
std::optional<PageJson> parse_json_fast(std::string_view text, std::size_t max_depth,
                                              std::size_t readable_after = 0);
std::variant<PageJson, std::string> parse_json_exact(std::string_view text, std::size_t max_depth);

// The message of a JSON library exception without its "[json.exception...] " prefix.
std::string json_exception_message(const nlohmann::json::exception& e);

}  // namespace lomira::bridge
