#pragma once
// Pure path operations on "/"-separated paths, as the path module offers them to
// pages. No file-system access: every input is plain text, every result is text
// or a failure text.
//
// Components: a leading "/" is the root; the rest is split at runs of "/";
// "." inside a path is dropped (a leading "." of a relative path is kept as the
// current-directory component); ".." is the parent component; anything else is
// a name. A trailing "/" adds no component. "\" is an ordinary character in a
// name, but a text ending in "\" counts as ending in a separator where the
// operations below say so.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lomira::commands::path_ops {

struct Component {
  enum class Kind { Root, CurDir, ParentDir, Name };
  Kind kind;
  std::string_view text;  // the component's text within the path ("/" for the root)
};

std::vector<Component> components(std::string_view path);

// True when `text` is valid UTF-8.
bool valid_utf8(std::string_view text);

// The relative normalisation walk: the root appends "/", "." is dropped, ".."
// removes the last component if there is one (so leading ".." components
// vanish), a name is appended after a "/" unless the text so far is empty or
// ends in "/" or "\". A name that is not valid UTF-8 contributes only that
// separator.
std::string normalize_walk(std::string_view path);

// The walk, then: "." and ".." stay themselves; a path ending in "/" or "\"
// keeps one trailing "/" (never doubled, and never added to an empty result,
// which would turn a relative path into the root).
std::string normalize(std::string_view path);

// Concatenates the elements ("/" after each non-empty element that does not
// already end in a separator), then walks; an empty result is ".".
std::string join(const std::vector<std::string>& paths);

// Appends `paths` to `cwd` (an absolute element replaces everything before
// it), then normalises fully: "/" for the root, "." dropped, ".." removes the
// last name but never the root.
std::string resolve(std::string_view cwd, const std::vector<std::string>& paths);

// A result, or the failure text.
struct Failure {
  std::string message;
};
template <class T>
using Result = std::variant<T, Failure>;

inline constexpr const char* kNoParent = "path does not have a parent";
inline constexpr const char* kNoExtension = "path does not have an extension";
inline constexpr const char* kNoBasename = "path does not have a basename";

// The path without its last component; "/" and "" have none.
Result<std::string> dirname(std::string_view path);
// The text after the last "." of the last name (not counting a leading dot).
Result<std::string> extname(std::string_view path);
// The last name (invalid UTF-8 replaced by U+FFFD), with `ext` cut off its end
// when the name ends with it.
Result<std::string> basename(std::string_view path, std::optional<std::string_view> ext);
bool is_absolute(std::string_view path);

// Appends `path` to `base` as a whole: an absolute path replaces the base.
std::string push(std::string_view base, std::string_view path);

// Appends the components of `path` one by one so that the result stays under
// `base`: the root becomes "_root_", ".." becomes "_up_", "." is skipped.
std::string push_contained(std::string_view base, std::string_view path);

// True when `path` has a ".." component anywhere.
bool has_parent_component(std::string_view path);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

}  // namespace lomira::commands::path_ops
